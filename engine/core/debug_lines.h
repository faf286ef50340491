#pragma once
// Lines that systems (physics colliders, navigation meshes) ask to have drawn for debugging; the
// renderer draws them in the 3D pass and clears the list every frame. Nothing is collected while
// it is switched off, so it costs nothing in a normal run.
#include <glm/glm.hpp>
#include <vector>

namespace engine::core {

class DebugLines {
 public:
  struct Line {
    glm::vec3 from;
    glm::vec3 to;
    glm::vec4 color;
  };

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  void Toggle() { enabled_ = !enabled_; }

  void Add(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color) {
    if (enabled_) lines_.push_back({from, to, color});
  }
  const std::vector<Line>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  bool enabled_ = false;
  std::vector<Line> lines_;
};

}  // namespace engine::core
