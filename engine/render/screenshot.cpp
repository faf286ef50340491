/*
 * Encodes RGBA pictures as PNG files, with at most one worker thread per writer at a time.
 */
#include "engine/render/screenshot.h"

#include <stb/stb_image_write.h>

#include "engine/platform/log.h"
#include "engine/platform/threads.h"

namespace engine::render {

bool ScreenshotWriter::WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  // The cast widens the product before it can overflow an int; 540 x 960 needs 2,073,600 bytes.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    platform::log::Failure("Screenshot", "no picture to write to " + path);
    return false;
  }
  if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
    platform::log::Failure("Screenshot", "cannot write " + path);
    return false;
  }
  platform::log::Infof("screenshot saved to {} ({} x {})", path, width, height);
  return true;
}

void ScreenshotWriter::WriteAsync(std::string path, int width, int height, std::vector<std::uint8_t> rgba) {
  // Assigning over a thread that is still joinable would terminate the program, so the last one is
  // joined first.
  Wait();
  if constexpr (!platform::kHaveThreads) {
    WritePng(path, width, height, rgba);
    return;
  }
  // The worker owns its path and pixels and captures no writer state.
  worker_ = std::thread([path = std::move(path), width, height, pixels = std::move(rgba)] {
    WritePng(path, width, height, pixels);
  });
}

void ScreenshotWriter::Wait() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace engine::render
