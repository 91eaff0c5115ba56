// Calls that break an engine rule: each is refused with a logged line, and none of them
// touches freed memory (this file runs under AddressSanitizer in CI).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace hp {
namespace {

// Captures the log, because the tests recognise a refusal by its logged line.
Engine MakeEngine() {
  EngineOptions options;
  options.captureLog = true;
  return Engine(std::move(options));
}

struct Marker : Component {
  // Stays null where a test needs just some component; the callbacks then do nothing.
  std::vector<std::string>* journal = nullptr;
  void Awake() override {
    if (journal) journal->push_back("Awake");
  }
  void Update() override {
    if (journal) journal->push_back("Update");
  }
};

TEST(Misuse, AddingAComponentOrReparentingDuringRemovalIsRefused) {
  Engine engine = MakeEngine();
  struct Grower : Component {
    // An object outside the removal, used to try both directions: the dying object under it, and
    // it under the dying object.
    Ref<GameObject> other;
    void OnDestroy() override {
      // Growing the list being walked was a use-after-free; now it is refused.
      for (int i = 0; i < 16; ++i) gameObject().AddComponent<Marker>();
      gameObject().SetParent(other);
      if (GameObject* o = other.get()) o->SetParent(gameObject().self());
    }
  };
  auto keep = engine.CreateObject("keep");
  auto doomed = engine.CreateObject("doomed");
  doomed->AddComponent<Grower>().other = keep;
  // Only marks the object. OnDestroy, with its forbidden calls, runs in the frame below.
  engine.Destroy(doomed);
  engine.RunFrame();
  EXPECT_FALSE(doomed);
  // One line for each of the 16 attempts: a refusal is logged every time, not just once.
  EXPECT_EQ(engine.log().Count("misuse: AddComponent on 'doomed' while it is being removed"), 16);
  EXPECT_TRUE(engine.log().Contains("misuse: SetParent of 'doomed' while it is being removed (at misuse_test.cpp:"));
  EXPECT_TRUE(engine.log().Contains("misuse: SetParent of 'keep' onto an object being removed"));
  ASSERT_TRUE(keep);
  // Had the second SetParent been let through, "keep" would have become a child of "doomed" in the
  // middle of its removal.
  EXPECT_EQ(keep->parentPtr(), nullptr) << "the kept object did not go down with the removed one";
  engine.RunFrame();
}

struct Looper : Component {
  int* ticks = nullptr;
  // Never returns by itself, so a caller awaiting it goes on only if the engine ends it from
  // outside.
  Routine Loop() {
    for (;;) {
      co_await NextFrame{};
      ++*ticks;  // reads this component: a dangling frame would be caught here
    }
  }
};

struct Waiter : Component {
  Ref<Looper> child;
  std::vector<std::string>* journal = nullptr;
  Routine Wait() {
    journal->push_back("waiting");
    // The awaited routine belongs to the other component, so the chain has two owners, and either
    // may go first.
    co_await child->Loop();
    journal->push_back("went on");
    // Waits once more, to show that the caller is still scheduled properly after the awaited
    // routine was cut off, not just resumed once.
    co_await NextFrame{};
    journal->push_back("next");
  }
  void Begin() { StartRoutine(Wait()); }
};

// A on object "a" awaits the endless routine of B on object "b".
struct AwaitAcross {
  // Comes first because the initialisers below create their objects in it.
  Engine engine = MakeEngine();
  int ticks = 0;
  std::vector<std::string> journal;
  Ref<GameObject> a = engine.CreateObject("a");
  Ref<GameObject> b = engine.CreateObject("b");
  Waiter& waiter = a->AddComponent<Waiter>();
  AwaitAcross() {
    auto& looper = b->AddComponent<Looper>();
    looper.ticks = &ticks;
    waiter.child = looper.SelfRef<Looper>();
    waiter.journal = &journal;
    // Begin comes last: the routine uses the child and the journal, and the loop writes through
    // the tick pointer, so all three must be set.
    waiter.Begin();
  }
};

TEST(Misuse, AnAwaitedRoutineEndsWithItsOwnerAndTheCallerGoesOn) {
  AwaitAcross t;
  Engine& engine = t.engine;
  int& ticks = t.ticks;
  auto& journal = t.journal;
  auto& b = t.b;
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_EQ(ticks, 2);
  engine.Destroy(b);
  engine.RunFrame();  // B's frame ends with B, after this frame's routines ran
  // Destroy was called after tick 2, but the object lasts until the end of the next frame, whose
  // routines still add tick 3.
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(journal, (std::vector<std::string>{"waiting"}));
  for (int i = 0; i < 4; ++i) engine.RunFrame();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(journal, (std::vector<std::string>{"waiting", "went on", "next"}));
  // The caller ran to its end and the endless loop was dropped with its owner, so nothing stays
  // scheduled.
  EXPECT_EQ(engine.scheduler().RoutineCount(), 0u);
}

TEST(Misuse, AnAwaitedRoutineEndsWhenItsOwnerIsDeactivatedAndWithTheCallersOwner) {
  AwaitAcross t;
  Engine& engine = t.engine;
  int& ticks = t.ticks;
  auto& journal = t.journal;
  auto& a = t.a;
  auto& b = t.b;
  auto& waiter = t.waiter;
  engine.RunFrame();
  b->SetActive(false);
  for (int i = 0; i < 3; ++i) engine.RunFrame();
  // Deactivating ends the loop before the next frame's routines, unlike Destroy, which lets one
  // more tick through.
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(journal.size(), 3u) << "the caller went on";

  // The other way round: the caller's owner goes, so the whole chain ends.
  b->SetActive(true);
  journal.clear();
  // Starts a fresh chain. The loop that was cut off must not resume as well, or the ticks below
  // would run past 3.
  waiter.Begin();
  engine.RunFrame();
  engine.Destroy(a);
  for (int i = 0; i < 3; ++i) engine.RunFrame();
  // One tick from before the deactivation, one from the frame after Begin, and one from the frame
  // in which "a" is removed.
  EXPECT_EQ(ticks, 3);
  // The caller's frame went with its owner, so "went on" is never written even though "b" is still
  // alive.
  EXPECT_EQ(journal, (std::vector<std::string>{"waiting"}));
  EXPECT_EQ(engine.scheduler().RoutineCount(), 0u);
}

TEST(Misuse, LoadSceneNowInsideAFrameIsRefused) {
  Engine engine = MakeEngine();
  int built = 0;
  engine.RegisterScene("s", [&](Engine& e) {
    ++built;
    struct Loader : Component {
      // Asks for the load in every frame. Letting it through would tear down the objects while
      // they are being updated, this one included.
      void Update() override { engine().LoadSceneNow("s"); }
    };
    e.CreateObject("loader")->AddComponent<Loader>();
    e.CreateObject("other")->AddComponent<Marker>();
  });
  // Outside a frame the load is done at once, so the scene is built by the time the call returns.
  engine.LoadSceneNow("s");
  ASSERT_EQ(built, 1);
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_EQ(built, 1);
  // One refusal for each of the two frames run so far.
  EXPECT_EQ(engine.log().Count("misuse: LoadSceneNow('s') inside a frame"), 2);
  EXPECT_TRUE(engine.log().Contains("(at misuse_test.cpp:"));
  engine.LoadScene("s");  // the deferred load is the way
  // The waiting load is carried out within this frame, which brings the count to 2.
  engine.RunFrame();
  EXPECT_EQ(built, 2);
}

TEST(Misuse, EnablingInsideATemplateWaitsForTheWholeTree) {
  Engine engine = MakeEngine();
  std::vector<std::string> journal;
  // Tells the outcomes apart: -1 means Awake never ran, 0 that it ran before the value was set,
  // and 7 that it waited for the whole template.
  int valueAtAwake = -1;
  struct Reader : Component {
    int value = 0;
    int* seen = nullptr;
    void Awake() override { *seen = value; }
  };
  const Template make = [&](Engine& e) {
    auto root = e.CreateObject("root");
    auto& r = root->AddComponent<Reader>();
    r.seen = &valueAtAwake;
    r.SetEnabled(false);
    r.SetEnabled(true);  // used to wake it here, before the value below was set
    r.value = 7;
    return root;
  };
  engine.Instantiate(make);
  EXPECT_EQ(valueAtAwake, 7);
}

TEST(Misuse, ATemplateThatThrowsLeavesNothingBehind) {
  Engine engine = MakeEngine();
  std::vector<std::string> journal;
  // Taken before the template runs, so the final count shows that both the root and its child were
  // removed.
  const std::size_t before = engine.ObjectCount();
  const Template make = [&](Engine& e) -> Ref<GameObject> {
    auto root = e.CreateObject("half");
    root->AddComponent<Marker>().journal = &journal;
    e.CreateObject("child", root)->AddComponent<Marker>().journal = &journal;
    throw std::runtime_error("template broke");
  };
  // The exception stops inside Instantiate, which logs its text and returns an empty reference.
  EXPECT_FALSE(engine.Instantiate(make));
  engine.RunFrame();
  EXPECT_TRUE(journal.empty()) << "no half-built object woke or updated";
  EXPECT_EQ(engine.ObjectCount(), before);
  EXPECT_TRUE(engine.log().Contains("template broke"));
}

TEST(Misuse, ALayerOutsideTheTableIsRefused) {
  Engine engine = MakeEngine();
  LayerTable& layers = engine.layers();
  // A copy, so that the table can be compared as a whole after the refused calls.
  const auto matrix = layers.collides;
  const struct {
    // Puts the bad index on either side, just past the end, below zero, and on both sides at once.
    int a, b;
  } cases[] = {{32, 0}, {0, 32}, {-1, 3}, {3, -1}, {1000, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << ", " << c.b);
    // Cleared for each case, so that a line logged earlier cannot satisfy the checks below.
    engine.log().Clear();
    layers.SetCollides(c.a, c.b, false);
    // A refused question is answered with false, besides being logged.
    EXPECT_FALSE(layers.Collides(c.a, c.b));
    const std::string pair = "(" + std::to_string(c.a) + ", " + std::to_string(c.b) + "): layers are 0 to 31";
    EXPECT_TRUE(engine.log().Contains("misuse: SetCollides" + pair + " (at misuse_test.cpp:"));
    EXPECT_TRUE(engine.log().Contains("misuse: Collides" + pair + " (at misuse_test.cpp:"));
  }
  EXPECT_TRUE(layers.collides == matrix) << "no row was touched";
  layers.SetCollides(31, 0, false);  // the last layer is a layer
  // Asked the other way round from how it was set: the table is symmetric.
  EXPECT_FALSE(layers.Collides(0, 31));
  EXPECT_TRUE(layers.Collides(31, 31));
}

TEST(Misuse, ADelayedDestroyUnderAKeptRootSurvivesASceneLoad) {
  Engine engine = MakeEngine();
  engine.RegisterScene("s", [](Engine&) {});
  engine.LoadSceneNow("s");
  auto root = engine.CreateObject("kept");
  engine.DontDestroyOnLoad(*root);
  auto later = engine.CreateObject("later", root);  // put under the root after it was kept
  // The delay must outlast the one frame that loads the scene, and run out within the ten frames
  // after it.
  engine.Destroy(later, 0.1f);
  engine.LoadScene("s");
  engine.RunFrame();
  ASSERT_TRUE(later) << "kept objects survive the load";
  for (int i = 0; i < 10; ++i) engine.RunFrame();
  EXPECT_FALSE(later) << "and their delayed removal still happens";
  EXPECT_TRUE(root);
}

}  // namespace
}  // namespace hp
