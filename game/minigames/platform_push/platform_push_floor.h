#pragma once
// The rules of a crumbling floor that need no scene: grid coordinates of the blocks, which
// blocks are neighbours, and the choice of the next block to fall, which never splits the
// standing floor in two. PlatformPush_Map applies them to its blocks; tests and tools run them
// on bare data.
#include <glm/glm.hpp>
#include <vector>

namespace engine::core {
class Random;
}

namespace game::platform_push {

inline constexpr const char* kNoBlockCanFall = "Ko tìm đc block có thể sập";

// (local x / width, local z / width), each rounded to the nearest whole number.
glm::ivec2 GridOf(const glm::vec3& localPosition, int widthBlock);
// Equal on one axis and exactly one apart on the other.
bool AreNeighbours(const glm::ivec2& a, const glm::ivec2& b);

// The next block to fall among those `standing` (neither fallen nor flickering), or -1: never the
// last one, and never one whose loss would cut the rest in two. Candidates are drawn uniformly
// from the standing blocks not yet tried; once every one has been tried the floor cannot lose a
// block, which is logged (kNoBlockCanFall) when more than one is left.
// Blocks in `ignore` are never drawn (but still hold the floor together).
int ChooseFallBlock(const std::vector<glm::ivec2>& grid, const std::vector<bool>& standing,
                    engine::core::Random& random, std::vector<int> ignore = {});

// Whether the blocks marked in `keep` form one piece through grid neighbours (none counts as one).
bool IsConnected(const std::vector<glm::ivec2>& grid, const std::vector<bool>& keep);

}  // namespace game::platform_push
