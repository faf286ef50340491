#pragma once
// One pellet of the arena. Free, it lies in the map's free list in the base colour; a living
// character that runs over it adopts it (it takes the owner's colour and trails behind it in
// the chain). Anybody else who touches an owned pellet is eliminated, unless still protected
// after a revive; the owner's own pellets never harm it.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/time/routine.h"

namespace engine::render {
class MeshRenderer;
}
namespace engine::physics {
class Collider;
}

namespace game {

class Character;
class Slither_Map;

class Slither_Food : public engine::core::Component {
 public:
  // Seconds of real time a collected pellet flies before it sits exactly on the chain.
  static constexpr float kFlySeconds = 1.0f;

  int id = 0;
  engine::core::Handle<engine::render::MeshRenderer> mesh;
  engine::core::Handle<engine::physics::Collider> myCollider;
  engine::core::Handle<Character> myChar;
  bool isMoveFollowChar = false;
  // The map whose free list holds this pellet while it has no owner.
  engine::core::Handle<Slither_Map> map;

  void ConnectToChar(Character& character);
  void DisconnectToChar();
  void Paint(const glm::vec4& color);
  // "Food (id)" while free.
  void NameFree();

 protected:
  void OnTriggerEnter(engine::core::Component& other) override;

 private:
  engine::time::Routine CountTime(int epoch);
  // A release before the flight is over must not let the old flight's end snap the pellet later.
  int epoch_ = 0;
};

}  // namespace game
