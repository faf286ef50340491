#pragma once
// Inside engine/nav only: the Detour objects of a built mesh and the tile cache's helpers. The
// members are declared in the order they depend on each other, so they are freed in reverse.
#include <DetourCommon.h>
#include <DetourTileCacheBuilder.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/nav/nav_built_tiles.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/recast_ptr.h"

namespace engine::nav::detail {

inline constexpr unsigned short kWalkFlag = 1;
inline constexpr int kMaxLayersPerTile = 8;

// Scratch memory for rebuilding one tile: handed out in order and dropped all at once when the
// next tile starts; requests past the block come from the heap and go at the same moment.
class ScratchAlloc final : public dtTileCacheAlloc {
 public:
  explicit ScratchAlloc(std::size_t capacity) : buffer_(capacity) {}
  // Asked at each request whether the tile under way is known by its marked grid: then there is
  // no memory for it, and the build stops.
  BuiltTiles* built = nullptr;
  ~ScratchAlloc() override { reset(); }
  void reset() override {
    top_ = 0;
    for (void* p : overflow_) std::free(p);
    overflow_.clear();
  }
  void* alloc(const std::size_t size) override {
    if (built != nullptr && built->MarkedGridKnown()) return nullptr;
    const std::size_t rounded = (size + 15) & ~std::size_t{15};
    if (top_ + rounded <= buffer_.size()) {
      void* p = buffer_.data() + top_;
      top_ += rounded;
      return p;
    }
    void* p = std::malloc(rounded);
    if (p != nullptr) overflow_.push_back(p);
    return p;
  }
  void free(void*) override {}

 private:
  std::vector<unsigned char> buffer_;
  std::size_t top_ = 0;
  std::vector<void*> overflow_;
};

// Layers are kept as they are: memory is cheaper here than a compressor. Unpacking a layer is
// the first step of rebuilding its tile, where a tile already built with the same obstacles
// stops the build (nav_built_tiles.h).
struct Uncompressed final : dtTileCacheCompressor {
  BuiltTiles* built = nullptr;
  const dtTileCache* cache = nullptr;
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override {
    if (built != nullptr && built->armed && cache != nullptr &&
        built->Begin(*cache, compressed - dtAlign4(sizeof(dtTileCacheLayerHeader)))) {
      return DT_FAILURE;
    }
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
    *bufferSize = compressedSize;
    // The grids follow one another, heights first: the areas are the second.
    if (built != nullptr && built->armed) {
      const auto* header =
          reinterpret_cast<const dtTileCacheLayerHeader*>(compressed - dtAlign4(sizeof(dtTileCacheLayerHeader)));
      const int cells = static_cast<int>(header->width) * static_cast<int>(header->height);
      if (compressedSize >= 2 * cells) built->Unpacked(buffer + cells, cells);
    }
    return DT_SUCCESS;
  }
};

// Every walkable polygon gets the walk flag the queries look for.
struct MarkWalkable final : dtTileCacheMeshProcess {
  BuiltTiles* built = nullptr;
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

// What every tile of one build shares.
struct TileConfig {
  rcConfig rc{};                // width and height include the border on both sides
  float origin[3] = {0, 0, 0};  // the corner of tile (0, 0)
  float maxY = 0.0f;
  float walkableCos = 0.0f;  // cosine of the steepest walkable slope
};

// Tiles rebuilt for obstacles are kept up to this many bytes per mesh: a few hundred tiles, the
// ones a match's blockers keep going back to.
inline constexpr std::size_t kBuiltTilesBudget = 4u << 20;

struct MeshState {
  BuiltTiles built{kBuiltTilesBudget};
  ScratchAlloc alloc{512 * 1024};
  Uncompressed compressor;
  MarkWalkable process;
  RecastPtr<dtNavMesh> navMesh;
  RecastPtr<dtTileCache> tileCache;
  RecastPtr<dtNavMeshQuery> query;
  dtQueryFilter filter;
  float tileWorldSize = 0.0f;
  // The build's tile settings and grid, for rebuilding single tiles later.
  TileConfig config;
  int tilesX = 0;
  int tilesZ = 0;
};

// The agents' crowd of a Navigation, on its mesh.
struct CrowdState {
  RecastPtr<dtCrowd> crowd;
};

// One update step of the tile cache, with the tile it rebuilds for obstacles looked up among
// those already built (nav_mesh.cpp).
dtStatus StepTileCache(MeshState& state, bool* upToDate = nullptr);
// The tile cache's build of every layer at (tx, ty) into polygons, each tile built remembered.
dtStatus BuildTilesAt(MeshState& state, int tx, int ty);

// One tile's layers in the tile cache's stored form, made from the geometry and the settings
// alone, so that tiles can be made side by side on other threads (nav_tile_builder.cpp).
struct TileLayers {
  struct Layer {
    RecastPtr<unsigned char> data;
    int size = 0;
  };
  bool ok = true;                     // false: Recast failed; the tile has no place in a mesh
  std::vector<std::string> failures;  // to be logged when the tile is stored
  std::vector<Layer> layers;
};
// Voxelises tile (tx, ty) of `geometry` into its height layers. Touches nothing shared.
TileLayers MakeTileLayers(const NavGeometry& geometry, const TileConfig& config, int tx, int ty);
// Logs what making the tile ran into and hands its layers to the tile cache; false if making or
// storing failed.
bool StoreTileLayers(TileLayers made, int tx, int ty, MeshState& state);
// Both at once; false (logged) if Recast failed.
bool BuildTileLayers(const NavGeometry& geometry, const TileConfig& config, int tx, int ty, MeshState& state);

}  // namespace engine::nav::detail
