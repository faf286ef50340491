// The animator through the real frame: parameters, transitions, triggers, cross-fades, layers,
// blends and events on game time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/controller_json.h"
#include "engine/core/name_hash.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"

namespace {

using engine::anim::AnimationSystem;
using engine::anim::Animator;
using engine::anim::AnimEvent;
using engine::anim::AnimEventReceiver;
using engine::core::NameHash;
using engine::core::Object;
using engine::platform::Json;

// Idle and Run loop (Run is a blend on F_Form), Attack is a one-shot lunge with a hit event in its
// middle and an end event at its end; a second layer waves the left arm only.
const char* kController = R"({
  "name": "Test",
  "params": [ {"name": "F_Speed", "kind": "float"}, {"name": "F_Form", "kind": "float"},
              {"name": "T_Attack", "kind": "trigger"}, {"name": "B_Win", "kind": "bool"},
              {"name": "T_Unused", "kind": "trigger"} ],
  "clips": [
    {"name": "Idle", "length": 1.0, "loop": true, "interpolation": "linear",
     "tracks": {"Arm": [{"t": 0, "rot": [0, 0, 0]}, {"t": 1, "rot": [0, 0, 0]}]}},
    {"name": "Run", "length": 0.5, "loop": true, "interpolation": "linear",
     "tracks": {"Arm": [{"t": 0, "rot": [90, 0, 0]}, {"t": 0.5, "rot": [90, 0, 0]}]},
     "events": [{"t": 0.25, "function": "Step", "int": 1}]},
    {"name": "Sprint", "length": 0.5, "loop": true, "interpolation": "linear",
     "tracks": {"Arm": [{"t": 0, "pos": [0, 1, 0]}, {"t": 0.5, "pos": [0, 1, 0]}]}},
    {"name": "Attack", "length": 0.6, "interpolation": "linear",
     "tracks": {"Body": [{"t": 0, "pos": [0, 0, 0]}, {"t": 0.3, "pos": [0, 0, 1]}, {"t": 0.6, "pos": [0, 0, 0]}]},
     "events": [{"t": 0.3, "function": "Hit", "bool": true}, {"t": 0.6, "function": "EndAttack"}]},
    {"name": "Wave", "length": 1.0, "loop": true, "interpolation": "linear",
     "tracks": {"Arm": [{"t": 0, "rot": [0, 0, 90]}, {"t": 1, "rot": [0, 0, 90]}]}}
  ],
  "layers": [
    {"name": "Base", "default": "Idle",
     "states": [ {"name": "Idle", "clip": "Idle"},
                 {"name": "Run", "blend": {"param": "F_Form", "clips": [["Run", 0], ["Sprint", 1]]}},
                 {"name": "Attack", "clip": "Attack"},
                 {"name": "Win"} ],
     "transitions": [ {"from": "*", "to": "Attack", "when": ["T_Attack"], "duration": 0},
                      {"from": "*", "to": "Win", "when": ["B_Win"], "duration": 0},
                      {"from": "Idle", "to": "Run", "when": ["F_Speed > 0.1"], "duration": 0.2},
                      {"from": "Run", "to": "Idle", "when": ["F_Speed < 0.1"], "duration": 0.2},
                      {"from": "Attack", "to": "Idle", "exit": 1.0, "duration": 0},
                      {"from": "Win", "to": "Idle", "when": ["!B_Win"], "duration": 0} ]},
    {"name": "Arms", "weight": 0, "default": "Wave", "states": [ {"name": "Wave", "clip": "Wave"} ]}
  ]
})";

// The static is parsed on the first call and shared by the tests that follow; it is handed out as
// const, so they cannot alter each other's controller. The result is dereferenced unchecked, which
// relies on kController being valid.
std::shared_ptr<const engine::anim::AnimatorController> TestController() {
  static auto controller = std::make_shared<engine::anim::AnimatorController>(
      *engine::anim::ControllerFromJson(Json::parse(kController), "test"));
  return controller;
}

// Counts the events delivered to it by name.
class EventLog : public engine::core::Component, public AnimEventReceiver {
 public:
  std::vector<std::string> calls;
  // Returning true claims the event and false leaves it without a receiver. Hit also records its
  // bool parameter, so the log shows that the value from the JSON arrives.
  bool ReceiveAnimationEvent(const AnimEvent& e) override {
    if (e.function == "Hit") {
      calls.push_back(e.boolParameter ? "Hit(true)" : "Hit(false)");
      return true;
    }
    if (e.function == "EndAttack" || e.function == "Step") {
      calls.emplace_back(e.function);
      return true;
    }
    return false;
  }
  int Count(const std::string& name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }
};

// Builds Model > Body > Arm with the log and the animator on the root; Body and Arm carry the
// names the clips' tracks use. The raw pointers are set by the scene callback and belong to the
// world's objects, so they must not be used beyond the scene.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() : system(harness.engine()) {
    harness.LoadScene("anim", [this](engine::core::World& world) {
      Object& root = world.CreateObject("Model");
      body = &world.CreateObject("Body", &root);
      arm = &world.CreateObject("Arm", body);
      // A rest position other than zero lets the blend test tell an offset from an absolute
      // position.
      arm->SetLocalPosition({0.5f, 1.0f, 0.0f});
      log = &root.AddComponent<EventLog>();
      animator = &root.AddComponent<Animator>(TestController());
    });
    // One frame runs before each test, so the tests start with the animator already in Idle.
    harness.Step();
  }
  // Rotation about x in degrees: Idle holds 0 and Run holds 90, so the value shows how far a fade
  // or blend has gone.
  float ArmPitch() const { return glm::degrees(glm::pitch(arm->localRotation())); }

  // Declared before the system, which is constructed from its engine. Members are built in this
  // order and destroyed in reverse, so the engine outlives the system.
  engine::runtime::Harness harness;
  AnimationSystem system;
  Object* body = nullptr;
  Object* arm = nullptr;
  EventLog* log = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ParametersAreFoundByTheHashOfTheirNames) {
  // Written by hash and read back by name, then the other way round for the bool, so both forms
  // must reach the same parameter.
  animator->SetFloat(NameHash("F_Speed"), 0.7f);
  EXPECT_FLOAT_EQ(animator->GetFloat("F_Speed"), 0.7f);
  animator->SetBool("B_Win", true);
  EXPECT_TRUE(animator->GetBool(NameHash("B_Win")));

  engine::platform::LogCapture capture;
  // Two writes to the same missing name must leave a single log entry, and the existing parameter
  // keeps its value.
  animator->SetFloat(NameHash("F_Missing"), 1.0f);
  animator->SetFloat(NameHash("F_Missing"), 2.0f);
  EXPECT_EQ(capture.Count("Lỗi Animator:SetFloat: no parameter"), 1);
  EXPECT_FLOAT_EQ(animator->GetFloat("F_Speed"), 0.7f);
}

TEST_F(AnimatorTest, FloatConditionsMoveBetweenStatesWithACrossFade) {
  EXPECT_TRUE(animator->IsInState("Idle"));
  animator->SetFloat("F_Speed", 1.0f);
  harness.Step();
  // The state already reads as the target while the fade is still running.
  EXPECT_TRUE(animator->IsInState("Run"));
  EXPECT_TRUE(animator->IsInTransition());
  harness.AdvanceGame(0.09);
  // Part-way through the 0.2 s fade the arm is between Idle (0 degrees) and Run (90).
  EXPECT_GT(ArmPitch(), 10.0f);
  // The bounds are wide on purpose: about half of the fade has passed, and the check should not
  // hang on the exact frame step.
  EXPECT_LT(ArmPitch(), 80.0f);
  // Together with the 0.09 s before it this passes the 0.2 s fade, so only Run's pose is left.
  harness.AdvanceGame(0.2);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_NEAR(ArmPitch(), 90.0f, 0.5f);

  animator->SetFloat("F_Speed", 0.0f);
  // A speed of 0 meets "F_Speed < 0.1", and 0.3 s covers the fade back.
  harness.AdvanceGame(0.3);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_NEAR(ArmPitch(), 0.0f, 0.5f);
}

TEST_F(AnimatorTest, BlendStateMixesItsClipsByTheParameter) {
  animator->SetFloat("F_Speed", 1.0f);
  // Run sits at 0 and Sprint at 1 on F_Form, so 0.5 weighs them equally. Sprint has no rotation
  // track and Run no position track, which lets each assertion measure one clip's share.
  animator->SetFloat("F_Form", 0.5f);
  // Long enough for the 0.2 s fade from Idle to end, so that only the blend is measured.
  harness.AdvanceGame(0.5);
  EXPECT_NEAR(ArmPitch(), 45.0f, 1.0f);              // half of Run's rotation
  EXPECT_NEAR(arm->localPosition().y, 1.5f, 0.01f);  // rest 1 plus half of Sprint's lift
}

TEST_F(AnimatorTest, ATriggerSetTwiceGivesOneTransitionAndIsConsumed) {
  animator->SetTrigger("T_Attack");
  // The second set finds the trigger already latched and must not queue another attack.
  animator->SetTrigger("T_Attack");
  harness.Step();
  EXPECT_TRUE(animator->IsInState("Attack"));
  EXPECT_FALSE(animator->IsTriggerSet(NameHash("T_Attack")));
  // The clip lasts 0.6 s and leaves at exit 1.0. A trigger still set would match the "*"
  // transition and start Attack again, giving a second EndAttack later.
  harness.AdvanceGame(0.7);
  EXPECT_TRUE(animator->IsInState("Idle"));  // left at the clip's end, not attacked again
  EXPECT_EQ(log->Count("EndAttack"), 1);

  animator->SetTrigger("T_Attack");
  harness.Step();
  EXPECT_TRUE(animator->IsInState("Attack"));
  // A trigger that no transition tests stays latched.
  animator->SetTrigger("T_Unused");
  // The attack ends within this second, so the latch is seen to survive a change of state as well
  // as many frames.
  harness.AdvanceGame(1.0);
  EXPECT_TRUE(animator->IsTriggerSet(NameHash("T_Unused")));
}

TEST_F(AnimatorTest, EventsFireOncePerPassEvenWhenAFrameSkipsTheirMoment) {
  animator->SetTrigger("T_Attack");
  harness.Step();
  // One long frame jumps from the start of the lunge past both its events.
  harness.engine().RunFrame(0.25);
  // A quarter second does not reach Hit at 0.3 s.
  EXPECT_TRUE(log->calls.empty());
  // This frame takes the clip to a little over 0.55 s: past Hit, which must fire although no frame
  // landed on it, and short of EndAttack at 0.6 s. Hence exactly one call.
  harness.engine().RunFrame(0.3);
  ASSERT_EQ(log->calls.size(), 1u);
  EXPECT_EQ(log->calls[0], "Hit(true)");
  // Playing on to the end adds EndAttack and must not repeat Hit.
  harness.AdvanceGame(0.5);
  EXPECT_EQ(log->Count("Hit(true)"), 1);
  EXPECT_EQ(log->Count("EndAttack"), 1);
}

TEST_F(AnimatorTest, LoopingEventsFireEveryPassIncludingPassesInsideOneFrame) {
  animator->SetFloat("F_Speed", 1.0f);
  harness.Step();
  // Step sits at 0.25 s in a 0.5 s loop, so one second passes it at 0.25 and 0.75.
  harness.AdvanceGame(1.0);  // two passes of the 0.5 s run
  EXPECT_EQ(log->Count("Step"), 2);
  // From just over 1.0 s this frame runs to just over 1.3 s and crosses the moment at 1.25 once,
  // giving the third call.
  harness.engine().RunFrame(0.3);  // a stall covering 0.3 s holds at most one more moment
  EXPECT_EQ(log->Count("Step"), 3);
}

TEST_F(AnimatorTest, NoEventsAndNoMotionWhileGameTimeStands) {
  animator->SetTrigger("T_Attack");
  harness.Step();
  // At scale 0 real time goes on while game time stands. The two real seconds would otherwise
  // carry the 0.6 s attack past its end.
  harness.clock().SetTimeScale(0.0);
  harness.AdvanceReal(2.0);
  EXPECT_TRUE(log->calls.empty());
  EXPECT_TRUE(animator->IsInState("Attack"));
  harness.clock().SetTimeScale(1.0);
  // The attack picks up where it stood and finishes, with its end event delivered once.
  harness.AdvanceGame(0.7);
  EXPECT_EQ(log->Count("EndAttack"), 1);
}

TEST_F(AnimatorTest, AnEventWithoutReceiverIsReportedOnceAndPlayGoesOn) {
  log->SetEnabled(false);  // a disabled receiver hears nothing
  engine::platform::LogCapture capture;
  animator->SetTrigger("T_Attack");
  harness.AdvanceGame(0.7);
  // The second attack passes Hit again, so the count of one below shows that the report is not
  // repeated on each play.
  animator->SetTrigger("T_Attack");
  harness.AdvanceGame(0.7);
  EXPECT_EQ(capture.Count("Lỗi AnimationEvent:'Hit' of clip 'Attack' has no receiver"), 1);
  EXPECT_TRUE(log->calls.empty());
  // The way back to Idle depends on the clip's exit time and not on anyone hearing EndAttack.
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, AnEventHandlerMayPlayAnotherStateWithoutLosingLaterEvents) {
  std::vector<std::string> order;
  // Setting B_Win inside the handler changes a parameter while the animator is still delivering
  // events, the case this test is about.
  animator->SetEventHandler("Hit", [&](const AnimEvent&) {
    order.push_back("hit");
    animator->SetBool("B_Win", true);
  });
  animator->SetTrigger("T_Attack");
  // Stops after Hit at 0.3 s and before the clip's end at 0.6 s.
  harness.AdvanceGame(0.4);
  ASSERT_EQ(order.size(), 1u);
  EXPECT_TRUE(log->calls.empty());  // the handler answered the event
  harness.Step();
  // Win is reached through the "*" transition on B_Win, whose duration of 0 leaves no fade to wait
  // for.
  EXPECT_TRUE(animator->IsInState("Win"));
}

TEST_F(AnimatorTest, PlayByNameAndUpperLayerOverridesOnlyItsBones) {
  // Layer 0 at normalised time 0.5 is 0.3 s into the 0.6 s clip, where the body's lunge peaks at z
  // = 1.
  EXPECT_TRUE(animator->Play("Attack", 0, 0.5f));
  // Speed 0 holds that moment, so the step applies the pose without moving past the peak.
  animator->speed = 0.0f;
  harness.Step();
  EXPECT_NEAR(body->localPosition().z, 1.0f, 0.05f);

  engine::platform::LogCapture capture;
  EXPECT_FALSE(animator->Play("NoSuchState"));
  EXPECT_TRUE(capture.Contains("Lỗi Animator:Play: no state 'NoSuchState'"));

  // The Arms layer starts at weight 0 and has no effect until raised. At full weight its Wave clip
  // turns the arm 90 degrees about z, and having no Body track it leaves the lunge alone.
  animator->SetLayerWeight(1, 1.0f);
  harness.Step();
  animator->speed = 1.0f;
  EXPECT_NEAR(glm::degrees(glm::roll(arm->localRotation())), 90.0f, 0.5f);
  EXPECT_GT(body->localPosition().z, 0.5f);  // the base layer still moves the body
}

// Each document is well-formed JSON with one mistake in its content. Loading must give no
// controller and log the path of the faulty field, such as an event at t = 2 in a clip of length 1
// reported as clips[0].events[0].t.
TEST(AnimatorJson, MalformedControllersNameTheField) {
  struct Case {
    const char* doc;
    const char* field;
  };
  const Case cases[] = {
      {R"({"layers": []})", "document: missing \"clips\""},
      {R"({"clips": [{"name": "A"}], "layers": [{"states": [{"name": "S"}]}]})", "clips[0]: missing \"length\""},
      {R"({"clips": [{"name": "A", "length": 1, "tracks": {"B": [{"t": 0, "rot": [1, 2]}]}}], "layers": []})",
       "clips[0].tracks.B[0].rot: expected 3 numbers"},
      {R"({"clips": [{"name": "A", "length": 1, "events": [{"t": 2, "function": "F"}]}], "layers": []})",
       "clips[0].events[0].t: outside the clip"},
      {R"({"clips": [], "layers": [{"states": [{"name": "S", "clip": "Nope"}]}]})",
       "layers[0].states[0].clip: unknown clip"},
      {R"({"params": [{"name": "P", "kind": "float"}], "clips": [],
           "layers": [{"states": [{"name": "S"}], "transitions": [{"from": "S", "to": "S", "when": ["P"]}]}]})",
       "layers[0].transitions[0].when[0]: 'P' needs a comparison"},
      {R"({"clips": [], "layers": [{"states": [{"name": "S"}], "transitions": [{"from": "S", "to": "X", "exit": 1}]}]})",
       "layers[0].transitions[0].to: unknown state 'X'"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps a message from an earlier document from satisfying a later
    // check.
    engine::platform::LogCapture capture;
    EXPECT_FALSE(engine::anim::ControllerFromJson(Json::parse(c.doc), "doc.json").has_value()) << c.doc;
    EXPECT_TRUE(capture.Contains(std::string("Lỗi LoadAnimator:doc.json: ") + c.field)) << c.doc;
  }
}

}  // namespace

namespace {

// The fixture creates its system before the scene; here the animator has already lived through a
// frame when the system is built, so the system has to pick up animators that exist by then.
TEST(AnimationSystemTest, AnimatorsEnabledBeforeTheSystemExistedArePlayed) {
  engine::runtime::Harness harness;
  Animator* animator = nullptr;
  harness.LoadScene("late", [&](engine::core::World& world) {
    Object& root = world.CreateObject("Model");
    world.CreateObject("Arm", &root);
    animator = &root.AddComponent<Animator>(TestController());
  });
  harness.Step();
  // Declared after the harness, so it is destroyed before the engine it was built on.
  AnimationSystem system(harness.engine());
  animator->SetFloat("F_Speed", 1.0f);
  harness.Step();
  // Reaching Run shows that the late system evaluates this animator's transitions.
  EXPECT_TRUE(animator->IsInState("Run"));
}

}  // namespace
