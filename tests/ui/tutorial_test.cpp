// The help pages: which level shows which, and only where something new comes.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "platform/ui.h"
#include "ui/tutorial.h"

namespace hp {
namespace {

// Checks the table from levels to help pages, then sees in a running game that a page shows only
// where one belongs. PageOf gives -1 for a level without a page of its own, while PageUpTo gives
// the last page reached so far: level 9 has -1 and 7.
TEST(Tutorial, EachLevelThatBringsSomethingNewHasItsPage) {
  const struct {
    int level, page, upTo;
  } cases[] = {{1, 0, 0}, {8, 7, 7}, {9, -1, 7}, {11, 8, 8}, {12, -1, 8}, {15, 9, 9},
               {17, 10, 10}, {26, 11, 11}, {41, 12, 12}, {60, -1, 12}, {0, -1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Tutorial::PageOf(c.level), c.page) << c.level;
    EXPECT_EQ(Tutorial::PageUpTo(c.level), c.upTo) << c.level;
  }
}

TEST(Tutorial, APageComesOverTheGoalPanelOfANewLevelOnly) {
  // Fixture 11 and 9: the page comes with the first, not the second.
  for (const int level : {11, 9}) {
    SCOPED_TRACE(level);
    auto game = testing::StartFixture(level);
    ASSERT_TRUE(game);
    Engine& e = game->engine();
    ASSERT_TRUE(game->RunUntil([&] {
      const GameObject* goal = e.FindAny("Canvas/PreTutorial");
      return goal && goal->activeInHierarchy();
    }, 10));
    // The help page is looked at two frames after the goal panel appears, giving it time to come
    // up, or to be wrongly shown for level 9.
    game->RunFrames(2);
    const GameObject* help = e.FindAny("Canvas/Tutorial");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->activeInHierarchy(), level == 11);
    if (level == 11) {
      EXPECT_EQ(e.FindAny("Canvas/Tutorial/Text")->GetComponent<UiLabel>()->term(), "help_11");
      EXPECT_EQ(e.FindAny("Canvas/Tutorial/Picture")->GetComponent<UiImage>()->sprite(), "bubble_light");
    }
    // Closing the goal panel must leave no help page over play.
    EXPECT_TRUE(game->CloseGoalPanel());
    EXPECT_FALSE(help->activeInHierarchy());
  }
}

}  // namespace
}  // namespace hp
