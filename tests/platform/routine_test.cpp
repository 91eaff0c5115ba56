// Routines, delayed calls and tweens against the frame order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"

namespace hp {
namespace {

struct Host : Component {
  // May stay null, in which case Update() only counts.
  std::vector<std::string>* journal = nullptr;
  int updates = 0;
  void Update() override {
    ++updates;
    if (journal) journal->push_back("Update");
  }
};

// Both parameters are references kept across the wait, so the journal and the host must outlive
// the routine. The count is read after the wait, which is what shows whether Update() ran first.
Routine WaitEndOfFrame(std::vector<std::string>& j, Host& host) {
  j.push_back("started");
  co_await EndOfFrame{};
  j.push_back("end of frame, updates=" + std::to_string(host.updates));
}

TEST(Routines, StartRunsToFirstWaitAndEndOfFrameSeesThisFramesUpdate) {
  Engine engine;
  std::vector<std::string> j;
  auto& host = engine.CreateObject("h")->AddComponent<Host>();
  host.journal = &j;
  host.StartRoutine(WaitEndOfFrame(j, host));
  EXPECT_EQ(j, (std::vector<std::string>{"started"}));
  engine.RunFrame();
  EXPECT_EQ(j, (std::vector<std::string>{"started", "Update", "end of frame, updates=1"}));
}

Routine CountSteps(int& stepsSeen, int& framesSeen, Engine& e) {
  // Exactly three waits, so the routine is over after the third step whatever the clock does next.
  for (int i = 0; i < 3; ++i) {
    co_await NextFixedStep{};
    ++stepsSeen;
    framesSeen = int(e.frameCount());
  }
}

TEST(Routines, PhysicsStepWaitsFollowTheFixedClock) {
  Engine engine;
  auto& host = engine.CreateObject("h")->AddComponent<Host>();
  int steps = 0, frame = 0;
  host.StartRoutine(CountSteps(steps, frame, engine));
  engine.RunFrame();  // 1/60 s: no step yet
  EXPECT_EQ(steps, 0);
  engine.RunFrame();  // 2/60 s: first 0.02 s step
  EXPECT_EQ(steps, 1);
  // The second frame already counts as frame 2 while its physics steps run.
  EXPECT_EQ(frame, 2);
  // 0.0833 s holds four steps of 0.02 s, but the routine waits for three, so the fourth finds
  // nothing to resume.
  for (int i = 0; i < 3; ++i) engine.RunFrame();  // 5/60 s = 0.083: four steps in all
  EXPECT_EQ(steps, 3);
}

Routine Seconds(std::vector<double>& at, Engine& e) {
  co_await WaitForSeconds{0.5};
  at.push_back(e.time());
  co_await NextFrame{};
  at.push_back(e.time());
}

TEST(Routines, SecondsAndNextFrame) {
  Engine engine;
  auto& host = engine.CreateObject("h")->AddComponent<Host>();
  std::vector<double> at;
  host.StartRoutine(Seconds(at, engine));
  // At 1/60 s a frame, the half second is over in frame 30 and NextFrame resumes in frame 31; 40
  // frames leave room to spare.
  for (int i = 0; i < 40; ++i) engine.RunFrame();
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 30.0 / 60.0, 1e-9);
  EXPECT_NEAR(at[1], 31.0 / 60.0, 1e-9);
}

Routine Inner(std::vector<std::string>& j) {
  j.push_back("inner start");
  co_await NextFrame{};
  j.push_back("inner end");
}

Routine Outer(std::vector<std::string>& j) {
  j.push_back("outer start");
  co_await Inner(j);
  j.push_back("outer resumed");
  co_await Inner(j);
  j.push_back("outer end");
}

TEST(Routines, NestedRoutinesResumeTheirCaller) {
  Engine engine;
  auto& host = engine.CreateObject("h")->AddComponent<Host>();
  std::vector<std::string> j;
  // Starting the outer routine runs straight into the inner one up to its wait. Frame 1 ends that
  // inner routine, resumes the outer one and starts the second inner one, all without a pause;
  // frame 2 ends both.
  host.StartRoutine(Outer(j));
  EXPECT_EQ(j, (std::vector<std::string>{"outer start", "inner start"}));
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_EQ(j, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer resumed", "inner start",
                                         "inner end", "outer end"}));
  EXPECT_EQ(engine.scheduler().RoutineCount(), 0u);
}

Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

TEST(Routines, EndWithTheirObjectRemovedOrDeactivated) {
  Engine engine;
  // The first tick comes from StartRoutine itself, the second from the first frame. Destroy()
  // takes effect only after the next frame's routines, which gives a third tick, while
  // SetActive(false) ends the routine at once and leaves its count at 2.
  int removedTicks = 0, hiddenTicks = 0;
  auto a = engine.CreateObject("a");
  a->AddComponent<Host>().StartRoutine(Forever(removedTicks));
  auto b = engine.CreateObject("b");
  b->AddComponent<Host>().StartRoutine(Forever(hiddenTicks));
  engine.RunFrame();
  EXPECT_EQ(removedTicks, 2);
  engine.Destroy(a);
  b->SetActive(false);
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_EQ(removedTicks, 3) << "removal comes after the frame's routines, and ends the routine";
  EXPECT_EQ(hiddenTicks, 2);
  b->SetActive(true);
  engine.RunFrame();
  EXPECT_EQ(hiddenTicks, 2) << "a deactivated routine never comes back";
  EXPECT_EQ(engine.scheduler().RoutineCount(), 0u);
}

// Ending the routine from within cannot cut off the code that is running: the first increment
// still happens, and the wait after it is never resumed.
Routine HideSelf(GameObject& self, int& after) {
  co_await NextFrame{};
  self.SetActive(false);  // ends this very routine
  ++after;
  co_await NextFrame{};
  ++after;
}

TEST(Routines, ARoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
  Engine engine;
  auto obj = engine.CreateObject("x");
  int after = 0;
  obj->AddComponent<Host>().StartRoutine(HideSelf(*obj, after));
  for (int i = 0; i < 3; ++i) engine.RunFrame();
  EXPECT_EQ(after, 1);
}

Routine Fails() {
  // The wait makes the exception surface inside RunFrame() and not in StartRoutine().
  co_await NextFrame{};
  throw std::runtime_error("routine broke");
}

TEST(Routines, AFailingRoutineIsLoggedAndEnds) {
  EngineOptions o;
  o.captureLog = true;
  Engine engine(std::move(o));
  engine.CreateObject("x")->AddComponent<Host>().StartRoutine(Fails());
  engine.RunFrame();
  EXPECT_TRUE(engine.log().Contains("routine broke"));
  EXPECT_EQ(engine.scheduler().RoutineCount(), 0u);
}

TEST(DelayedCalls, RunOnceAfterTheirDelayAndEndWithTheirObject) {
  Engine engine;
  auto a = engine.CreateObject("a");
  auto& host = a->AddComponent<Host>();
  int calls = 0, cancelled = 0, orphaned = 0;
  // 0.1 s is about six frames, so the ten frames below would also show a call that wrongly
  // repeats.
  host.Invoke("Fire", 0.1f, [&] { ++calls; });
  host.Invoke("Never", 0.1f, [&] { ++cancelled; });
  host.CancelInvoke("Never");
  auto b = engine.CreateObject("b");
  b->AddComponent<Host>().Invoke("Gone", 0.1f, [&] { ++orphaned; });
  // Destroyed before the first frame, long before the call is due.
  engine.Destroy(b);
  EXPECT_TRUE(host.IsInvoking("Fire"));
  for (int i = 0; i < 10; ++i) engine.RunFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(orphaned, 0);
  EXPECT_FALSE(host.IsInvoking());
}

TEST(Tweens, MoveReachesItsTargetAndCallsCompletionOnce) {
  Engine engine;
  auto obj = engine.CreateObject("m");
  obj->SetPosition({0, 0, 0});
  int done = 0;
  engine.tweens().MoveTo(obj, {6, 0, 0}, 0.5f, Ease::kEaseInOutQuad, [&] { ++done; });
  for (int i = 0; i < 15; ++i) engine.RunFrame();  // halfway in time
  // After 0.25 s of 0.5 s the eased share is one half, so x is 6 * 0.5 = 3. Around the middle one
  // frame moves x by about 0.4, so the tolerance also catches a tween that is one frame off.
  EXPECT_NEAR(obj->position().x, 3, 0.05);          // in-out is symmetric
  for (int i = 0; i < 20; ++i) engine.RunFrame();
  EXPECT_FLOAT_EQ(obj->position().x, 6);
  EXPECT_EQ(done, 1);
  // The move would take 12 frames, so the 20 below would reach its completion if it outlived the
  // object.
  engine.tweens().MoveBy(obj, {0, -2, 0}, 0.2f, Ease::kLinear, [&] { ++done; });
  engine.Destroy(obj);
  for (int i = 0; i < 20; ++i) engine.RunFrame();
  EXPECT_EQ(done, 1) << "a move ends with its object";
}

TEST(Tweens, AFailingCompletionIsLoggedAndOtherMovesGoOn) {
  EngineOptions o;
  o.captureLog = true;
  Engine engine(std::move(o));
  auto a = engine.CreateObject("a");
  auto b = engine.CreateObject("b");
  engine.tweens().MoveTo(a, {1, 0, 0}, 0.1f, Ease::kLinear, [] { throw std::runtime_error("bad completion"); });
  // Twice as long as the other move, so it is still under way when that one's completion throws.
  engine.tweens().MoveTo(b, {2, 0, 0}, 0.2f, Ease::kLinear);
  for (int i = 0; i < 20; ++i) engine.RunFrame();
  EXPECT_TRUE(engine.log().Contains("bad completion"));
  EXPECT_FLOAT_EQ(b->position().x, 2);
}

}  // namespace
}  // namespace hp
