/*
 * Turns a playing time into bone poses. Sample first wraps or clamps the time, then interpolates
 * each track between the two keys around it and marks the bones it wrote in the mask, which
 * BlendTowards merges when two poses are mixed. Size the output with Pose::Reset beforehand,
 * because tracks whose bone lies outside it are skipped.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>

namespace engine::anim {

BonePose BonePose::Lerp(const BonePose& a, const BonePose& b, float t) {
  BonePose out;
  out.offset = glm::mix(a.offset, b.offset, t);
  out.rotation = glm::slerp(a.rotation, b.rotation, t);
  out.scale = glm::mix(a.scale, b.scale, t);
  return out;
}

void Pose::Reset(std::size_t boneCount) {
  bones.assign(boneCount, BonePose{});
  mask.assign(boneCount, 0);
}

void Pose::BlendTowards(const Pose& other, float t) {
  const std::size_t n = std::min(bones.size(), other.bones.size());
  for (std::size_t i = 0; i < n; ++i) {
    bones[i] = BonePose::Lerp(bones[i], other.bones[i], t);
    mask[i] = static_cast<std::uint8_t>(mask[i] | other.mask[i]);
  }
}

float Clip::LocalTime(double playTime) const {
  const double len = std::max(length, 1e-4f);
  if (loop) {
    // fmod keeps the sign of its first argument, so with a length of 2, 5.0 gives 1.0 but -0.5
    // stays -0.5 until the next line lifts it to 1.5.
    double t = std::fmod(playTime, len);
    if (t < 0.0) t += len;
    return static_cast<float>(t);
  }
  return static_cast<float>(std::clamp(playTime, 0.0, len));
}

namespace {

BonePose SampleTrack(const BoneTrack& track, float t, Interpolation interp) {
  const auto& keys = track.keys;
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().pose;
  if (t >= keys.back().time) return keys.back().pose;
  // Needs keys sorted by time. The two early returns leave t strictly inside the track, so both
  // next and prev exist.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const BoneKey& k) { return v < k.time; });
  auto prev = next - 1;
  const float span = next->time - prev->time;
  float u = span > 1e-6f ? (t - prev->time) / span : 1.0f;
  if (interp == Interpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
  return BonePose::Lerp(prev->pose, next->pose, u);
}

}  // namespace

void Clip::Sample(float time, Pose& out) const {
  const float t = LocalTime(time);
  for (const BoneTrack& track : tracks) {
    if (track.boneIndex < 0 || static_cast<std::size_t>(track.boneIndex) >= out.bones.size()) continue;
    out.bones[track.boneIndex] = SampleTrack(track, t, interpolation);
    out.mask[track.boneIndex] = 1;
  }
}

}  // namespace engine::anim
