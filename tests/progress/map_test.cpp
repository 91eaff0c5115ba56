// The level map end to end, through the headless game on the real map scene: locks and stars
// from the stored progress, choosing a level, what is not a choice, level buttons, marker
// numbers, and the counter of levels played.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game_fixture.h"
#include "level/level_data.h"
#include "play/main_script.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/level_map.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "progress/init_script.h"
#include "progress/level.h"
#include "progress/level_counter.h"
#include "progress/map_level_number.h"

namespace hp {
namespace {

// Level files 1, 2, … present in a row in a folder.
int LevelsInARow(const std::string& dir) {
  int n = 0;
  while (std::filesystem::exists(dir + "/" + std::to_string(n + 1) + ".txt")) ++n;
  return n;
}

HeadlessOptions MapOptions() {
  HeadlessOptions o = testing::FixtureOptions(1);
  o.scene = "map";
  return o;
}

class MapScene : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = testing::StartGame(MapOptions());
    ASSERT_TRUE(game_);
    game_->RunFrames(2);
  }
  Engine& engine() { return game_->engine(); }
  GameObject* Marker(int level) { return engine().FindAny("LevelMap/Levels/Level" + std::to_string(level)); }
  GameObject* MenuPlay() { return engine().FindAny("Canvas/MenuPlay"); }
  bool MenuShown() { return MenuPlay() && MenuPlay()->activeInHierarchy(); }
  int OpenLevel() { return engine().settings().GetInt("OpenLevel"); }
  void StoreStars(int level, int stars) {
    engine().settings().SetInt("Level." + std::string(level < 10 ? "00" : "0") + std::to_string(level) + ".StarsCount",
                               stars);
  }
  // Back to the map, as after a level: it shows what is stored now.
  void ReturnToMap() {
    engine().LoadScene("map");
    game_->RunFrames(2);
  }
  void Tap(const std::string& path) {
    std::string error;
    ASSERT_TRUE(game_->TapObject(path, &error)) << error;
  }
  std::string Sprite(GameObject* g) { return g->GetComponent<SpriteRenderer>()->sprite(); }

  std::unique_ptr<HeadlessGame> game_;
};

TEST_F(MapScene, FreshProgressOpensLevelOneOnly) {
  const int levels = LevelsInARow(std::string(HEXPOP_TEST_FIXTURES) + "/levels");
  ASSERT_GE(levels, 10);
  for (int n = 1; n <= levels; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(Marker(n));
    EXPECT_EQ(Marker(n)->Find("Lock")->activeSelf(), n > 1);
    EXPECT_EQ(Sprite(Marker(n)), n == 1 ? "map_marker" : "map_marker_locked");
  }
  EXPECT_FALSE(Marker(levels + 1)) << "the map ends where the files stop following on";
  const LevelMap* map = engine().FindObjectOfType<LevelMap>();
  ASSERT_TRUE(map);
  EXPECT_EQ(map->HighestOpen(), 1);
  EXPECT_LT(Distance(map->player->position().xy(), Marker(1)->position().xy()), 2.0f);
  EXPECT_FALSE(MenuShown());
  EXPECT_EQ(OpenLevel(), 0);
  // Level 1 stands on the screen, not under the top bar.
  const Vec2 at = engine().mainCamera()->WorldToScreenPoint(Marker(1)->position());
  EXPECT_GT(at.y, 200);
  EXPECT_LT(at.y, 960);
  EXPECT_NE(game_->ReportJson().find("\"scene\": \"map\""), std::string::npos);
}

TEST_F(MapScene, StarsOfOneLevelOpenTheNextAndShowOnItsMarker) {
  StoreStars(1, 2);
  ReturnToMap();
  EXPECT_FALSE(Marker(2)->Find("Lock")->activeSelf());
  EXPECT_TRUE(Marker(3)->Find("Lock")->activeSelf());
  EXPECT_EQ(Sprite(Marker(1)->Find("Star1")), "star_on");
  EXPECT_EQ(Sprite(Marker(1)->Find("Star2")), "star_on");
  EXPECT_EQ(Sprite(Marker(1)->Find("Star3")), "map_star_slot");
  EXPECT_FALSE(Marker(3)->Find("Star1")->activeSelf()) << "a locked level shows no stars";
  EXPECT_EQ(engine().FindObjectOfType<LevelMap>()->HighestOpen(), 2);
}

TEST_F(MapScene, ChoosingALevelStoresItAndShowsItsGoal) {
  for (int n = 1; n <= 3; ++n) StoreStars(n, 1);
  ReturnToMap();
  // The fixtures' levels 1, 2 and 4 are of each mode.
  const struct {
    int level;
    ModeGame mode;
    const char* goal;
    const char* picture;
  } cases[] = {{2, ModeGame::Rounded, "rescue_fm", "bubble_centerball"},
               {4, ModeGame::Animals, "rescue_animals", "bubble_animal"},
               {1, ModeGame::Vertical, "clear_bubbles", "target_star"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Tap("Level" + std::to_string(c.level));
    EXPECT_EQ(OpenLevel(), c.level);
    ASSERT_TRUE(MenuShown());
    EXPECT_EQ(InitScript::Instance->currentTarget, Target(int(c.mode)));
    EXPECT_EQ(LevelData::mode, c.mode) << "the level's settings are loaded before the menu shows";
    game_->RunSeconds(0.5);  // its appear animation
    EXPECT_EQ(InitScript::Instance->currentTarget, Target(int(c.mode))) << "the scene's goal list agrees";
    GameObject* panel = MenuPlay()->Find("Image");
    EXPECT_EQ(MenuPlay()->Find("Title")->GetComponent<UiLabel>()->text(), "Level");
    EXPECT_EQ(panel->Find("Level")->GetComponent<UiLabel>()->text(), std::to_string(c.level));
    EXPECT_EQ(panel->Find("TargetDescription")->GetComponent<UiLabel>()->term(), c.goal);
    EXPECT_EQ(panel->Find("Goal")->GetComponent<UiImage>()->sprite(), c.picture);
    EXPECT_EQ(panel->Find("Star1")->activeSelf(), c.level != 4) << "level 4 has no stars yet";
    Tap("Canvas/MenuPlay/Image/Close");
    EXPECT_FALSE(MenuShown());
  }
  // The player walked to the level chosen last.
  game_->RunSeconds(0.5);
  const LevelMap* map = engine().FindObjectOfType<LevelMap>();
  EXPECT_LT(Distance(map->player->position().xy(), Marker(1)->position().xy()), 2.0f);
}

TEST_F(MapScene, PlayStartsTheChosenLevelAndCountsIt) {
  StoreStars(1, 3);
  ReturnToMap();
  const int counted = LevelCounter::levelsCounted;
  Tap("Level2");
  game_->RunSeconds(0.5);
  Tap("Canvas/MenuPlay/Image/Play");
  game_->RunFrames(2);
  EXPECT_EQ(engine().ActiveSceneName(), "game");
  ASSERT_TRUE(mainscript::Instance);
  EXPECT_EQ(mainscript::Instance->currentLevel, 2);
  EXPECT_EQ(LevelCounter::levelsCounted, counted + 1);
  GameObject* kept = engine().FindAny("LevelCounter");
  ASSERT_TRUE(kept) << "the counter outlives the map";
  EXPECT_TRUE(kept->kept());
  // Back on the map its own counter goes, and the kept one stays alone.
  ReturnToMap();
  EXPECT_EQ(engine().FindObjectsOfType<LevelCounter>().size(), 1u);
  EXPECT_EQ(LevelCounter::THIS.get(), kept->GetComponent<LevelCounter>());
}

TEST_F(MapScene, TapsThatChooseNothing) {
  StoreStars(1, 1);
  ReturnToMap();
  // A locked marker.
  Tap("Level3");
  EXPECT_FALSE(MenuShown());
  // A panel over the map, on top of an open marker.
  GameObject* canvas = engine().FindAny("Canvas");
  Ref<GameObject> panel = engine().CreateObject("Panel", canvas->self());
  auto& rect = panel->AddComponent<UiRect>();
  const Vec2 at = engine().mainCamera()->WorldToScreenPoint(Marker(2)->position());
  const UiScreenMapping m = UiMapping(engine());
  rect.SetAnchor({0, 1});
  rect.SetPosition({(at.x - m.offsetX) / m.scale, -(at.y - m.offsetY) / m.scale});
  rect.SetSize({160, 160});
  Tap("Level2");
  EXPECT_FALSE(MenuShown());
  EXPECT_EQ(OpenLevel(), 0);
  // Had the map raised the event for it, the store would still know the tap was the panel's.
  GameObject* mapObject = &engine().FindObjectOfType<LevelMap>()->gameObject();
  InitScript::Instance->OnLevelClicked(mapObject, LevelSelectedArgs{2});
  EXPECT_EQ(OpenLevel(), 0);
  engine().Destroy(panel);
  game_->RunFrames(1);
  // A drag from an open marker back onto it.
  ScriptedInput& input = game_->input();
  const Vec2 from = engine().mainCamera()->WorldToScreenPoint(Marker(1)->position());
  input.Press(from);
  for (int i = 1; i <= 5; ++i) input.Move(from + Vec2{0, 30.0f * float(i)});
  input.Release(from);
  game_->RunSeconds(2);
  EXPECT_FALSE(MenuShown());
  EXPECT_EQ(OpenLevel(), 0);
  // While the menu is up, neither a tap through its shade nor the event itself chooses.
  ReturnToMap();
  // (Level 1 lies below the menu's panel, on its shade.)
  Tap("Level2");
  ASSERT_TRUE(MenuShown());
  Tap("Level1");
  EXPECT_EQ(OpenLevel(), 2);
  EXPECT_TRUE(MenuShown());
  // A level button's own call, which the interface check lets through, waits for it too.
  Ref<GameObject> button = engine().CreateObject("LevelButton", engine().FindAny("Canvas")->self());
  button->AddComponent<UiRect>();
  button->AddComponent<Level>().number = 1;
  button->GetComponent<Level>()->StartLevel();
  EXPECT_EQ(OpenLevel(), 2);
}

TEST_F(MapScene, ALevelThatDoesNotReadIsNeverOpened) {
  for (int n = 1; n <= 5; ++n) StoreStars(n, 1);
  ReturnToMap();
  Tap("Level6");  // the fixtures' level 6 is malformed
  EXPECT_FALSE(MenuShown());
  EXPECT_EQ(OpenLevel(), 0);
  bool warned = false;
  for (const auto& line : engine().log().Lines()) warned |= line.text.find("level 6 is not opened") != std::string::npos;
  EXPECT_TRUE(warned);
}

// A level button under the map's interface, pressed as a player would.
TEST_F(MapScene, LevelButtonsOpenByStarsAndChooseLikeTheMap) {
  engine().settings().SetInt("Score1", 500);  // a score, yet no star: level 2 stays shut
  StoreStars(2, 1);
  StoreStars(3, 2);
  GameObject* canvas = engine().FindAny("Canvas");
  const struct {
    int number;
    bool open;
    int stars;
  } cases[] = {{1, true, 0}, {2, false, 1}, {3, true, 2}};
  std::vector<Ref<GameObject>> buttons;
  for (const auto& c : cases) {
    Ref<GameObject> b = engine().CreateObject("LevelButton" + std::to_string(c.number), canvas->self());
    auto& rect = b->AddComponent<UiRect>();
    rect.SetPosition({-150 + 150 * float(c.number - 1), 0});
    auto& level = b->AddComponent<Level>();
    level.number = c.number;
    Ref<GameObject> label = engine().CreateObject("Text", b);
    level.label = label->AddComponent<UiLabel>().SelfRef<UiLabel>();
    level.lockimage = engine().CreateObject("Lock", b);
    for (int i = 1; i <= 3; ++i) engine().CreateObject("Star" + std::to_string(i), b)->SetActive(false);
    b->AddComponent<UiButton>().onClick = [l = level.SelfRef<Level>()] { l->StartLevel(); };
    buttons.push_back(b);
  }
  game_->RunFrames(1);
  for (std::size_t k = 0; k < 3; ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.number);
    GameObject* b = buttons[k].get();
    EXPECT_EQ(b->Find("Lock")->activeSelf(), !c.open);
    EXPECT_EQ(b->Find("Text")->GetComponent<UiLabel>()->text(), c.open ? std::to_string(c.number) : "");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(b->Find("Star" + std::to_string(i))->activeSelf(), i <= c.stars) << i;
  }
  // The button's own press is on the interface, and still chooses its level.
  Tap("Canvas/LevelButton3");
  EXPECT_EQ(OpenLevel(), 3);
  EXPECT_TRUE(MenuShown());
}

TEST(MapSceneShipped, EveryShippedLevelHasAMarkerNumberedOnBothLabels) {
  HeadlessOptions o = MapOptions();
  o.levels.clear();
  auto game = testing::StartGame(std::move(o));
  ASSERT_TRUE(game);
  game->RunFrames(1);
  const int shipped = LevelsInARow(std::string(HEXPOP_SOURCE_ASSETS) + "/Levels");
  ASSERT_GE(shipped, 12);
  EXPECT_EQ(game->engine().FindObjectOfType<LevelMap>()->markers.size(), std::size_t(shipped));
  GameObject* marker = game->engine().FindAny("LevelMap/Levels/Level12");
  ASSERT_TRUE(marker);
  for (const char* path : {"Number", "Shadow/NumberShadow"}) {
    SCOPED_TRACE(path);
    const TextMesh* text = marker->Find(path)->GetComponent<TextMesh>();
    EXPECT_EQ(text->text(), "12");
    EXPECT_EQ(text->sortingLayer(), MapLevelNumber::kSortingLayer);
    EXPECT_EQ(text->sortingOrder(), MapLevelNumber::kSortingOrder);
  }
  const Vec3 at = marker->Find("Number")->localPosition();
  EXPECT_FLOAT_EQ(at.x, -0.08f);
  EXPECT_FLOAT_EQ(at.y, 0.3f);
}

TEST(MapLevelNumberAlone, ANameWithoutANumberKeepsItsText) {
  Engine engine;
  engine.sortingLayers().names = {"Default", MapLevelNumber::kSortingLayer};
  Ref<GameObject> marker = engine.CreateObject("Levelx");
  Ref<GameObject> number = engine.CreateObject("Number", marker);
  number->AddComponent<TextMesh>().SetText("?");
  number->AddComponent<MapLevelNumber>();
  Ref<GameObject> other = engine.CreateObject("Level7");
  Ref<GameObject> caption = engine.CreateObject("Caption", other);
  caption->AddComponent<TextMesh>().SetText("hi");
  caption->AddComponent<MapLevelNumber>();
  engine.RunFrame();
  EXPECT_EQ(number->GetComponent<TextMesh>()->text(), "?");
  EXPECT_EQ(caption->GetComponent<TextMesh>()->text(), "hi") << "only Number and NumberShadow show the number";
  EXPECT_EQ(caption->GetComponent<TextMesh>()->sortingLayer(), MapLevelNumber::kSortingLayer);
}

}  // namespace
}  // namespace hp
