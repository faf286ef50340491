#pragma once
// Clips: keyframed bone poses over time, and the events that fire at set moments of a pass.
//
// A clip never stores absolute transforms. Each key holds a delta from the bone's rest pose (an
// offset added to the rest position, a rotation applied after the rest rotation, a scale that
// multiplies the rest scale), so one clip plays on any rig with the same bone names whatever
// its proportions, and a bone no clip mentions simply keeps its rest pose.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace engine::anim {

// The delta of one bone from its rest pose.
struct BonePose {
  glm::vec3 offset{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};

  static BonePose Lerp(const BonePose& a, const BonePose& b, float t);
};

// A whole skeleton's deltas, indexed like the controller's bone list. `mask[i]` says whether the
// pose animates bone i (layers above the base only override the bones they animate).
struct Pose {
  std::vector<BonePose> bones;
  std::vector<std::uint8_t> mask;

  void Reset(std::size_t boneCount);
  // this = lerp(this, other, t) on every bone; the mask becomes the union.
  void BlendTowards(const Pose& other, float t);
};

struct BoneKey {
  float time = 0.0f;
  BonePose pose;
};

struct BoneTrack {
  std::string bone;
  int boneIndex = -1;         // into the controller's bone list, set when the controller is built
  std::vector<BoneKey> keys;  // sorted by time
};

enum class Interpolation { Linear, Smooth };

// An event at a set moment of a clip: the name of the operation to call and its argument.
struct ClipEvent {
  float time = 0.0f;
  std::string function;
  bool boolParameter = false;
  float floatParameter = 0.0f;
  int intParameter = 0;
  std::string stringParameter;
};

struct Clip {
  std::string name;
  float length = 1.0f;  // seconds; never below a small minimum
  bool loop = false;
  Interpolation interpolation = Interpolation::Smooth;
  std::vector<BoneTrack> tracks;
  std::vector<ClipEvent> events;  // sorted by time

  // Writes the clip's pose at `time` (seconds, wrapped for looping clips, clamped otherwise)
  // into the bones its tracks name; other bones are left as they are.
  void Sample(float time, Pose& out) const;
  // Clip time (within one pass) of an unbounded playing time.
  float LocalTime(double playTime) const;
};

}  // namespace engine::anim
