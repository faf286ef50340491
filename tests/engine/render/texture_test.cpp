#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace engine::render {
namespace {

const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kBlue{0, 0, 1, 1};

// A picture that counts its paintings and marks one pixel over its fill.
std::shared_ptr<Texture> Counted(std::atomic<int>& paintings) {
  return Texture::Painted(4, 3, kRed, [&paintings](Texture& t) {
    ++paintings;
    t.SetPixel(1, 2, kBlue);
    // Reading its own pixels while painting goes straight to them.
    EXPECT_EQ(t.Pixel(1, 2), kBlue);
  });
}

TEST(PaintedTexture, IsPaintedOnceOnFirstReadAndReadersOnOtherThreadsWaitForIt) {
  std::atomic<int> paintings{0};
  auto tex = Counted(paintings);
  EXPECT_EQ(tex->width(), 4);
  EXPECT_EQ(tex->height(), 3);
  EXPECT_FALSE(tex->painted());
  EXPECT_EQ(paintings, 0);

  std::vector<std::thread> readers;
  std::atomic<int> right{0};
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      const std::vector<std::uint8_t>& px = tex->pixels();
      const bool marked = px.size() == 4u * 3u * 4u && px[(2 * 4 + 1) * 4 + 2] == 255 && px[(2 * 4 + 1) * 4 + 0] == 0;
      const bool filled = px.size() > 3 && px[0] == 255 && px[2] == 0 && px[3] == 255;
      if (marked && filled) ++right;
    });
  }
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(right, 4);
  EXPECT_EQ(paintings, 1);
  EXPECT_TRUE(tex->painted());
  tex->Paint();
  EXPECT_EQ(paintings, 1);
}

TEST(PaintedTexture, WritesAndCopiesComeAfterThePaintingAndLoseNothing) {
  std::atomic<int> paintings{0};
  auto written = Counted(paintings);
  written->SetPixel(0, 0, kBlue);  // a write on an unpainted picture paints it first
  EXPECT_EQ(written->Pixel(0, 0), kBlue);
  EXPECT_EQ(written->Pixel(1, 2), kBlue);
  EXPECT_EQ(written->Pixel(3, 0), kRed);

  auto original = Counted(paintings);
  const Texture copy = *original;  // the copy owns painted pixels, and so does the original
  EXPECT_TRUE(copy.painted());
  EXPECT_EQ(copy.Pixel(1, 2), kBlue);
  EXPECT_TRUE(original->painted());
  EXPECT_EQ(original->Pixel(1, 2), kBlue);
  EXPECT_EQ(paintings, 2);
}

}  // namespace
}  // namespace engine::render
