#pragma once
// The browser page's hold on the running game: the page sends its questions and its
// visibility to the run it was last told of. It is told of the run with each drawn frame and
// told that there is none when the link is dropped, which the run does first as it ends, so
// no later page event reaches freed memory.
#include <cstdint>
#include <functional>
#include <utility>

namespace hp {

class PageLink {
 public:
  // Tells the page the run its calls go to (null: none) and the frames it has drawn.
  using Tell = std::function<void(void* run, std::uint64_t frames)>;

  explicit PageLink(Tell tell) : tell_(std::move(tell)) {}
  ~PageLink() { Drop(); }
  PageLink(const PageLink&) = delete;
  PageLink& operator=(const PageLink&) = delete;

  void FrameDrawn(void* run, std::uint64_t frames) {
    told_ = run != nullptr;
    tell_(run, frames);
  }
  // From here on the page holds no run, until the next FrameDrawn.
  void Drop() {
    if (!std::exchange(told_, false)) return;
    tell_(nullptr, 0);
  }

 private:
  Tell tell_;
  bool told_ = false;  // the page holds a run
};

}  // namespace hp
