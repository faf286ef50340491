#pragma once
// The win ladder as a row of steps: one circle per win needed, the last one a gift. It is laid
// out once from the save record when built and coloured once, after which it only shows.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/core/progression.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

struct GameSave;

// One step of the ladder.
class LevelProgress_Node : public engine::core::Component {
 public:
  engine::core::Handle<engine::ui::Text> txtLevel;
  engine::core::Handle<engine::ui::Image> node;
  engine::core::Handle<engine::ui::Image> line;
  engine::core::Handle<engine::core::Object> arrowUp;
  engine::core::Handle<engine::core::Object> gift;
  glm::vec4 colorBlank{0.82f, 0.84f, 0.88f, 1.0f};
  glm::vec4 colorDone{0.30f, 0.78f, 0.31f, 1.0f};
  glm::vec4 colorFail{0.94f, 0.30f, 0.30f, 1.0f};
};

class LevelProgressBar : public engine::core::Component {
 public:
  // Steps a bar can show; a longer ladder is clamped to this by the ladder rule.
  static constexpr int kMaxNodes = 8;

  std::vector<engine::core::Handle<LevelProgress_Node>> nodes;
  bool isLoaded = false;
  glm::vec4 colorLine{1.0f};
  float widthPerNode = 115.2f;

  // Shows steps 1..amountNode (numbered, the last a gift) and hides the rest. Lays the shown
  // steps out centred on the bar.
  void Build(int amountNode);
  // Builds from the running save record and remote ladder values (defaults when absent).
  void BuildFromSave();
  // Colours the bar once for the record's ladder position: -1 on the home screen, 0 after a
  // lost match, 1 after a won one. Later calls change nothing.
  void RefreshLevelProgressBar(int stateWin);
  // The same against an explicit ladder position, for screens that hold their own record.
  void RefreshLevelProgressBar(int stateWin, int level);

  int amountNode() const { return amountNode_; }

 private:
  int amountNode_ = 0;
};

// The ladder length the running game uses: the record's completed ladders and the remote
// values (built-in defaults without the remote settings).
int CurrentAmountNode();

// A ladder bar under `parent` (centred on it, `width` wide), built from the save record. The
// caller colours it with RefreshLevelProgressBar when it knows why it is shown.
LevelProgressBar& BuildLevelProgressBar(engine::core::Object& parent, float width = 960.0f);

}  // namespace game
