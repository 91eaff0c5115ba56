// Lifecycle, frame order, removal and scene semantics that the game's components rely on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace hp {
namespace {

// Records every hook it receives into a shared journal.
struct Journal {
  std::vector<std::string> lines;
  int Count(const std::string& s) const {
    int n = 0;
    for (const auto& l : lines) n += l == s;
    return n;
  }
  int IndexOf(const std::string& s) const {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == s) return int(i);
    return -1;
  }
};

// A component that draws nothing.
class Plain : public Component {};

class Recorder : public Component {
 public:
  Recorder(Journal& j, std::string id, int order = 0) : j_(j), id_(std::move(id)), order_(order) {}
  int ExecutionOrder() const override { return order_; }
  void Awake() override { j_.lines.push_back(id_ + ".Awake"); }
  void OnEnable() override { j_.lines.push_back(id_ + ".OnEnable"); }
  void Start() override { j_.lines.push_back(id_ + ".Start"); }
  void Update() override { j_.lines.push_back(id_ + ".Update"); }
  void LateUpdate() override { j_.lines.push_back(id_ + ".LateUpdate"); }
  void OnDisable() override { j_.lines.push_back(id_ + ".OnDisable"); }
  void OnDestroy() override { j_.lines.push_back(id_ + ".OnDestroy"); }

 private:
  Journal& j_;
  std::string id_;
  int order_;
};

TEST(Engine, AwakeAndOnEnableAtCreationStartBeforeFirstUpdate) {
  Journal j;  // outlives the engine, which reports to it as it shuts down
  Engine engine;
  auto obj = engine.CreateObject("a");
  obj->AddComponent<Recorder>(j, "a");
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                               "a.Update", "a.LateUpdate"}));
}

TEST(Engine, ExecutionOrderDecidesStartAndUpdateOrder) {
  Journal j;  // outlives the engine, which reports to it as it shuts down
  Engine engine;
  // Created in the opposite order of their execution order.
  engine.CreateObject("late")->AddComponent<Recorder>(j, "late", 10);
  engine.CreateObject("mid")->AddComponent<Recorder>(j, "mid", 0);
  engine.CreateObject("early")->AddComponent<Recorder>(j, "early", -10);
  j.lines.clear();
  engine.RunFrame();
  EXPECT_LT(j.IndexOf("early.Start"), j.IndexOf("mid.Start"));
  EXPECT_LT(j.IndexOf("mid.Start"), j.IndexOf("late.Start"));
  // Every Start comes before any Update.
  EXPECT_LT(j.IndexOf("late.Start"), j.IndexOf("early.Update"));
  EXPECT_LT(j.IndexOf("early.Update"), j.IndexOf("mid.Update"));
  EXPECT_LT(j.IndexOf("mid.Update"), j.IndexOf("late.Update"));
}

// Components starting in later frames, or going, keep the others' update order intact.
TEST(Engine, AComponentStartedLaterTakesItsPlaceInTheUpdateOrder) {
  Journal j;
  Engine engine;
  engine.CreateObject("late")->AddComponent<Recorder>(j, "late", 10);
  auto mid = engine.CreateObject("mid");
  mid->AddComponent<Recorder>(j, "mid", 0);
  engine.RunFrame();
  engine.CreateObject("early")->AddComponent<Recorder>(j, "early", -10);
  engine.CreateObject("later")->AddComponent<Recorder>(j, "later", 5);
  engine.RunFrame();
  engine.Destroy(mid);
  engine.RunFrame();
  j.lines.clear();
  engine.RunFrame();
  EXPECT_EQ(j.Count("mid.Update"), 0);
  ASSERT_GE(j.IndexOf("early.Update"), 0);
  EXPECT_LT(j.IndexOf("early.Update"), j.IndexOf("later.Update"));
  EXPECT_LT(j.IndexOf("later.Update"), j.IndexOf("late.Update"));
}

// Pauses its Update after the first one it gets, until told; tells another to resume.
class Napper : public Component {
 public:
  Napper(Journal& j, std::string id) : j_(j), id_(std::move(id)) {}
  void Update() override {
    j_.lines.push_back(id_ + ".Update");
    if (wake) wake->Wake();
    if (napping) PauseUpdates();
  }
  void OnTransformParentChanged() override { j_.lines.push_back(id_ + ".ParentChanged"); }
  void Wake() { ResumeUpdates(); }
  Napper* wake = nullptr;
  bool napping = true;

 private:
  Journal& j_;
  std::string id_;
};

// A paused Update takes its place in the order again when resumed: in the same frame when
// the walk has not reached it yet, from the next frame when it has.
TEST(Engine, APausedUpdateComesBackInItsPlace) {
  Journal j;
  Engine engine;
  auto& first = engine.CreateObject("first")->AddComponent<Napper>(j, "first");
  auto& middle = engine.CreateObject("middle")->AddComponent<Napper>(j, "middle");
  auto& last = engine.CreateObject("last")->AddComponent<Napper>(j, "last");
  middle.napping = false;
  engine.RunFrame();
  j.lines.clear();
  engine.RunFrame();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"middle.Update"})) << "the two others sleep";

  // Woken by the middle one: the last one still in this frame, the first one from the next.
  middle.wake = &last;
  j.lines.clear();
  engine.RunFrame();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"middle.Update", "last.Update"}));
  middle.wake = &first;
  j.lines.clear();
  engine.RunFrame();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"middle.Update"}));
  middle.wake = nullptr;
  first.napping = false;
  j.lines.clear();
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"first.Update", "middle.Update", "first.Update", "middle.Update"}));

  // Woken twice, and again during the walk: called once a frame all the same.
  last.Wake();
  last.Wake();
  last.napping = false;
  middle.wake = &last;
  j.lines.clear();
  engine.RunFrame();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"first.Update", "middle.Update", "last.Update"}));
}

TEST(Engine, ANewParentIsToldToTheObjectsComponents) {
  Journal j;
  Engine engine;
  auto board = engine.CreateObject("board");
  auto bubble = engine.CreateObject("bubble");
  bubble->AddComponent<Napper>(j, "bubble");
  bubble->SetParent(board, true);
  bubble->SetParent(board, true);  // the same parent: no change
  bubble->SetParent({}, true);
  EXPECT_EQ(j.Count("bubble.ParentChanged"), 2);
}

TEST(Engine, DisabledComponentsAndInactiveObjectsGetNoUpdate) {
  Journal j;  // outlives the engine, which reports to it as it shuts down
  Engine engine;
  auto a = engine.CreateObject("a");
  auto& rec = a->AddComponent<Recorder>(j, "a");
  auto b = engine.CreateObject("b");
  b->AddComponent<Recorder>(j, "b");
  engine.RunFrame();
  rec.SetEnabled(false);
  b->SetActive(false);
  j.lines.clear();
  engine.RunFrame();
  EXPECT_EQ(j.Count("a.Update"), 0);
  EXPECT_EQ(j.Count("b.Update"), 0);
  b->SetActive(true);
  EXPECT_EQ(j.Count("b.OnEnable"), 1);
  EXPECT_EQ(j.Count("b.Awake"), 0) << "Awake runs once";
}

// The drawn list must name exactly what a walk over every active object's components finds
// drawn and enabled, in the walk's order, whatever order the components came in.
TEST(Engine, TheDrawnListFollowsTheWalkOverAllComponents) {
  Engine engine;
  auto walked = [&] {
    std::vector<Component*> out;
    engine.ForEachActiveObject([&](GameObject& g) {
      for (const auto& c : g.components())
        if (c->Drawn() && c->enabled()) out.push_back(c.get());
    });
    return out;
  };
  auto listed = [&] {
    std::vector<Component*> out;
    engine.ForEachActiveDrawn([&](Component& c) { out.push_back(&c); });
    return out;
  };
  auto a = engine.CreateObject("a");
  auto b = engine.CreateObject("b", a);
  auto c = engine.CreateObject("c");
  c->AddComponent<SpriteRenderer>();
  auto& late = a->AddComponent<TextMesh>();  // added to an older object after c's sprite
  b->AddComponent<SpriteRenderer>();
  a->AddComponent<Plain>();
  auto& line = c->AddComponent<LineRenderer>();
  EXPECT_EQ(listed(), walked());
  EXPECT_EQ(listed().size(), 4u);

  line.SetEnabled(false);
  b->SetActive(false);
  EXPECT_EQ(listed(), walked());
  EXPECT_EQ(listed().size(), 2u);
  line.SetEnabled(true);
  b->SetActive(true);
  late.SetEnabled(false);
  late.SetEnabled(true);
  EXPECT_EQ(listed(), walked());

  engine.DestroyComponent(late);
  engine.Destroy(c);
  engine.RunFrame();
  EXPECT_EQ(listed(), walked());
  EXPECT_EQ(listed().size(), 1u);
}

TEST(Engine, ObjectCreatedInactiveAwakesWhenFirstActivated) {
  Journal j;  // outlives the engine, which reports to it as it shuts down
  Engine engine;
  auto panel = engine.Instantiate([&](Engine& e) {
    auto p = e.CreateObject("panel");
    p->AddComponent<Recorder>(j, "p");
    p->SetActive(false);
    return p;
  });
  EXPECT_TRUE(j.lines.empty());
  panel->SetActive(true);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

// Components that wait to start, however they become ready, start in the next frame's Start
// pass and get their hooks from then on; one made ready by a Start earlier in the same pass
// (it is ahead in the order) waits a frame.
TEST(Engine, WaitingComponentsStartOnceReady) {
  Journal j;  // outlives the engine, which reports to it as it shuts down
  Engine engine;
  auto hidden = engine.CreateObject("hidden");
  hidden->SetActive(false);
  engine.CreateObject("viaParent", hidden)->AddComponent<Recorder>(j, "viaParent");
  auto moved = engine.CreateObject("moved", hidden);
  moved->AddComponent<Recorder>(j, "moved");
  auto& disabled = engine.CreateObject("disabled")->AddComponent<Recorder>(j, "disabled");
  disabled.SetEnabled(false);
  auto late = engine.CreateObject("late");
  late->SetActive(false);
  late->AddComponent<Recorder>(j, "late", -5);
  struct Waker : Component {
    Ref<GameObject> target;
    void Start() override { target->SetActive(true); }
  };
  engine.CreateObject("waker")->AddComponent<Waker>().target = late;
  engine.RunFrame();
  EXPECT_EQ(j.IndexOf("late.Start"), -1);  // woken by a Start after its own turn: next frame
  j.lines.clear();
  engine.RunFrame();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));

  moved->SetParent({});
  hidden->SetActive(true);
  j.lines.clear();
  engine.RunFrame();
  disabled.SetEnabled(true);
  engine.RunFrame();
  for (const char* id : {"viaParent", "moved", "disabled"}) {
    EXPECT_EQ(j.Count(std::string(id) + ".Start"), 1) << id;
    EXPECT_LT(j.IndexOf(std::string(id) + ".Start"), j.IndexOf(std::string(id) + ".Update")) << id;
  }
  EXPECT_EQ(j.Count("viaParent.Update"), 2);
  EXPECT_EQ(j.Count("moved.Update"), 2);
  EXPECT_EQ(j.Count("disabled.Update"), 1);
}

TEST(Engine, RemovalTakesEffectAfterLateUpdateAndHandlesReadNone) {
  Journal j;  // outlives the engine, which reports to it as it shuts down
  Engine engine;
  auto parent = engine.CreateObject("parent");
  parent->AddComponent<Recorder>(j, "p");
  auto child = engine.CreateObject("child", parent);
  child->AddComponent<Recorder>(j, "c");
  engine.RunFrame();
  j.lines.clear();

  struct Remover : Component {
    Ref<GameObject> target;
    void Update() override { engine().Destroy(target); }
  };
  auto killer = engine.CreateObject("killer");
  killer->AddComponent<Remover>().target = parent;
  engine.RunFrame();  // Remover starts and asks for the removal in its Update
  EXPECT_GE(j.IndexOf("p.LateUpdate"), 0);
  EXPECT_LT(j.IndexOf("p.LateUpdate"), j.IndexOf("p.OnDisable"));
  EXPECT_LT(j.IndexOf("p.OnDisable"), j.IndexOf("p.OnDestroy"));
  EXPECT_GE(j.IndexOf("c.OnDestroy"), 0) << "children go with their parent";
  EXPECT_FALSE(parent);
  EXPECT_FALSE(child);
  EXPECT_TRUE(parent == nullptr);
  EXPECT_EQ(engine.Find("child"), nullptr);
}

// What goes is the tree as its OnDisable hooks leave it: an object moved out lives on in its
// new place, one moved in goes down with the rest.
TEST(Engine, RemovalTakesTheTreeTheOnDisableHooksLeave) {
  struct Mover : Component {
    std::function<void()> move;
    void OnDisable() override { move(); }
  };
  enum class Hook { kParentMovesChildOut, kChildMovesItselfOut, kParentMovesOutsiderIn };
  for (const Hook hook : {Hook::kParentMovesChildOut, Hook::kChildMovesItselfOut, Hook::kParentMovesOutsiderIn}) {
    SCOPED_TRACE(int(hook));
    Journal j;  // outlives the engine, which reports to it as it shuts down
    Engine engine;
    auto keeper = engine.CreateObject("keeper");
    auto parent = engine.CreateObject("parent");
    auto child = engine.CreateObject("child", parent);
    auto outsider = engine.CreateObject("outsider");
    child->AddComponent<Recorder>(j, "c");
    outsider->AddComponent<Recorder>(j, "o");
    GameObject& mover = hook == Hook::kChildMovesItselfOut ? *child : *parent;
    mover.AddComponent<Mover>().move = [&] {
      if (hook == Hook::kParentMovesOutsiderIn)
        outsider->SetParent(parent);
      else
        child->SetParent(keeper);
    };
    engine.RunFrame();
    j.lines.clear();
    engine.Destroy(parent);
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_FALSE(parent);
    if (hook == Hook::kParentMovesOutsiderIn) {
      EXPECT_FALSE(outsider);
      EXPECT_LT(j.IndexOf("o.OnDisable"), j.IndexOf("o.OnDestroy"));
      EXPECT_EQ(j.Count("o.OnDisable"), 1);
      EXPECT_EQ(keeper->childCount(), 0);
      continue;
    }
    ASSERT_TRUE(child) << "moved away, it is not removed";
    EXPECT_EQ(child->parentPtr(), keeper.get());
    ASSERT_EQ(keeper->childCount(), 1);
    EXPECT_EQ(keeper->GetChild(0), child.get());
    EXPECT_EQ(j.Count("c.OnDestroy"), 0);
    EXPECT_EQ(j.Count("c.Update"), 2) << "it runs on after the removal";
    if (hook == Hook::kChildMovesItselfOut)
      EXPECT_LT(j.IndexOf("c.OnDisable"), j.IndexOf("c.OnEnable")) << "disabled while it was going, enabled again";
    else
      EXPECT_EQ(j.Count("c.OnDisable"), 0) << "moved before the removal reached it";
  }
}

TEST(Engine, DelayedRemoval) {
  Engine engine;
  auto obj = engine.CreateObject("x");
  engine.Destroy(obj, 0.5f);
  for (int i = 0; i < 29; ++i) engine.RunFrame();
  EXPECT_TRUE(obj);  // 29/60 s < 0.5 s
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_FALSE(obj);
}

TEST(Engine, ListsOfHandlesCompareByIdentity) {
  Engine engine;
  auto a = engine.CreateObject("same");
  auto b = engine.CreateObject("same");
  std::vector<Ref<GameObject>> group{a, b};
  EXPECT_FALSE(group[0] == group[1]);
  EXPECT_TRUE(group[0] == a);
  const GameObject* was = a.get();
  EXPECT_TRUE(group[0] == was);
  EXPECT_FALSE(group[1] == was);
  engine.Destroy(a);
  engine.RunFrame();
  EXPECT_TRUE(group[0] == nullptr);
  EXPECT_TRUE(group[0] == Ref<GameObject>());
  // Gone, it is no longer the object that was there, whatever lives at that address now.
  EXPECT_FALSE(group[0] == was);
  EXPECT_TRUE(group[1] == b.get());
}

TEST(Engine, LookupsByNameTagTypeAndPath) {
  Journal j;  // outlives the engine, which reports to it as it shuts down
  Engine engine;
  auto canvas = engine.CreateObject("Canvas");
  auto menu = engine.CreateObject("MenuPlay", canvas);
  auto image = engine.CreateObject("Image", menu);
  image->SetTag("Picture");
  image->AddComponent<Recorder>(j, "img");
  menu->SetActive(false);
  EXPECT_EQ(engine.Find("Image"), nullptr) << "a plain search sees active objects only";
  EXPECT_EQ(engine.FindAny("Canvas/MenuPlay/Image"), image.get()) << "a path finds hidden panels";
  EXPECT_EQ(canvas->Find("MenuPlay/Image"), image.get());
  EXPECT_EQ(canvas->Find("MenuPlay/Nope"), nullptr);
  EXPECT_EQ(engine.FindWithTag("Picture"), nullptr);
  menu->SetActive(true);
  EXPECT_EQ(engine.FindWithTag("Picture"), image.get());
  EXPECT_EQ(engine.FindAllWithTag("Picture").size(), 1u);
  EXPECT_EQ(engine.FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(image->parent().get(), menu.get());
  EXPECT_EQ(canvas->GetComponentInChildren<Recorder>(), image->GetComponent<Recorder>());
}

TEST(Engine, TransformsCompose) {
  Engine engine;
  auto parent = engine.CreateObject("p");
  parent->SetPosition({1, 2, 0});
  parent->SetLocalRotation(Quat::FromZ(90));
  parent->SetLocalScale({2, 2, 1});
  auto child = engine.CreateObject("c", parent);
  child->SetLocalPosition({1, 0, 0});
  const Vec3 w = child->position();
  EXPECT_NEAR(w.x, 1, 1e-5);
  EXPECT_NEAR(w.y, 4, 1e-5);
  child->SetPosition({0, 0, 0});
  EXPECT_NEAR(child->position().x, 0, 1e-5);
  EXPECT_NEAR(child->position().y, 0, 1e-5);
  // Re-parenting keeps the world position by default.
  child->SetParent({});
  EXPECT_NEAR(child->position().x, 0, 1e-5);
  EXPECT_NEAR(child->localScale().x, 2, 1e-5);
}

// Caches of what the tree holds key on the tree revision: every change of membership, place
// in the tree, tag, layer or activity moves it, and moving or turning objects does not.
TEST(Engine, TheTreeRevisionFollowsTheTreeNotTheTransforms) {
  Engine engine;
  auto board = engine.CreateObject("board");
  auto bubble = engine.CreateObject("bubble", board);
  auto other = engine.CreateObject("other");
  struct Case {
    const char* change;
    std::function<void()> make;
    bool counts;
  } cases[] = {
      {"move", [&] { bubble->SetLocalPosition({1, 2, 0}); }, false},
      {"turn the parent", [&] { board->SetLocalRotation(Quat::FromZ(30)); }, false},
      {"scale", [&] { bubble->SetLocalScale({2, 2, 1}); }, false},
      {"same tag", [&] { bubble->SetTag(bubble->tag()); }, false},
      {"tag", [&] { bubble->SetTag("red"); }, true},
      {"layer", [&] { bubble->SetLayer(9); }, true},
      {"active", [&] { other->SetActive(false); }, true},
      {"parent", [&] { other->SetParent(board); }, true},
      {"create", [&] { engine.CreateObject("new", board); }, true},
      {"destroy", [&] {
         engine.Destroy(other);
         engine.RunFrame();
       },
       true},
  };
  for (const Case& c : cases) {
    const std::uint64_t before = engine.treeRevision();
    c.make();
    EXPECT_EQ(engine.treeRevision() != before, c.counts) << c.change;
  }
}

// One walk up the tree gives the very bits of the four lookups, turned or not.
TEST(Engine, TheWorldPoseIsTheFourLookupsAtOnce) {
  Engine engine;
  auto root = engine.CreateObject("root");
  auto middle = engine.CreateObject("middle", root);
  auto leaf = engine.CreateObject("leaf", middle);
  root->SetLocalPosition({0.1f, -2.7f, 0});
  middle->SetLocalPosition({-0.0f, 3.3f, 0});
  middle->SetLocalScale({0.67f, 0.58f, 1});
  leaf->SetLocalPosition({1.3f, 0.0f, -0.0f});
  auto check = [&](const char* what) {
    for (const GameObject* g : {root.get(), middle.get(), leaf.get()}) {
      const GameObject::WorldPose w = g->worldPose();
      EXPECT_TRUE(SameBits(w.position, g->position())) << what << " " << g->name();
      EXPECT_TRUE(SameBits(w.rotation, g->rotation())) << what << " " << g->name();
      EXPECT_TRUE(SameBits(w.scale, g->lossyScale())) << what << " " << g->name();
      EXPECT_EQ(w.poseStamp, g->PoseStamp()) << what << " " << g->name();
    }
  };
  check("unturned");
  root->SetLocalRotation(Quat::FromZ(33));
  check("root turned");
  root->SetLocalRotation({});
  leaf->SetLocalRotation(Quat::FromZ(-12));
  check("leaf turned");
}

TEST(Engine, InstantiateRunsAwakeAfterTheTreeIsBuiltAndUnknownPathsGiveNone) {
  Journal j;  // outlives the engine, which reports to it as it shuts down
  Engine engine;
  engine.RegisterTemplate("Prefabs/Thing", [&j](Engine& e) {
    auto root = e.CreateObject("Thing");
    auto& rec = root->AddComponent<Recorder>(j, "t");
    (void)rec;
    j.lines.push_back("built");
    return root;
  });
  const Template* t = engine.FindTemplate("Prefabs/Thing");
  ASSERT_NE(t, nullptr);
  auto obj = engine.Instantiate(*t, {3, 4, 0});
  EXPECT_EQ(j.lines, (std::vector<std::string>{"built", "t.Awake", "t.OnEnable"}));
  EXPECT_FLOAT_EQ(obj->position().x, 3);
  EXPECT_EQ(engine.FindTemplate("Prefabs/None"), nullptr);
}

TEST(Engine, SceneLoadOrder) {
  Journal j;  // outlives the engine, which reports to it as it shuts down
  Engine engine;
  engine.RegisterScene("one", [&j](Engine& e) {
    e.CreateObject("o")->AddComponent<Recorder>(j, "one");
    j.lines.push_back("built one");
  });
  engine.RegisterScene("two", [&j](Engine& e) {
    e.CreateObject("t")->AddComponent<Recorder>(j, "two");
    j.lines.push_back("built two");
  });
  auto kept = engine.CreateObject("kept");
  engine.DontDestroyOnLoad(*kept);
  engine.LoadSceneNow("one");
  EXPECT_EQ(engine.ActiveSceneName(), "one");
  engine.RunFrame();
  j.lines.clear();
  engine.LoadScene("two");
  EXPECT_EQ(engine.ActiveSceneName(), "one") << "a load takes effect at the end of the frame";
  engine.RunFrame();
  EXPECT_EQ(engine.ActiveSceneName(), "two");
  const std::vector<std::string> expected{"one.Update",  "one.LateUpdate", "one.OnDisable", "one.OnDestroy",
                                          "built two",   "two.Awake",      "two.OnEnable"};
  EXPECT_EQ(j.lines, expected);
  engine.RunFrame();
  EXPECT_EQ(j.lines[expected.size()], "two.Start");
  EXPECT_TRUE(kept) << "kept objects survive the load";
  EXPECT_EQ(engine.Find("o"), nullptr);
}

TEST(Engine, OnDestroyCannotLeaveRoutinesOrDelayedCallsBehind) {
  Engine engine;
  int fired = 0;
  struct Lingerer : Component {
    int* fired = nullptr;
    void OnDestroy() override {
      Invoke("late", 0.01f, [f = fired] { ++*f; });
      StartRoutine([](int* f) -> Routine {
        co_await NextFrame{};
        ++*f;
      }(fired));
    }
  };
  auto obj = engine.CreateObject("x");
  obj->AddComponent<Lingerer>().fired = &fired;
  engine.Destroy(obj);
  for (int i = 0; i < 5; ++i) engine.RunFrame();  // ASan catches a call into the freed component
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(engine.scheduler().RoutineCount(), 0u);
}

TEST(Engine, ActivatingDuringABuildWakesWithTheBuildersValues) {
  Journal j;
  Engine engine;
  auto hidden = engine.CreateObject("hidden");
  hidden->SetActive(false);
  bool quietDuringBuild = false;
  engine.Instantiate([&](Engine&) {
    hidden->AddComponent<Recorder>(j, "h");
    hidden->SetActive(true);
    quietDuringBuild = j.lines.empty();
    return hidden;
  });
  EXPECT_TRUE(quietDuringBuild) << "nothing wakes before the build ends";
  EXPECT_EQ(j.lines, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
}

TEST(Engine, AFailingHookIsLoggedAndTheFrameGoesOn) {
  EngineOptions options;
  options.captureLog = true;
  Journal j;
  Engine engine(std::move(options));
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  engine.CreateObject("bad")->AddComponent<Thrower>();
  engine.CreateObject("good")->AddComponent<Recorder>(j, "g");
  engine.RunFrame();
  EXPECT_TRUE(engine.log().Contains("boom"));
  EXPECT_EQ(j.Count("g.Update"), 1);
}

TEST(Engine, PhysicsStepsSeeTheStepsClock) {
  Engine engine;
  struct Stepper : Component {
    std::vector<double> times;
    std::vector<float> deltas;
    double frameTime = 0;
    float frameDelta = 0;
    void FixedUpdate() override {
      times.push_back(engine().time());
      deltas.push_back(engine().deltaTime());
    }
    void Update() override {
      frameTime = engine().time();
      frameDelta = engine().deltaTime();
    }
  };
  auto& s = engine.CreateObject("s")->AddComponent<Stepper>();
  for (int i = 0; i < 6; ++i) engine.RunFrame();  // 0.1 s: five steps
  ASSERT_EQ(s.times.size(), 5u);
  for (std::size_t i = 0; i < s.times.size(); ++i) {
    EXPECT_NEAR(s.times[i], 0.02 * double(i + 1), 1e-9);
    EXPECT_FLOAT_EQ(s.deltas[i], 0.02f);
  }
  EXPECT_NEAR(s.frameTime, 0.1, 1e-9) << "the frame's own clock is back for Update";
  EXPECT_FLOAT_EQ(s.frameDelta, float(1.0 / 60.0));
}

TEST(Engine, TextResourcesComeFromTheAssetsFolderOnly) {
  EngineOptions options;
  options.assetsDir = HEXPOP_SOURCE_ASSETS;
  Engine engine(std::move(options));
  EXPECT_TRUE(engine.LoadText("Levels/1").has_value());
  EXPECT_FALSE(engine.LoadText("Levels/99999").has_value());
  EXPECT_FALSE(engine.LoadText("../CMakeLists").has_value());
}

}  // namespace
}  // namespace hp
