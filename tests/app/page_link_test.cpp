// What the browser page is told of the run; the page itself runs only in a browser.
#include "page_link.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace hp {
namespace {

// The page's side: the run it would send its next event to.
struct Page {
  void* run = nullptr;
  std::uint64_t frames = 0;
  int told = 0;
  PageLink::Tell Teller() {
    return [this](void* r, std::uint64_t f) {
      run = r;
      frames = f;
      ++told;
    };
  }
};

TEST(PageLink, ThePageHoldsTheRunOnlyWhileTheLinkLives) {
  Page page;
  int run = 0;  // stands in for the run
  auto link = std::make_unique<PageLink>(page.Teller());
  EXPECT_EQ(page.told, 0) << "nothing to tell before a frame";
  link->FrameDrawn(&run, 1);
  link->FrameDrawn(&run, 2);
  EXPECT_EQ(page.run, &run);
  EXPECT_EQ(page.frames, 2u);
  link.reset();  // the run ends
  EXPECT_EQ(page.run, nullptr);
  EXPECT_EQ(page.told, 3);
}

TEST(PageLink, ADropIsToldOnceAndOnlyAfterARun) {
  Page page;
  int run = 0;
  {
    PageLink link(page.Teller());
    link.Drop();
    EXPECT_EQ(page.told, 0);
    link.FrameDrawn(&run, 1);
    link.Drop();
    EXPECT_EQ(page.run, nullptr);
    EXPECT_EQ(page.told, 2);
  }
  EXPECT_EQ(page.told, 2) << "dropped already: the end tells nothing more";
}

}  // namespace
}  // namespace hp
