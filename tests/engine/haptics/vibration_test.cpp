/*
 * Checks that a vibration requested without a device is still counted, logs one line per request
 * and does not show up as an error.
 */
#include <gtest/gtest.h>

#include "engine/haptics/vibration.h"
#include "engine/platform/log.h"

namespace engine::haptics {
namespace {

TEST(VibrationTest, WithoutADeviceAVibrationIsOnlyALogLine) {
  platform::LogCapture log;
  Vibration v(false);
  EXPECT_FALSE(v.hasDevice());
  v.Vibrate();
  v.Vibrate();
  EXPECT_EQ(v.count(), 2);
  EXPECT_EQ(log.Count("vibrate: no haptic device"), 2);
  EXPECT_FALSE(log.Contains("Lỗi")) << "no device is not a failure";
}

}  // namespace
}  // namespace engine::haptics
