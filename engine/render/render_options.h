#pragma once
// The window and screenshot flags of the executable.
#include <string>

#include "engine/runtime/options.h"

namespace engine::render {

struct RenderOptions {
  int width = 540;
  int height = 960;
  std::string screenshot;  // empty: none
  double screenshotAt = 0.0;
  bool quitAfterScreenshot = false;
};

// "540x960" (also with 'X'); both sides 1..16384.
bool ParseWindowSize(const std::string& text, int& width, int& height);
void AddRenderOptions(runtime::Options& options, RenderOptions& values);

}  // namespace engine::render
