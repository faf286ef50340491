/*
 * Lookups and the final linking step for controller data. The Find functions search linearly and
 * return the first match or -1. Link must run before clips are sampled, since it sets the bone
 * indices and puts keys and events in time order.
 */
#include "engine/anim/controller.h"

#include <algorithm>

namespace engine::anim {

// An empty state still gets a pass of one second, so its length is never zero.
float State::Length(const std::vector<Clip>& clips) const {
  const int c = blend.empty() ? clip : blend.front().clip;
  if (c < 0 || static_cast<std::size_t>(c) >= clips.size()) return 1.0f;
  return std::max(clips[c].length, 1e-4f);
}

bool State::Loops(const std::vector<Clip>& clips) const {
  const int c = blend.empty() ? clip : blend.front().clip;
  if (c < 0 || static_cast<std::size_t>(c) >= clips.size()) return true;
  return clips[c].loop;
}

int Layer::FindState(std::int32_t id) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindParam(std::int32_t id) const {
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (params[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindClip(const std::string& clipName) const {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == clipName) return static_cast<int>(i);
  }
  return -1;
}

void AnimatorController::Link() {
  for (Clip& clip : clips) {
    for (BoneTrack& track : clip.tracks) {
      auto it = std::find(bones.begin(), bones.end(), track.bone);
      if (it == bones.end()) {
        bones.push_back(track.bone);
        // push_back may reallocate and invalidate the iterator, so it is taken again.
        it = bones.end() - 1;
      }
      track.boneIndex = static_cast<int>(it - bones.begin());
      std::sort(track.keys.begin(), track.keys.end(),
                [](const BoneKey& a, const BoneKey& b) { return a.time < b.time; });
    }
    // Stable, so events at the same moment keep their authored order.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
}

}  // namespace engine::anim
