// The play scene as built: every word on it is a term with a text in each of our languages,
// and the language chosen at start reaches the labels.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "language/lang.h"
#include "platform/ui.h"

namespace hp::Quillon {
namespace {

// Every label of the scene, shown or hidden.
void CollectLabels(GameObject& object, std::vector<UiLabel*>& out) {
  if (UiLabel* label = object.GetComponent<UiLabel>()) out.push_back(label);
  for (const auto& child : object.children())
    if (GameObject* g = child.get()) CollectLabels(*g, out);
}

std::vector<UiLabel*> SceneLabels(Engine& engine) {
  std::vector<UiLabel*> labels;
  for (GameObject* root : engine.RootObjects()) CollectLabels(*root, labels);
  return labels;
}

// Words, as opposed to numbers and signs ("0/6", "+", "II"): two lowercase letters running.
bool HasWords(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (std::islower(static_cast<unsigned char>(text[i])) && std::islower(static_cast<unsigned char>(text[i + 1])))
      return true;
  return false;
}

TEST(PlaySceneTerms, EveryLabelTermHasATextInEveryLanguage) {
  // One level of each mode: the goal's description is a term by mode.
  const struct {
    int level;
    const char* goal;
  } levels[] = {{1, "clear_bubbles"}, {2, "rescue_fm"}, {4, "rescue_animals"}};
  for (const auto& l : levels) {
    auto game = testing::StartFixture(l.level);
    ASSERT_TRUE(game);
    Engine& e = game->engine();
    // The goal's words are chosen when its panel shows.
    ASSERT_TRUE(game->RunUntil([&e] {
      const GameObject* panel = e.FindAny("Canvas/PreTutorial");
      return panel && panel->activeInHierarchy();
    }, 5));
    game->RunFrames(1);
    std::set<std::string> terms;
    for (UiLabel* label : SceneLabels(e)) {
      if (!label->term().empty()) {
        terms.insert(label->term());
      } else {
        EXPECT_FALSE(HasWords(label->text()))
            << label->gameObject().name() << " shows '" << label->text() << "' without a term";
      }
    }
    EXPECT_TRUE(terms.count(l.goal)) << "level " << l.level;
    EXPECT_GE(terms.size(), 10u) << "the scene's captions, titles and buttons";
    for (Lang lang : kAllLangs)
      for (const std::string& term : terms) {
        const std::string* text = e.localization().Find(LangName(lang), term);
        EXPECT_TRUE(text && !text->empty()) << "'" << term << "' has no text in " << LangName(lang);
      }
    EXPECT_FALSE(e.log().Contains("localization:")) << "no fallback, no file trouble";
  }
}

const std::string& TextOf(HeadlessGame& game, const char* path) {
  GameObject* g = game.engine().FindAny(path);
  static const std::string none = "(no such label)";
  const UiLabel* label = g ? g->GetComponent<UiLabel>() : nullptr;
  return label ? label->text() : none;
}

TEST(PlaySceneTerms, TheLanguageChosenAtStartShowsAndAChangeShowsAtOnce) {
  const struct {
    const char* device;
    const char* lang;  // --lang
    const char* moves;
    const char* play;
  } cases[] = {
      {"English", "", "Moves", "Play"},
      {"Italian", "", "Mosse", "Gioca"},
      {"German", "", "Züge", "Spielen"},
      {"Japanese", "", "Moves", "Play"},
      {"Italian", "fr", "Coups", "Jouer"},
  };
  for (const auto& c : cases) {
    HeadlessOptions o = testing::FixtureOptions(1);
    o.deviceLanguage = c.device;
    o.lang = c.lang;
    auto game = testing::StartGame(std::move(o));
    ASSERT_TRUE(game);
    game->RunFrames(2);
    EXPECT_EQ(TextOf(*game, "Canvas/TopBar/MovesCaption"), c.moves) << c.device << " " << c.lang;
    EXPECT_EQ(TextOf(*game, "Canvas/PreTutorial/Play/Text"), c.play) << c.device << " " << c.lang;
  }

  auto game = testing::StartFixture(1);
  ASSERT_TRUE(game);
  game->RunFrames(2);
  ASSERT_TRUE(game->engine().localization().SetCurrentLanguage("pt"));
  EXPECT_EQ(TextOf(*game, "Canvas/TopBar/ScoreCaption"), "Pontos");
  EXPECT_EQ(TextOf(*game, "Canvas/MenuSettings/Title"), "Ajustes") << "a hidden panel too";
}

}  // namespace
}  // namespace hp::Quillon
