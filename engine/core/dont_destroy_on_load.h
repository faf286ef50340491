#pragma once
// Keeps its object, with everything under it, through every later scene load.
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine::core {

class DontDestroyOnLoad final : public Component {
 protected:
  void OnCreate() override { world().MarkPersistent(object()); }
};

}  // namespace engine::core
