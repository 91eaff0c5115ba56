// The ad hooks end to end: one hook for the run told of every state change, and rewarded
// videos through the stand-in ad service, offered only where one can be shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ads_events.h"
#include "ads/level_editor_base.h"
#include "game_fixture.h"
#include "level/layers.h"
#include "level/level_data.h"
#include "menu_support.h"
#include "platform/ad_service.h"
#include "play/game_play.h"
#include "progress/init_script.h"
#include "scenes/ads_setup.h"
#include "scenes/shop_menus.h"
#include "ui/animation_manager.h"
#include "ui/sound_base.h"

namespace hp {
namespace {

using testing::LabelText;
using testing::RunOutOfMoves;
using testing::Shown;
using testing::Tap;

// Starts a game with the given ads option and closes the goal panel, so the tests begin in play. A
// failed start returns null, which the tests check before using the game.
std::unique_ptr<HeadlessGame> PlayingWithAds(const std::string& ads) {
  HeadlessOptions o = testing::FixtureOptions(1);
  o.ads = ads;
  auto game = testing::StartGame(std::move(o));
  if (game) {
    EXPECT_TRUE(game->CloseGoalPanel());
  }
  return game;
}

// AddGems takes a difference, so from 20 gems SetGems(5) adds -15.
void SetGems(int gems) { InitScript::Instance->AddGems(gems - InitScript::Gems); }

// The expected reward is read from the configuration, so the tests don't depend on a particular
// amount. The 0 returned without a configuration only lets the caller run on after the failed
// expectation.
int RewardedGems() {
  const LevelEditorBase* config = LevelEditorBase::THIS.get();
  EXPECT_TRUE(config) << "every scene's store makes the configuration object";
  return config ? config->rewardedGems : 0;
}

// Follows one hook through a scene load and then its destruction. Log counts cover the whole run,
// so finding a single Awake line after the load shows that no second hook woke up.
TEST(AdHooks, OneHookForTheRunIsToldOfEveryStateChange) {
  auto game = PlayingWithAds("");
  ASSERT_TRUE(game);
  Log& log = game->engine().log();
  EXPECT_FALSE(log.Contains("!!!! AdsEvents is null !!!"));
  EXPECT_EQ(log.Count("[AdsEvents] Awake"), 1);
  EXPECT_EQ(log.Count("[AdsEvents] Start"), 1);
  EXPECT_TRUE(log.Contains("[AdsEvents] OnAdsInitFailed -> no ad service on this device: rewarded videos are off"))
      << "the default says plainly that there are no ads";
  AdsEvents* hook = AdsEvents::THIS.get();
  ASSERT_TRUE(hook);
  // The configured table: an interstitial point at a win and at a loss, none in play.
  EXPECT_EQ(hook->CheckAdsEvents(GameState::Win), 1);
  EXPECT_EQ(hook->CheckAdsEvents(GameState::GameOver), 1);
  EXPECT_EQ(hook->CheckAdsEvents(GameState::Playing), 0);

  // A scene loaded again keeps the hook it made before.
  game->engine().LoadScene("game");
  ASSERT_TRUE(game->CloseGoalPanel());
  EXPECT_EQ(game->engine().FindObjectsOfType<AdsEvents>().size(), 1u);
  EXPECT_EQ(AdsEvents::THIS.get(), hook);
  EXPECT_EQ(log.Count("[AdsEvents] Awake"), 1);
  EXPECT_FALSE(log.Contains("!!!! AdsEvents is null !!!"));

  // Without a hook the state machine says so, and plays on.
  game->engine().Destroy(&hook->gameObject());
  // A frame passes between Destroy and the check for the OnDisable line, so the hook is gone
  // before the state changes.
  game->RunFrames(1);
  EXPECT_TRUE(log.Contains("[AdsEvents] OnDisable"));
  GamePlay::SetGameStatus(GameState::Pause);
  // The message was still absent after the scene load, so this single line belongs to the time
  // without a hook.
  EXPECT_EQ(log.Count("!!!! AdsEvents is null !!!"), 1);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Pause);
}

// Runs the same steps without and with an ad service, and expects the video control of both the
// gems shop and the continue menu to follow that one condition.
TEST(RewardedVideo, OffersShowOnlyWhereAVideoCanBeShown) {
  for (const std::string ads : {"", "test-ok"}) {
    SCOPED_TRACE("ads '" + ads + "'");
    const bool offered = !ads.empty();
    auto game = PlayingWithAds(ads);
    ASSERT_TRUE(game);
    // A result from Tap that tests false is a tap that worked, hence ASSERT_FALSE around each one
    // that must succeed.
    ASSERT_FALSE(Tap(*game, "Canvas/Gems"));
    EXPECT_EQ(Shown(*game, "Canvas/GemsShop/Image/Video"), offered);
    if (offered) {
      EXPECT_EQ(LabelText(*game, "Canvas/GemsShop/Image/Video/Count"), "+" + std::to_string(RewardedGems()));
    }
    ASSERT_FALSE(Tap(*game, "Canvas/GemsShop/Image/Close"));
    RunOutOfMoves(*game);
    EXPECT_EQ(Shown(*game, "Canvas/MenuPreGameOver/Image/Video"), offered) << "also once it has appeared";
  }
}

TEST(RewardedVideo, AContinueAddsTwelveMovesAndResumesPlay) {
  auto game = PlayingWithAds("test-ok");
  ASSERT_TRUE(game);
  RunOutOfMoves(*game);
  const int gems = InitScript::Gems;
  ASSERT_FALSE(Tap(*game, "Canvas/MenuPreGameOver/Image/Video"));
  EXPECT_FALSE(Shown(*game, "Canvas/MenuPreGameOver/Image/Video")) << "not offered while it plays";
  // The two 0.3 s steps lie on either side of the video's end: after the first nothing may be
  // granted, and after 0.6 s in all the moves must be there.
  game->RunSeconds(0.3);
  EXPECT_EQ(LevelData::LimitAmount(), 0.0f) << "nothing before the video is over";
  game->RunSeconds(0.3);
  EXPECT_TRUE(game->engine().log().Contains("[AdsEvents] OnVideoAdSucceeded -> test video watched"));
  EXPECT_EQ(LevelData::LimitAmount(), 12.0f);
  EXPECT_FALSE(Shown(*game, "Canvas/MenuPreGameOver"));
  // The moves are checked at once, but the return to Playing is given up to 1.5 s.
  EXPECT_TRUE(game->RunUntil([] { return GamePlay::GameStatus() == GameState::Playing; }, 1.5));
  EXPECT_EQ(InitScript::Gems, gems) << "a video costs no gems";
}

TEST(RewardedVideo, AFailedVideoOnlyLogs) {
  auto game = PlayingWithAds("test-fail");
  ASSERT_TRUE(game);
  const int gems = InitScript::Gems;
  ASSERT_FALSE(Tap(*game, "Canvas/Gems"));
  ASSERT_FALSE(Tap(*game, "Canvas/GemsShop/Image/Video"));
  // A full second outlasts the 0.6 s in which a successful video pays out in the other tests, so a
  // late grant would be noticed.
  game->RunSeconds(1);
  EXPECT_EQ(InitScript::Gems, gems);
  EXPECT_TRUE(Shown(*game, "Canvas/GemsShop"));
  ASSERT_FALSE(Tap(*game, "Canvas/GemsShop/Image/Close"));

  RunOutOfMoves(*game);
  ASSERT_FALSE(Tap(*game, "Canvas/MenuPreGameOver/Image/Video"));
  game->RunSeconds(1);
  // One line comes from the gems shop's video and one from the continue menu's.
  EXPECT_EQ(game->engine().log().Count("[AdsEvents] OnVideoAdFailed -> test video did not play"), 2);
  EXPECT_EQ(LevelData::LimitAmount(), 0.0f);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::GameOver);
  EXPECT_TRUE(Shown(*game, "Canvas/MenuPreGameOver"));
  EXPECT_EQ(InitScript::Gems, gems);
}

// With 5 gems the continue, priced at 10, cannot be paid, so its button leads to the gems shop. A
// reward of R gems makes 5 + R, and paying for the continue leaves R - 5, so the test needs a
// configured reward of at least 5.
TEST(RewardedVideo, GemsReachTheOpenMenusAndCloseTheGemsShop) {
  auto game = PlayingWithAds("test-ok");
  ASSERT_TRUE(game);
  RunOutOfMoves(*game);
  SetGems(5);
  ASSERT_FALSE(Tap(*game, "Canvas/MenuPreGameOver/Image/Play"));
  ASSERT_TRUE(Shown(*game, "Canvas/GemsShop")) << "short of gems for the continue";
  game->RunSeconds(0.5);
  ASSERT_FALSE(Tap(*game, "Canvas/GemsShop/Image/Video"));
  game->RunSeconds(0.6);
  const int gems = 5 + RewardedGems();
  EXPECT_GT(gems, 5);
  EXPECT_EQ(InitScript::Gems, gems);
  EXPECT_FALSE(Shown(*game, "Canvas/GemsShop"));
  // The continue menu stayed open beneath the gems shop, so its counter has to be rewritten by the
  // reward; it gets no fresh opening that could fill it in.
  EXPECT_EQ(LabelText(*game, "Canvas/MenuPreGameOver/Image/CashCounter/Text"), std::to_string(gems));
  ASSERT_FALSE(Tap(*game, "Canvas/MenuPreGameOver/Image/Play"));
  EXPECT_EQ(InitScript::Gems, gems - 10) << "the continue, paid with them";
  // A continue paid in gems gives 10 moves, against 12 for a video.
  EXPECT_EQ(LevelData::LimitAmount(), 10.0f);
}

// The map's part in this: its canvas with the gems readout, the shops and the reward panel.
void BuildShopsMap(Engine& e) {
  Ref<GameObject> sounds = e.CreateObject("SoundBase");
  sounds->AddComponent<AudioSource>();
  AssignDefaultClips(sounds->AddComponent<SoundBase>());
  e.CreateObject("InitScript")->AddComponent<InitScript>();
  AddAdsHook(e);
  Ref<GameObject> canvas = e.CreateObject("Canvas");
  canvas->SetLayer(layer::kUi);
  canvas->AddComponent<Canvas>();
  AnimationManager& holder = canvas->AddComponent<AnimationManager>();
  AddGemsButton(e, canvas, holder, {0, 1}, {70, -44});
  BuildShops(e, canvas);
}

// Replaces the play scene with a map built by BuildShopsMap. Here the reward closes the gems shop
// and also opens a panel stating the amount, which stays until the player closes it.
TEST(RewardedVideo, OnTheMapGemsComeWithTheRewardPanel) {
  auto game = PlayingWithAds("test-ok");
  ASSERT_TRUE(game);
  Engine& e = game->engine();
  e.RegisterScene("map", BuildShopsMap);
  e.LoadScene("map");
  game->RunFrames(2);
  ASSERT_EQ(e.ActiveSceneName(), "map");
  const int gems = InitScript::Gems;
  ASSERT_FALSE(Tap(*game, "Canvas/Gems"));
  game->RunSeconds(0.5);
  ASSERT_FALSE(Tap(*game, "Canvas/GemsShop/Image/Video"));
  game->RunSeconds(0.6);
  EXPECT_EQ(InitScript::Gems, gems + RewardedGems());
  EXPECT_FALSE(Shown(*game, "Canvas/GemsShop"));
  ASSERT_TRUE(Shown(*game, "Canvas/Reward"));
  EXPECT_EQ(LabelText(*game, "Canvas/Reward/Image/Text"), "+" + std::to_string(RewardedGems()));
  ASSERT_FALSE(Tap(*game, "Canvas/Reward/Image/Close"));
  EXPECT_FALSE(Shown(*game, "Canvas/Reward"));
}

// Sets currentReward and calls the hook directly, without tapping a video control, to reach two
// cases in which a finished video must change nothing.
TEST(RewardedVideo, ARewardIsGrantedOnlyWhereItCanBe) {
  auto game = PlayingWithAds("test-ok");
  ASSERT_TRUE(game);
  AdsEvents* hook = AdsEvents::THIS.get();
  ASSERT_TRUE(hook);
  // Spending two lives leaves room for a grant, so the count of 3 further down shows that none was
  // made; with full lives a grant could go unnoticed.
  InitScript::Instance->SpendLife(2);
  const float moves = LevelData::LimitAmount();
  // Lives: the reward grants nothing, and says so.
  hook->currentReward = RewardedAdsType::GetLifes;
  hook->OnVideoAdSucceeded("lives");
  EXPECT_TRUE(game->engine().log().Contains("[AdsEvents] CheckRewardedAds 6"));
  EXPECT_EQ(InitScript::Lifes, 3);
  // A continue that ends in play, the level not out of moves, adds nothing.
  hook->currentReward = RewardedAdsType::GetGoOn;
  hook->OnVideoAdSucceeded("late continue");
  // Waits as long as a working continue is allowed for resuming play, so a delayed change to the
  // moves or the state would show.
  game->RunSeconds(1.5);
  EXPECT_EQ(LevelData::LimitAmount(), moves);
  EXPECT_EQ(GamePlay::GameStatus(), GameState::Playing);
}

}  // namespace
}  // namespace hp
