// Hook order, deferred destroy, activation and instantiation: the rules every game object runs by.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"
#include "tests/support/recorder.h"

namespace {

using engine::core::Component;
using engine::core::Handle;
using engine::core::Object;
using engine::core::World;
using engine::runtime::Harness;
using testing_support::Journal;
using testing_support::Recorder;

TEST(Lifecycle, HooksRunInTheWrittenOrder) {
  Harness h;
  Journal j;
  Object* obj = nullptr;
  h.LoadScene("s", [&](World& w) {
    obj = &w.CreateObject("a");
    obj->AddComponent<Recorder>(j, "");
  });
  EXPECT_EQ(j, (Journal{"create", "enable"}));  // creation hooks run with the scene load

  j.clear();
  h.Step();  // 1/60 s: not yet a whole 0.02 s physics step
  EXPECT_EQ(j, (Journal{"start", "frame", "late"}));

  j.clear();
  h.Step();  // 2/60 s: the first step falls in this frame, before the frame hooks
  EXPECT_EQ(j, (Journal{"step", "frame", "late"}));

  j.clear();
  obj->SetActive(false);
  h.Step();
  obj->SetActive(true);
  EXPECT_EQ(j, (Journal{"disable", "enable"}));  // an inactive object gets no per-frame hooks

  j.clear();
  h.world().Destroy(*obj);
  h.Step();
  // Destroy is deferred: the frame still runs it, then it is disabled and destroyed.
  EXPECT_EQ(j.back(), "destroy");
  EXPECT_EQ(j[j.size() - 2], "disable");
  EXPECT_EQ(j[j.size() - 3], "late");
}

TEST(Lifecycle, DeferredDestroyKeepsTheObjectUntilTheFrameEndsThenEmptiesHandles) {
  Harness h;
  Journal j;
  Handle<Object> parent;
  Handle<Object> child;
  Handle<Recorder> childRecorder;
  h.LoadScene("s", [&](World& w) {
    parent = w.CreateObject("parent");
    child = w.CreateObject("child", parent.get());
    childRecorder = &child->AddComponent<Recorder>(j, "child");
  });
  h.Step();

  h.world().Destroy(*parent);
  EXPECT_TRUE(parent.alive());
  EXPECT_TRUE(parent->isPendingDestroy());
  h.Step();

  EXPECT_FALSE(parent.alive());
  EXPECT_FALSE(child.alive());  // the whole subtree goes
  EXPECT_FALSE(childRecorder.alive());
  EXPECT_EQ(j.back(), "child:destroy");
  EXPECT_EQ(h.world().FindObject("child"), nullptr);
}

TEST(Lifecycle, DeactivatingAParentStopsItsChildrenAndReactivatingResumesHooks) {
  Harness h;
  Journal j;
  Object* parent = nullptr;
  Object* child = nullptr;
  h.LoadScene("s", [&](World& w) {
    parent = &w.CreateObject("parent");
    child = &w.CreateObject("child", parent);
    child->AddComponent<Recorder>(j, "");
  });
  h.Step();

  parent->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  j.clear();
  h.Step(3);
  EXPECT_TRUE(j.empty());

  parent->SetActive(true);
  h.Step();
  EXPECT_EQ(j.front(), "enable");
  EXPECT_EQ(j.back(), "late");
}

TEST(Lifecycle, ComponentsUnderAnInactiveParentAreCreatedOnFirstActivation) {
  Harness h;
  Journal j;
  Object* parent = nullptr;
  h.LoadScene("s", [&](World& w) {
    parent = &w.CreateObject("parent");
    parent->SetActive(false);
    w.CreateObject("child", parent).AddComponent<Recorder>(j, "");
  });
  h.Step();
  EXPECT_TRUE(j.empty());
  parent->SetActive(true);
  EXPECT_EQ(j, (Journal{"create", "enable"}));
}

TEST(Lifecycle, InstantiateRunsCreationInsideTheCallAndStartLater) {
  Harness h;
  Journal j;
  h.LoadScene("s", [](World&) {});
  engine::core::Template tmpl{"thing", [&](Object& root) {
                                // Added in order b, a; a asks to be created first.
                                root.AddComponent<Recorder>(j, "b", 0);
                                h.world().CreateObject("part", &root).AddComponent<Recorder>(j, "a", -1);
                              }};
  Object& made = h.world().Instantiate(tmpl, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(j, (Journal{"a:create", "a:enable", "b:create", "b:enable"}));
  EXPECT_EQ(made.position(), glm::vec3(1, 2, 3));
  // The caller can still wire the new tree up before its first-frame hooks.
  j.clear();
  h.Step();
  EXPECT_EQ(j[0], "a:start");
  EXPECT_EQ(j[1], "b:start");
}

class Thrower : public Component {
 protected:
  void OnFrame() override { throw std::runtime_error("boom"); }
};

TEST(Lifecycle, AnExceptionInAHookIsLoggedWithNamesAndTheFrameGoesOn) {
  Harness h;
  Journal j;
  h.LoadScene("s", [&](World& w) {
    w.CreateObject("bad").AddComponent<Thrower>();
    w.CreateObject("good").AddComponent<Recorder>(j, "");
  });
  engine::platform::LogCapture log;
  h.Step();
  EXPECT_TRUE(log.Contains("Lỗi OnFrame:boom (in Thrower on 'bad')"));
  EXPECT_EQ(j.back(), "late");  // the component after it still ran
}

class DestroysOther : public Component {
 public:
  Handle<Object> victim;

 protected:
  void OnFrame() override {
    if (victim) world().DestroyNow(*victim);
  }
};

// Wakes a sleeping part of its own tree and adds a part to it while that tree is being destroyed.
class WakesOnDisable : public Component {
 public:
  WakesOnDisable(Journal& j, Handle<Object> sleeper, Handle<Object> host) : j_(j), sleeper_(sleeper), host_(host) {}

 protected:
  void OnDisable() override {
    j_.push_back("waker:disable");
    if (sleeper_) sleeper_->SetActive(true);
    if (host_) host_->AddComponent<Recorder>(j_, "added");
  }

 private:
  Journal& j_;
  Handle<Object> sleeper_;
  Handle<Object> host_;
};

// What is switched on or added inside a tree being destroyed is neither created nor enabled:
// coming before its waker it would miss the disable that undoes the enable. What was never created
// hears nothing.
TEST(Lifecycle, PartsWokenOrAddedWhileTheirTreeIsDestroyedStayUncreated) {
  Harness h;
  Journal j;
  Handle<Object> root;
  h.LoadScene("s", [&](World& w) {
    root = w.CreateObject("root");
    Object& sleeper = w.CreateObject("sleeper", root.get());
    sleeper.AddComponent<Recorder>(j, "sleeper");
    sleeper.SetActive(false);
    Object& waker = w.CreateObject("waker", root.get());
    waker.AddComponent<WakesOnDisable>(j, Handle<Object>(sleeper), root);
  });
  h.Step();
  j.clear();
  h.world().DestroyNow(*root);
  EXPECT_FALSE(root.alive());
  EXPECT_EQ(j, (Journal{"waker:disable"}));
  EXPECT_EQ(h.world().liveComponentCount(), 0u);
}

TEST(Lifecycle, DestroyingNowDuringAStageSkipsTheDestroyedComponent) {
  Harness h;
  Journal j;
  h.LoadScene("s", [&](World& w) {
    auto& killer = w.CreateObject("killer").AddComponent<DestroysOther>();
    Object& victim = w.CreateObject("victim");
    victim.AddComponent<Recorder>(j, "");
    killer.victim = victim;
  });
  h.Step();
  EXPECT_EQ(j, (Journal{"create", "enable", "start", "disable", "destroy"}));
  EXPECT_EQ(h.world().liveComponentCount(), 1u);
}

}  // namespace

namespace {

// A component with only some of the per-step and per-frame hooks: the frame walks only the
// components that have each hook, but every one of them still gets its hooks, in creation order.
class FrameOnly : public Component {
 public:
  FrameOnly(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

 protected:
  void OnFrame() override { journal_.push_back(label_ + ":frame"); }

 private:
  Journal& journal_;
  std::string label_;
};
class LateOnly : public Component {
 public:
  LateOnly(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

 protected:
  void OnLateFrame() override { journal_.push_back(label_ + ":late"); }

 private:
  Journal& journal_;
  std::string label_;
};
class NoHooks : public Component {};

// The journal's entries of one hook ("frame"), in order.
Journal Only(const Journal& j, const std::string& hook) {
  Journal out;
  for (const std::string& s : j) {
    if (s.ends_with(":" + hook)) out.push_back(s);
  }
  return out;
}
Journal Repeat(const Journal& once, std::size_t times) {
  Journal out;
  for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), once.begin(), once.end());
  return out;
}

TEST(Lifecycle, ComponentsGetOnlyTheHooksTheyHaveInCreationOrderFrameAfterFrame) {
  Harness h;
  Journal j;
  Object* frameOnly = nullptr;
  Object* first = nullptr;
  h.LoadScene("s", [&](World& w) {
    first = &w.CreateObject("a");
    first->AddComponent<Recorder>(j, "a");
    for (int i = 0; i < 3; ++i) w.CreateObject("quiet").AddComponent<NoHooks>();
    frameOnly = &w.CreateObject("b");
    frameOnly->AddComponent<FrameOnly>(j, "b");
    w.CreateObject("c").AddComponent<Recorder>(j, "c");
    w.CreateObject("d").AddComponent<LateOnly>(j, "d");
  });
  h.Step();
  j.clear();
  for (int frame = 0; frame < 6; ++frame) h.Step();  // 6 frames at 60 a second: 5 physics steps
  EXPECT_EQ(Only(j, "step"), Repeat({"a:step", "c:step"}, 5));
  EXPECT_EQ(Only(j, "frame"), Repeat({"a:frame", "b:frame", "c:frame"}, 6));
  EXPECT_EQ(Only(j, "late"), Repeat({"a:late", "c:late", "d:late"}, 6));

  // Switched off and on again, a component is back in its place; one added later comes last; a
  // destroyed one runs out its frame, then never again.
  frameOnly->SetActive(false);
  h.Step();
  frameOnly->SetActive(true);
  h.world().CreateObject("e").AddComponent<FrameOnly>(j, "e");
  h.Step();
  h.world().Destroy(*first);
  h.Step();
  j.clear();
  h.Step();
  h.Step();
  EXPECT_EQ(Only(j, "frame"), Repeat({"b:frame", "c:frame", "e:frame"}, 2));
  EXPECT_EQ(Only(j, "late"), Repeat({"c:late", "d:late"}, 2));
}

}  // namespace

namespace component_lookup {
struct Shape : Component {};
struct Box : Shape {};
struct Ball : Shape {};
}  // namespace component_lookup

// GetComponent remembers its answers; every change of an object's components must show in the
// next one: a component added, and one destroyed at the end of the frame.
TEST(Lifecycle, GetComponentFollowsComponentsAddedAndDestroyed) {
  using namespace component_lookup;
  Harness h;
  Object& o = h.world().CreateObject("o");
  EXPECT_EQ(o.GetComponent<Shape>(), nullptr);
  Box& box = o.AddComponent<Box>();
  Ball& ball = o.AddComponent<Ball>();
  EXPECT_EQ(o.GetComponent<Shape>(), &box) << "the first that is one, in the order they were added";
  EXPECT_EQ(o.GetComponent<Ball>(), &ball);
  h.world().Destroy(box);
  EXPECT_EQ(o.GetComponent<Shape>(), &box) << "still there until the frame ends";
  h.Step();
  EXPECT_EQ(o.GetComponent<Shape>(), &ball);
  EXPECT_EQ(o.GetComponent<Box>(), nullptr);
  h.world().Destroy(ball);
  h.Step();
  EXPECT_EQ(o.GetComponent<Shape>(), nullptr);
  Box& again = o.AddComponent<Box>();
  EXPECT_EQ(o.GetComponent<Shape>(), &again);
}
