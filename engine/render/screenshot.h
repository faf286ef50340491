#pragma once
// Pictures of the window as PNG files. Reading the frame back is cheap; encoding a PNG costs
// about ten frames' worth, so it runs on a worker thread and the game goes on meanwhile (inline where there are no threads).
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace engine::render {

class ScreenshotWriter {
 public:
  ScreenshotWriter() = default;
  ~ScreenshotWriter() { Wait(); }
  ScreenshotWriter(const ScreenshotWriter&) = delete;
  ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

  // Starts encoding `rgba` (rows from the top) into `path`; an earlier write finishes first.
  void WriteAsync(std::string path, int width, int height, std::vector<std::uint8_t> rgba);
  // Blocks until the write in progress (if any) is done.
  void Wait();

  // Encodes now. Logs and returns false when the file cannot be written.
  static bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

 private:
  std::thread worker_;
};

}  // namespace engine::render
