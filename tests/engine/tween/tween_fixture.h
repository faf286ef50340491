#pragma once
// A headless engine with a tween system and one scene object to animate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/runtime/harness.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

namespace tween_test {

class TweenFixture : public ::testing::Test {
 protected:
  TweenFixture() : tweens(h.engine()) {
    h.LoadScene("tweens", [this](engine::core::World& w) { target = &w.CreateObject("target"); });
  }

  engine::runtime::Harness h;
  engine::tween::TweenSystem tweens;
  engine::core::Object* target = nullptr;
  std::vector<std::string> journal;
};

}  // namespace tween_test
