#pragma once
// The hall itself as the match sees it: the walkable rectangle the bots pick their run targets
// in, the door the bosses come through (a double door, or a sliding one in the reskinned hall)
// and the wall that closes the doorway once they are in.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace game {

class GhostChaser_Map : public engine::core::Component {
 public:
  engine::core::Handle<engine::core::Object> zoneNavMesh;
  engine::core::Handle<engine::core::Object> door;
  engine::core::Handle<engine::core::Object> door_L, door_R;
  bool isDoor_reskin = false;
  engine::core::Handle<engine::core::Object> borderUp;
  float PosOpen = 3.2f, PosClose = 0.0f;
  float timeOpenClose = 0.7f;
  float AngleOpen = 60.0f;
  float timeOpen = 0.5f;
  float timeClose = 1.5f;
  engine::tween::Ease openType = engine::tween::Ease::Linear;

  void OpenDoor(std::function<void()> OnComplete = nullptr);
  void CloseDoor(std::function<void()> OnComplete = nullptr);
};

}  // namespace game
