#pragma once
// RGBA8 images for materials and the 2D pass: read from PNG files with stb_image, or made in
// code (the game ships few image files). Rows run from the top of the image down.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gpu_resource.h"

namespace engine::render {

class Texture {
 public:
  Texture() = default;
  Texture(int width, int height, const glm::vec4& fill = glm::vec4(1.0f));
  // A copy is painted first and owns its pixels.
  Texture(const Texture& other);
  Texture& operator=(const Texture& other);
  ~Texture();

  // A picture drawn in code whose pixels are painted when they are first read (by an upload, a
  // test, another picture): a run without a window never pays for pictures nobody sees, and a
  // worker can paint ahead of the frame that first shows it. Painting happens once, on whichever
  // thread reads first; others reading meanwhile wait for it. `paint` starts from a picture
  // filled with `fill` and writes with SetPixel or mutablePixels.
  static std::shared_ptr<Texture> Painted(int width, int height, const glm::vec4& fill,
                                          std::function<void(Texture&)> paint);
  // Paints now if the pixels have not been painted yet.
  void Paint() const;
  bool painted() const;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const {
    Paint();
    return pixels_;
  }
  std::vector<std::uint8_t>& mutablePixels() {
    Paint();
    return pixels_;
  }
  void SetPixel(int x, int y, const glm::vec4& color);
  glm::vec4 Pixel(int x, int y) const;
  // Call after writing pixels, for a new upload.
  void Changed() { ++version_; }
  std::uint64_t version() const { return version_; }

  // Wrap (true) or clamp texture coordinates; linear (true) or nearest filtering.
  bool repeat = true;
  bool smooth = true;
  // Smooth textures get mipmaps unless switched off (the font atlas changes too often).
  bool mipmaps = true;

  // Null (and a logged failure) for a missing or unreadable file.
  static std::shared_ptr<Texture> LoadPng(const std::string& path);
  static std::shared_ptr<Texture> Solid(const glm::vec4& color);
  // A `cells` x `cells` chequer of two colours, `size` pixels square.
  static std::shared_ptr<Texture> Checker(int size, int cells, const glm::vec4& a, const glm::vec4& b);
  // White with alpha falling from 1 at the centre to 0 at the rim; for particles and blob shadows.
  static std::shared_ptr<Texture> SoftCircle(int size, float hardness = 0.0f);

  GpuSlot gpu;

 private:
  struct Painter;
  void Fill(const glm::vec4& fill);

  std::shared_ptr<Painter> painter_;  // null for a picture made whole
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace engine::render
