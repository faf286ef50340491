/*
 * Builds small WAV images byte by byte and checks what the reader makes of them. `Wav` writes a
 * fixed 44-byte header followed by the sample data, so tests can damage a file by patching known
 * offsets. Most cases go straight to ParseWav, while one travels through a temporary file and
 * LoadWav. Failures must return an empty clip and log the name the caller passed in.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/clip.h"
#include "engine/platform/log.h"

namespace engine::audio {
namespace {

// A WAV file in memory: `format` 1 = PCM, 3 = float.
std::vector<std::uint8_t> Wav(int format, int channels, int rate, int bits, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> b;
  // Shifting out the low byte first gives WAV's little-endian order whatever the host's own order
  // is.
  auto put32 = [&b](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&b](std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF length leaves out its own 8-byte header: "WAVE", the fmt header and body, the data
  // header, then the samples. With 4 data bytes it is 40 in a 48-byte file.
  put32(static_cast<std::uint32_t>(4 + 8 + 16 + 8 + data.size()));
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(static_cast<std::uint16_t>(format));
  put16(static_cast<std::uint16_t>(channels));
  put32(static_cast<std::uint32_t>(rate));
  put32(static_cast<std::uint32_t>(rate * channels * bits / 8));
  put16(static_cast<std::uint16_t>(channels * bits / 8));
  put16(static_cast<std::uint16_t>(bits));
  tag("data");
  put32(static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(WavTest, ReadsEachSampleFormat) {
  float f = -0.25f;
  std::vector<std::uint8_t> floatBytes(4);
  std::memcpy(floatBytes.data(), &f, 4);
  struct Case {
    int format, bits;
    std::vector<std::uint8_t> data;
    float expected;
  };
  // 8-bit samples are unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5. The wider
  // integers are signed and low byte first: 0xC000 is -16384, and divided by 32768 that is -0.5.
  const Case cases[] = {
      {1, 8, {192}, 0.5f},
      {1, 16, {0x00, 0xC0}, -0.5f},
      {1, 24, {0x00, 0x00, 0x40}, 0.5f},
      {1, 32, {0x00, 0x00, 0x00, 0xC0}, -0.5f},
      {3, 32, floatBytes, -0.25f},
  };
  for (const Case& c : cases) {
    const ClipPtr clip = ParseWav(Wav(c.format, 1, 22050, c.bits, c.data), "case");
    ASSERT_TRUE(clip) << c.bits << " bit";
    EXPECT_EQ(clip->sampleRate, 22050);
    ASSERT_EQ(clip->frames(), 1u);
    EXPECT_NEAR(clip->samples[0], c.expected, 1e-4) << c.bits << " bit";
  }
}

TEST(WavTest, StereoFramesAndFileOnDisk) {
  const auto path = std::filesystem::temp_directory_path() / "pocket_wav_test.wav";
  const auto bytes = Wav(1, 2, 48000, 16, {0x00, 0x40, 0x00, 0xC0, 0x00, 0x20, 0x00, 0xE0});
  // The temporary stream closes at the end of this statement, so the bytes are on disk before
  // LoadWav opens the file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const ClipPtr clip = LoadWav(path.string());
  // Removed before the assertions, so a failing one leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels, 2);
  EXPECT_EQ(clip->frames(), 2u);
  // Samples are interleaved: index 1 is the right channel of the first frame, 0xC000. Stored
  // channel by channel, it would be 0.25.
  EXPECT_NEAR(clip->samples[1], -0.5f, 1e-4);
}

TEST(WavTest, DamagedFilesFailWithTheirNameLogged) {
  platform::LogCapture log;
  auto good = Wav(1, 1, 8000, 16, {0, 0, 0, 0});
  auto truncatedFmt = good;
  // Cuts the file 10 bytes into the 16-byte fmt body, which starts at offset 20.
  truncatedFmt.resize(30);
  auto hugeChunk = good;
  hugeChunk[16] = 0xFF;  // fmt chunk length past the end
  hugeChunk[17] = 0xFF;
  auto sixChannels = Wav(1, 6, 8000, 16, {0, 0});
  auto adpcm = Wav(2, 1, 8000, 4, {0, 0});
  const std::vector<std::vector<std::uint8_t>> bad = {{}, {'R', 'I', 'F', 'F'}, truncatedFmt, hugeChunk, sixChannels, adpcm};
  for (std::size_t i = 0; i < bad.size(); ++i) {
    EXPECT_FALSE(ParseWav(bad[i], "bad" + std::to_string(i))) << i;
    // The index in each name ties a message to its own input, so one logged failure cannot stand
    // in for another.
    EXPECT_TRUE(log.Contains("Lỗi LoadWav:bad" + std::to_string(i))) << i;
  }
  EXPECT_FALSE(LoadWav("/no/such/file.wav"));
  EXPECT_TRUE(log.Contains("Lỗi LoadWav:/no/such/file.wav"));
}

TEST(WavTest, UnpatchedDataLengthTakesWhatIsThere) {
  // Unlike an overlong fmt chunk, an overlong data chunk is accepted and cut to the bytes present:
  // 4 bytes of 16-bit mono make 2 frames.
  auto bytes = Wav(1, 1, 8000, 16, {0x00, 0x40, 0x00, 0x40});
  // Streaming writers leave 0xFFFFFFFF in the data length.
  for (int i = 40; i < 44; ++i) bytes[static_cast<std::size_t>(i)] = 0xFF;
  const ClipPtr clip = ParseWav(bytes, "stream");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frames(), 2u);
}

}  // namespace
}  // namespace engine::audio
