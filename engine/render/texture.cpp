/*
 * Holds images as rows of four-byte texels in memory, either filled at once or left as a size, a
 * fill colour and a callback. Reading or writing texels goes through Paint, which runs the pending
 * callback the first time and then returns early. Copying paints the source first, while asking
 * for the size or setting the sampling flags paints nothing. Texel writes leave the version alone,
 * so the writer calls Changed afterwards.
 */
#include "engine/render/texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/platform/log.h"

namespace engine::render {

namespace {
// Rounds to the nearest step, so 0.5 gives 127.5 and then 128; clamping first keeps values outside
// 0 to 1 from wrapping in the byte.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

struct Texture::Painter {
  std::once_flag once;
  std::atomic<bool> done{false};
  glm::vec4 fill;
  std::function<void(Texture&)> paint;
};

namespace {
// The picture being painted on this thread: its own reads and writes while painting go straight
// to its pixels.
thread_local const Texture* tPainting = nullptr;
}  // namespace

std::shared_ptr<Texture> Texture::Painted(int width, int height, const glm::vec4& fill,
                                          std::function<void(Texture&)> paint) {
  auto tex = std::make_shared<Texture>();
  tex->width_ = std::max(width, 0);
  tex->height_ = std::max(height, 0);
  // Not even the pixels are made until they are read.
  tex->painter_ = std::make_shared<Painter>();
  tex->painter_->fill = fill;
  tex->painter_->paint = std::move(paint);
  return tex;
}

void Texture::Paint() const {
  Painter* p = painter_.get();
  // The callback's own SetPixel calls come back here, and entering call_once again on the same
  // flag would deadlock. The acquire load pairs with the release store below, so a thread that
  // sees done also sees the finished pixels.
  if (p == nullptr || tPainting == this || p->done.load(std::memory_order_acquire)) return;
  std::call_once(p->once, [this, p] {
    auto& self = const_cast<Texture&>(*this);
    self.Fill(p->fill);
    tPainting = this;
    if (p->paint) p->paint(self);
    tPainting = nullptr;
    // Frees whatever the callback captured, since it cannot run again.
    p->paint = nullptr;
    p->done.store(true, std::memory_order_release);
  });
}

bool Texture::painted() const { return painter_ == nullptr || painter_->done.load(std::memory_order_acquire); }

Texture::Texture(const Texture& other) { *this = other; }

Texture& Texture::operator=(const Texture& other) {
  if (this == &other) return *this;
  // Must come before pixels_ is copied, or the copy would take an empty buffer and, having no
  // painter, never fill it.
  other.Paint();
  painter_ = nullptr;
  gpu = other.gpu;
  width_ = other.width_;
  height_ = other.height_;
  pixels_ = other.pixels_;
  version_ = other.version_ + 1;
  repeat = other.repeat;
  smooth = other.smooth;
  mipmaps = other.mipmaps;
  return *this;
}

Texture::~Texture() = default;

Texture::Texture(int width, int height, const glm::vec4& fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  Fill(fill);
}

void Texture::Fill(const glm::vec4& fill) {
  // Widened before multiplying, so large sizes do not overflow int; a zero side leaves the buffer
  // empty and the loop idle.
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  // The fill is converted once (the font atlas alone is a million pixels).
  const std::uint8_t texel[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy(texel, texel + 4, &pixels_[i]);
}

void Texture::SetPixel(int x, int y, const glm::vec4& c) {
  Paint();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Four bytes a texel, row by row: at width 4, texel (1, 2) starts at (2 * 4 + 1) * 4 = 36.
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

glm::vec4 Texture::Pixel(int x, int y) const {
  Paint();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0.0f);
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
  int w = 0;
  int h = 0;
  int channels = 0;
  // The last argument asks for four channels whatever the file stores, which the size computed for
  // the copy below relies on.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (data == nullptr) {
    platform::log::Failure("LoadTexture", path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable"));
    return nullptr;
  }
  auto tex = std::make_shared<Texture>();
  tex->width_ = w;
  tex->height_ = h;
  tex->pixels_.assign(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  return tex;
}

std::shared_ptr<Texture> Texture::Solid(const glm::vec4& color) { return std::make_shared<Texture>(1, 1, color); }

std::shared_ptr<Texture> Texture::Checker(int size, int cells, const glm::vec4& a, const glm::vec4& b) {
  size = std::max(size, 1);
  cells = std::clamp(cells, 1, size);
  // Painted when first read, as the other pictures drawn in code: a scene that lays a chequer
  // floor pays nothing for it until it is drawn.
  auto tex = Painted(size, size, a, [size, cells, b](Texture& t) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // Integer division picks the cell: with size 8 and 2 cells, (5, 1) is in column 1, row 0,
        // an odd sum, so it gets b. Even sums keep the fill, a.
        if (((x * cells / size) + (y * cells / size)) % 2 == 1) t.SetPixel(x, y, b);
      }
    }
  });
  tex->smooth = false;
  return tex;
}

std::shared_ptr<Texture> Texture::SoftCircle(int size, float hardness) {
  size = std::max(size, 2);
  // Kept below 1 because the falloff divides by 1 - hardness.
  hardness = std::clamp(hardness, 0.0f, 0.99f);
  auto tex = std::make_shared<Texture>(size, size, glm::vec4(1, 1, 1, 0));
  const float c = 0.5f * static_cast<float>(size - 1);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (c + 0.5f);
      // With hardness 0.5, a distance of 0.75 gives 1 - 0.25 / 0.5 = 0.5.
      float a = d >= 1.0f ? 0.0f : (d <= hardness ? 1.0f : 1.0f - (d - hardness) / (1.0f - hardness));
      a = a * a * (3.0f - 2.0f * a);  // smooth falloff
      tex->SetPixel(x, y, {1, 1, 1, a});
    }
  }
  // Clamped, so filtering at one edge does not blend in texels from the opposite one.
  tex->repeat = false;
  return tex;
}

}  // namespace engine::render
