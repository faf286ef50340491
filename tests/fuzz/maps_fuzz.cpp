// The minigames' map files as designers edit them: the first byte picks the kind (a race course
// or a brawl floor), the rest is the file. Whatever it holds, the loader yields a map or names
// the problem in the log, and never crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/minigames/platform_push/platform_push_floors.h"
#include "game/minigames/wacky_run/wacky_run_course.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz_support::QuietLogs(), true);
  (void)quiet;
  if (size == 0) return 0;
  const bool course = data[0] % 2 == 0;
  const auto path = fuzz_support::ScratchDir() / (course ? "WackyRun_r0_m0.json" : "PlatformPush_r0_m0.json");
  fuzz_support::WriteFile(path, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  if (course) {
    (void)game::LoadWackyRunCourse(path.string());
  } else {
    (void)game::platform_push::LoadFloor(path.string());
  }
  return 0;
}
