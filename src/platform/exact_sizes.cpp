/*
 * Keeps a small list of pre-stretched, pre-tinted copies of a texture, keyed by output size and
 * tint. A request first records its key, and a repeat of it makes room and renders the copy. Frame
 * numbers passed in by the caller drive both eviction and expiry, so they must not run backwards.
 */
#include "platform/exact_sizes.h"

#include <algorithm>

#include "platform/sdl_pixels.h"

namespace hp {
namespace {

bool Same(const DrawnAs& a, const DrawnAs& b) {
  return a.w == b.w && a.h == b.h && a.tint.r == b.tint.r && a.tint.g == b.tint.g && a.tint.b == b.tint.b &&
         a.tint.a == b.tint.a;
}

}  // namespace

SDL_Texture* ExactSizes::Get(SDL_Renderer* renderer, SDL_Texture* source, const DrawnAs& as, std::uint64_t frame) {
  if (!source || as.w <= 0 || as.h <= 0) return nullptr;
  for (Copy& c : copies_) {
    if (!Same(c.as, as)) continue;
    // Stamped before room is made, so keys used in this frame count as current even when no copy
    // results.
    c.lastUsed = frame;
    // An evicted or failed copy leaves its entry behind, so the next request tries again at once.
    if (!c.texture && MakeRoom(frame)) c.texture = ExactCopy(renderer, source, as);
    return c.texture.get();
  }
  copies_.push_back({as, frame, nullptr});
  return nullptr;
}

bool ExactSizes::MakeRoom(std::uint64_t frame) {
  Copy* oldest = nullptr;
  std::size_t made = 0;
  for (Copy& c : copies_) {
    if (!c.texture) continue;
    ++made;
    // Strictly older only: with two copies already used in frame 7, a third key asked for in frame
    // 7 gets null.
    if (c.lastUsed < frame && (!oldest || c.lastUsed < oldest->lastUsed)) oldest = &c;
  }
  if (made < kMaxCopies) return true;
  // What this frame has drawn stays valid until the next Expire.
  if (!oldest) return false;
  oldest->texture.reset();
  return true;
}

std::size_t ExactSizes::Expire(std::uint64_t keepFrom) {
  std::size_t freed = 0;
  std::erase_if(copies_, [&](const Copy& c) {
    // Entries that never got a texture expire here too, so one-off sizes do not pile up.
    if (c.lastUsed >= keepFrom) return false;
    freed += TextureBytes(c.texture.get());
    return true;
  });
  return freed;
}

void ExactSizes::StoodStill(std::uint64_t last, std::uint64_t frame) {
  for (Copy& c : copies_)
    if (c.lastUsed == last) c.lastUsed = frame;
}

std::size_t ExactSizes::Count() const {
  return std::size_t(std::count_if(copies_.begin(), copies_.end(), [](const Copy& c) { return c.texture != nullptr; }));
}

SdlPtr<SDL_Texture> ExactCopy(SDL_Renderer* renderer, SDL_Texture* source, const DrawnAs& as) {
  Uint32 format = 0;
  if (SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
  SdlPtr<SDL_Texture> copy(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, as.w, as.h));
  if (!copy) return copy;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureBlendMode(source, &blend);
  SDL_GetTextureColorMod(source, &r, &g, &b);
  SDL_GetTextureAlphaMod(source, &a);
  // Without blending, the tinted pixels and their alpha replace the new target's undefined
  // contents.
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(source, as.tint.r, as.tint.g, as.tint.b);
  SDL_SetTextureAlphaMod(source, as.tint.a);
  SDL_Texture* target = SDL_GetRenderTarget(renderer);
  const SDL_Rect whole{0, 0, as.w, as.h};
  const bool ok =
      SDL_SetRenderTarget(renderer, copy.get()) == 0 && SDL_RenderCopy(renderer, source, nullptr, &whole) == 0;
  // Target and source state are put back before the result is checked, so a failed copy leaves
  // later draws unaffected.
  SDL_SetRenderTarget(renderer, target);
  SDL_SetTextureBlendMode(source, blend);
  SDL_SetTextureColorMod(source, r, g, b);
  SDL_SetTextureAlphaMod(source, a);
  if (!ok) return nullptr;
  SDL_SetTextureBlendMode(copy.get(), SDL_BLENDMODE_BLEND);
  return copy;
}

}  // namespace hp
