#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sdl_library.h"

namespace hp {

// How a texture is put down: the output pixels it covers and the tint it is drawn with.
struct DrawnAs {
  int w = 0, h = 0;
  SDL_Color tint{255, 255, 255, 255};
};

// A texture to draw; `baked` when the tint is already in its pixels (draw it untinted);
// `opaque` when every pixel it puts down is opaque, so blending can be left out.
struct DrawnTexture {
  SDL_Texture* texture = nullptr;
  bool baked = false;
  bool opaque = false;
};

// Copies of one texture made for exactly how it is drawn, for SDL's software renderer. There,
// a texture drawn at another size than its own is stretched into a freshly allocated surface
// on every call, and a tinted one goes through a generic per-pixel blitter; a copy of the
// right size with the tint in its pixels is a plain blended blit. The copy is made by the
// same renderer's stretch and tint, so it holds the pixels the scaled, tinted draw would put
// down before blending. A size and tint gets its copy when asked for a second time, so a
// picture growing or fading through new values each frame makes none.
class ExactSizes {
 public:
  // The copy of `source` for `as`; null when there is none (yet): draw `source` as before.
  // `frame` counts the owner's frames; the copy is valid until the owner's next Expire.
  SDL_Texture* Get(SDL_Renderer* renderer, SDL_Texture* source, const DrawnAs& as, std::uint64_t frame);
  // Forgets what was not asked for since `keepFrom`; the bytes of pixels freed.
  std::size_t Expire(std::uint64_t keepFrom);
  // A frame not drawn counts as using what the frame before it used.
  void StoodStill(std::uint64_t last, std::uint64_t frame);
  // Copies made.
  std::size_t Count() const;

  // How long a copy not asked for is kept, in the owner's frames.
  static constexpr std::uint64_t kKeepFrames = 30;
  // The oldest frame whose copies are kept at `frame`, for Expire.
  static constexpr std::uint64_t KeepFrom(std::uint64_t frame) {
    return frame > kKeepFrames ? frame - kKeepFrames : 0;
  }
  // Copies kept of one texture at once. A picture standing still needs one; a slow fade asks
  // for a new tint every few frames, and a full-screen one would otherwise keep a copy the size
  // of the screen for each.
  static constexpr std::size_t kMaxCopies = 2;

 private:
  struct Copy {
    DrawnAs as;
    std::uint64_t lastUsed;
    SdlPtr<SDL_Texture> texture;  // made on the second request
  };
  // Room for one more copy: the least recently used one goes, unless all were used this frame.
  bool MakeRoom(std::uint64_t frame);
  std::vector<Copy> copies_;
};

// The texture stretched to as.w × as.h and tinted by the renderer itself, unblended; none when
// the renderer cannot draw into textures.
SdlPtr<SDL_Texture> ExactCopy(SDL_Renderer* renderer, SDL_Texture* source, const DrawnAs& as);

}  // namespace hp
