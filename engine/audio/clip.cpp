/*
 * Turns WAV bytes into a shared clip of interleaved floats from -1 to 1. LoadWav reads the whole
 * file and hands it to ParseWav, which walks the chunks to find the format and the sample data,
 * checks that the format is one it can convert, and only then builds the clip. Until that last
 * step the data pointer looks into the caller's bytes.
 */
#include "engine/audio/clip.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/platform/log.h"

namespace engine::audio {

namespace {

// Little-endian. The top byte is made unsigned before its shift, because 0x80 or more moved up by
// 24 does not fit a signed int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

ClipPtr Fail(const std::string& name, const std::string& why) {
  platform::log::Failure("LoadWav", name + ": " + why);
  return nullptr;
}

}  // namespace

ClipPtr ParseWav(const std::vector<std::uint8_t>& b, const std::string& name) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    return Fail(name, "not a RIFF/WAVE file");
  }
  int format = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  // Walk the chunks; every length is checked against what is left, so a damaged file fails
  // cleanly instead of reading past its end.
  std::size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const std::uint32_t size = U32(&b[pos + 4]);
    const std::size_t body = pos + 8;
    // The loop condition keeps body within the buffer, so this subtraction cannot wrap, while body
    // + size could where size_t has 32 bits.
    if (size > b.size() - body) {
      if (std::memcmp(&b[pos], "data", 4) == 0) {
        // A writer that never patched the length: take what is there.
        data = &b[body];
        dataSize = b.size() - body;
        break;
      }
      return Fail(name, "truncated chunk");
    }
    if (std::memcmp(&b[pos], "fmt ", 4) == 0) {
      // The fields read below reach byte 16: the bit depth is two bytes at offset 14.
      if (size < 16) return Fail(name, "short format chunk");
      format = U16(&b[body]);
      channels = U16(&b[body + 2]);
      rate = static_cast<int>(U32(&b[body + 4]));
      bits = U16(&b[body + 14]);
      if (format == 0xFFFE && size >= 26) format = U16(&b[body + 24]);  // extensible: the sub-format
    } else if (std::memcmp(&b[pos], "data", 4) == 0) {
      data = &b[body];
      dataSize = size;
    }
    // Chunks are padded to an even length and the pad byte is not counted in size, so a 5-byte
    // body moves on by 6.
    pos = body + size + (size & 1);
  }
  if (format == 0) return Fail(name, "no format chunk");
  if (data == nullptr) return Fail(name, "no data chunk");
  if (channels < 1 || channels > 2) return Fail(name, "only mono and stereo are supported");
  if (rate < 1000 || rate > 384000) return Fail(name, "unsupported sample rate");
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == 3 && bits == 32;
  if (!pcm && !flt) return Fail(name, "unsupported sample format");

  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = rate;
  clip->channels = channels;
  const std::size_t bytes = static_cast<std::size_t>(bits / 8);
  // Drops an incomplete last frame: 11 bytes of 16-bit stereo hold 5 whole samples, so 2 frames,
  // and count is 4.
  const std::size_t count = dataSize / bytes / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
  clip->samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = data + i * bytes;
    float v = 0.0f;
    if (flt) {
      std::memcpy(&v, p, 4);
      // Both comparisons in the clamp below are false for NaN, so it would pass through into the
      // mix.
      if (!(v == v)) v = 0.0f;  // NaN
    } else if (bits == 8) {
      // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 192 gives 0.5.
      v = (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    } else if (bits == 16) {
      v = static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f;
    } else if (bits == 24) {
      // The three bytes fill the top of the word, so shifting down by 8 carries the sign: FF FF FF
      // becomes -1.
      const std::int32_t s = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<std::uint32_t>(p[2]) << 24)) >> 8;
      v = static_cast<float>(s) / 8388608.0f;
    } else {
      v = static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
    }
    clip->samples[i] = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
  }
  return clip;
}

ClipPtr LoadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(path, "cannot open");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseWav(bytes, path);
}

}  // namespace engine::audio
