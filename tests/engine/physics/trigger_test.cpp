/*
 * Checks when overlapping colliders tell each other that they have met. An EnterLog on an object
 * records the name and the component of what entered it, so the length of the list counts the
 * enters and its order gives their sequence. The tests move, switch off or destroy objects between
 * runs of physics steps and then read the logs of both sides. The last parts compare whole
 * simulations with and without parted layers, and let handlers destroy what has just entered.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using ::testing::ElementsAre;

TEST_F(PhysicsTest, KinematicBodyMovedByTheGameEntersATriggerOncePerPass) {
  Object& gate = Volume("gate", {5, 0, 0});
  Object& runner = Ball("runner", {0, 0, 0}, true);
  auto& mover = runner.AddComponent<Mover>(glm::vec3(0.1f, 0, 0));
  // The runner overlaps the gate for many steps on the way, yet one entry is expected: the event
  // marks the start of an overlap, not its duration.
  h.StepPhysics(100);  // through the gate and out at x = 10
  EXPECT_THAT(Log(gate).names, ElementsAre("runner"));
  EXPECT_THAT(Log(runner).names, ElementsAre("gate"));
  // The handler is given the collider that entered, not the Rigidbody or the object.
  EXPECT_EQ(Log(gate).others[0], runner.GetComponent<SphereCollider>());
  // Leaving and coming back is a new overlap. The earlier entry stays in the log, so the name
  // stands there twice.
  mover.delta = {-0.1f, 0, 0};
  h.StepPhysics(100);  // back through it
  EXPECT_THAT(Log(gate).names, ElementsAre("runner", "runner"));
}

TEST_F(PhysicsTest, DynamicBodyFallingThroughAVolumeEntersIt) {
  Floor();
  // Hangs between the ball's start at 8 and the floor, so the ball crosses it under gravity and
  // comes to rest below it.
  Object& zone = Volume("kill zone", {0, 3, 0}, {4, 1, 4});
  Ball("faller", {0, 8, 0}, false);
  h.StepPhysics(120);
  EXPECT_THAT(Log(zone).names, ElementsAre("faller"));
}

TEST_F(PhysicsTest, TriggerEntersTrigger) {
  // An attack volume under a moving character reaches a balloon, a volume of no body.
  Object& attacker = Make("attacker", {0, 0, 0});
  attacker.AddComponent<Rigidbody>().SetKinematic(true);
  attacker.AddComponent<CapsuleCollider>(0.5f, 2.0f);
  // A child of the attacker with no Rigidbody of its own; it moves with the parent's body, which
  // is what lets it meet a volume that has none.
  Object& attack = Make("attack volume", {0, 0, 1}, &attacker);
  attack.AddComponent<SphereCollider>(0.5f, glm::vec3(0.0f), true);
  attack.AddComponent<EnterLog>();
  Object& balloon = Make("balloon", {0, 0, 4});
  balloon.AddComponent<SphereCollider>(0.6f, glm::vec3(0.0f), true);
  balloon.AddComponent<EnterLog>();
  attacker.AddComponent<Mover>(glm::vec3(0, 0, 0.05f));
  // 45 steps of 0.05 move everything by 2.25. The volume's front is then at 1 + 2.25 + 0.5 = 3.75,
  // past the balloon's near side at 4 - 0.6 = 3.4, while the capsule's front is at 2.25 + 0.5 =
  // 2.75.
  h.StepPhysics(45);  // the volume reaches the balloon, the character's body does not
  EXPECT_THAT(Log(balloon).names, ElementsAre("attack volume"));
  EXPECT_THAT(Log(attack).names, ElementsAre("balloon"));
}

TEST_F(PhysicsTest, VolumesOfNoBodyNeverMeet) {
  Object& a = Volume("a", {0, 0, 0});
  Object& b = Volume("b", {0.5f, 0, 0});
  // A solid collider without a body, laid across both volumes: it must not set them off either.
  Object& wall = Make("wall", {0, 0.5f, 0});
  wall.AddComponent<BoxCollider>(glm::vec3(1.0f));
  h.StepPhysics(5);
  EXPECT_TRUE(Log(a).names.empty());
  EXPECT_TRUE(Log(b).names.empty());
  // Empty logs could also mean that a pair was kept and merely not reported; the count shows that
  // none is held.
  EXPECT_EQ(physics.triggerPairCount(), 0u);
}

TEST_F(PhysicsTest, PartsOfOneBodyNeverMeet) {
  Object& c = Ball("character", {0, 0, 0}, true);
  Object& hand = Make("hand", {0.3f, 0, 0}, &c);
  // Overlaps the parent's ball from the start, 0.3 away. Both colliders belong to the parent's
  // body, so the overlap is internal to it.
  hand.AddComponent<SphereCollider>(0.5f, glm::vec3(0.0f), true);
  h.StepPhysics(5);
  EXPECT_TRUE(Log(c).names.empty());
}

// Each way a collider leaves the simulation while overlapping: coming back enters again.
struct Toggle {
  const char* name;
  // Plain function pointers, which lambdas without captures convert to. Both get both objects,
  // though a row uses just one of them, so that a single test body can drive all rows.
  void (*off)(Object& volume, Object& body);
  void (*on)(Object& volume, Object& body);
};

void PrintTo(const Toggle& t, std::ostream* os) { *os << t.name; }

class ReEnter : public PhysicsTest, public ::testing::WithParamInterface<Toggle> {};

// The body is kinematic and has no mover, so the overlap itself does not change; whatever is
// logged after the first enter comes from the switching alone.
TEST_P(ReEnter, AfterSwitchingOffAndOnWhileOverlapping) {
  Object& zone = Volume("zone", {0, 0, 0});
  Object& body = Ball("body", {0.2f, 0, 0}, true);
  h.StepPhysics(3);
  // Stops the test here on failure, as the later counts build on this first entry.
  ASSERT_THAT(Log(zone).names, ElementsAre("body"));
  GetParam().off(zone, body);
  h.StepPhysics(3);
  EXPECT_EQ(Log(zone).names.size(), 1u) << "silent while off";
  GetParam().on(zone, body);
  h.StepPhysics(3);
  EXPECT_THAT(Log(zone).names, ElementsAre("body", "body"));
  // The enter is told to both sides again, whichever of the two was switched.
  EXPECT_EQ(Log(body).names.size(), 2u);
}

// Two ways of leaving, disabling the collider or deactivating its whole object, each tried on the
// volume's side and on the body's side.
INSTANTIATE_TEST_SUITE_P(
    Physics, ReEnter,
    ::testing::Values(Toggle{"VolumeDisabled",
                             [](Object& v, Object&) { v.GetComponent<BoxCollider>()->SetEnabled(false); },
                             [](Object& v, Object&) { v.GetComponent<BoxCollider>()->SetEnabled(true); }},
                      Toggle{"VolumeDeactivated", [](Object& v, Object&) { v.SetActive(false); },
                             [](Object& v, Object&) { v.SetActive(true); }},
                      Toggle{"BodyColliderDisabled",
                             [](Object&, Object& b) { b.GetComponent<SphereCollider>()->SetEnabled(false); },
                             [](Object&, Object& b) { b.GetComponent<SphereCollider>()->SetEnabled(true); }},
                      Toggle{"BodyDeactivated", [](Object&, Object& b) { b.SetActive(false); },
                             [](Object&, Object& b) { b.SetActive(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SwitchedOffVolumesAndInactiveObjectsAreSilent) {
  Object& off = Volume("off", {2, 0, 0});
  off.GetComponent<BoxCollider>()->SetEnabled(false);
  Object& hidden = Volume("hidden", {5, 0, 0});
  hidden.SetActive(false);
  Object& runner = Ball("runner", {0, 0, 0}, true);
  runner.AddComponent<Mover>(glm::vec3(0.1f, 0, 0));
  // 80 steps of 0.1 take the runner to x = 8, through the places of both volumes at 2 and 5.
  h.StepPhysics(80);
  EXPECT_TRUE(Log(off).names.empty());
  EXPECT_TRUE(Log(runner).names.empty());
  // No step follows, so the log still holds just what was heard while the object was inactive.
  hidden.SetActive(true);
  EXPECT_TRUE(Log(hidden).names.empty());
}

TEST_F(PhysicsTest, LayersThatDoNotMeetIgnoreEachOther) {
  // Layer 1 holds the ghost, layer 2 the floor and the zone. One parted pair of layers thus has to
  // stop both a solid contact and a trigger.
  physics.SetLayersCollide(1, 2, false);
  Object& floor = Floor();
  floor.GetComponent<BoxCollider>()->SetLayer(2);
  Object& zone = Volume("zone", {0, 3, 0});
  zone.GetComponent<BoxCollider>()->SetLayer(2);
  Object& ghost = Ball("ghost", {0, 6, 0}, false);
  ghost.GetComponent<SphereCollider>()->SetLayer(1);
  h.StepPhysics(100);
  EXPECT_LT(ghost.position().y, -5.0f) << "fell through the floor of a layer it does not meet";
  EXPECT_TRUE(Log(zone).names.empty());
}

// Parting two layers spares Bullet the pairs between them and changes nothing else: bodies on
// the other layers end bit for bit where they end with every layer meeting, however many pairs
// between the parted layers come and go among theirs (blocks crawling through volumes here).
TEST(PhysicsLayers, PartingLayersLeavesEveryOtherBodyExactlyWhereItWouldBe) {
  struct Pose {
    glm::vec3 p;
    glm::quat q;
    // Compared exactly, without a tolerance: a different order of contacts in the solver may shift
    // a pose by very little, and that is the very thing looked for.
    bool operator==(const Pose& o) const { return p == o.p && q == o.q; }
  };
  // Builds the whole scene in a world of its own, runs it and returns the final poses. Two calls
  // share no state and differ in `part` alone, so a difference in the result can have no other
  // cause.
  auto play = [](bool part) {
    engine::runtime::Harness h;
    PhysicsWorld physics{h.engine()};
    if (part) physics.SetLayersCollide(1, 2, false);
    auto make = [&](const char* name, glm::vec3 pos) -> Object& {
      Object& o = h.world().CreateObject(name);
      o.SetPosition(pos);
      return o;
    };
    // Nine tiles, 2 wide and 2 apart, form one floor from x = -9 to 9 with its top at y = 0. The
    // seams give the tumblers many separate contacts.
    for (int x = -4; x <= 4; ++x) make("tile", {x * 2.0f, -0.5f, 0}).AddComponent<BoxCollider>(glm::vec3(2, 1, 8));
    for (int i = 0; i < 6; ++i) {
      make("volume", {i * 2.5f - 6.0f, 0.5f, 2.0f})
          .AddComponent<BoxCollider>(glm::vec3(1.5f, 2, 1.5f), glm::vec3(0.0f), true)
          .SetLayer(2);
    }
    for (int i = 0; i < 3; ++i) {
      Object& block = make("block", {-8.0f + i * 5.0f, 0.5f, 2.0f});
      block.AddComponent<Rigidbody>().SetKinematic(true);
      // The layers come out as 2, 1, 2, so the middle block is the one parted from the volumes,
      // and from the other blocks.
      block.AddComponent<BoxCollider>(glm::vec3(0.9f)).SetLayer(2 - i % 2);
      // Over 400 steps the outer blocks travel 16 to the right and the middle one 12 to the left,
      // so overlaps begin and end throughout the run.
      block.AddComponent<Mover>(glm::vec3(i % 2 == 0 ? 0.04f : -0.03f, 0, 0));
    }
    std::vector<Object*> tumbling;
    for (int i = 0; i < 10; ++i) {
      // Height, depth, rotation and shape vary with i, so that the bodies land at different times
      // and knock into each other. They are given no layer, which keeps them out of the parted
      // pair.
      Object& o = make("tumbler", {-7.0f + i * 1.5f, 1.0f + i * 0.6f, -2.0f + (i % 4)});
      o.SetEulerAngles({i * 17.0f, i * 29.0f, i * 7.0f});
      if (i % 2 == 0) {
        o.AddComponent<BoxCollider>(glm::vec3(0.8f, 0.5f, 1.1f));
      } else {
        o.AddComponent<SphereCollider>(0.45f);
      }
      // x cycles through -1, 0, 1 and z alternates between -0.5 and 0.5: i = 4 gives (0, 0, -0.5).
      o.AddComponent<Rigidbody>().SetVelocity({(i % 3) - 1.0f, 0, 0.5f * ((i % 2) * 2 - 1)});
      tumbling.push_back(&o);
    }
    h.StepPhysics(400);
    // Copied out by value, as the objects behind the pointers go with the world when the lambda
    // returns.
    std::vector<Pose> out;
    for (Object* o : tumbling) out.push_back({o->position(), o->rotation()});
    return out;
  };
  EXPECT_TRUE(play(false) == play(true));
}

// Switches off and destroys what entered from inside the callback, while the other side of the
// same meeting may still be waiting for its own call.
class DisablesOther : public Component {
 public:
  void OnTriggerEnter(Component& other) override {
    other.SetEnabled(false);
    object().world().Destroy(other.object());
  }
};

class Journal : public Component {
 public:
  // Keeps a reference, so the vector must outlive the component. That is the point of it: the text
  // stays readable after the object that wrote it is destroyed.
  explicit Journal(std::vector<std::string>& out) : out(out) {}
  std::vector<std::string>& out;
  // Writes the hearer first: a ball "a" told of the trap would add "a<trap".
  void OnTriggerEnter(Component& other) override { out.push_back(object().name() + "<" + other.object().name()); }
};

TEST_F(PhysicsTest, HandlersMayDisableAndDestroyWhatEnteredThem) {
  std::vector<std::string> heard;
  Object& trap = Volume("trap", {0, 0, 0});
  trap.AddComponent<DisablesOther>();
  for (const char* name : {"a", "b"}) {
    Object& ball = Make(name, {0.1f, 0, 0});
    ball.AddComponent<Rigidbody>().SetKinematic(true);
    ball.AddComponent<SphereCollider>(0.5f);
    ball.AddComponent<Journal>(heard);
  }
  h.StepPhysics(3);
  // The trap heard both; the balls, switched off by its handler, heard nothing back.
  EXPECT_THAT(Log(trap).names, ElementsAre("a", "b"));
  EXPECT_TRUE(heard.empty());
  // The destruction asked for in the handler has taken place by now, and it took the bodies and
  // the trigger pairs along. The trap has no body, so the count falls to 0.
  EXPECT_EQ(world().FindObject("a"), nullptr);
  EXPECT_EQ(physics.bodyCount(), 0u);
  EXPECT_EQ(physics.triggerPairCount(), 0u);
}

}  // namespace
}  // namespace physics_test
