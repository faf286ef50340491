#pragma once
// Inside engine/nav only: the Detour bytes of tiles the tile cache built, kept by the stored
// layer they came from and the exact obstacles marked into it. Blockers that
// are switched back and forth bring a tile back to obstacles it already had; its bytes are then
// put back instead of being built again.
//
// The tile cache keeps its own update order: its decompressor asks Begin whether the tile about
// to be built is known and, if so, stops that build before it touches the mesh; Finish then does
// to the mesh exactly what the build would have done (remove the tile there, add the same bytes),
// so tile references, salts and links come out as they would without the cache.
//
// Obstacles that differ can still carve the same cells (one inside another's carving, or one
// whose bounds reach the tile but none of its cells): a tile not known by its obstacles is also
// looked up by the area grid they leave marked, which is all the rest of its build reads besides
// the stored layer. The tile cache's allocator asks MarkedGridKnown at its first request after the
// layer is unpacked, which comes from the region build, after the marking.
#include <DetourNavMesh.h>
#include <DetourTileCache.h>

#include <array>
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::nav::detail {

class BuiltTiles {
 public:
  // The bytes kept, keys included, stay under `budgetBytes`; 0 keeps none.
  explicit BuiltTiles(std::size_t budgetBytes = 0) : budget_(budgetBytes) {}
  void SetBudget(std::size_t budgetBytes);

  // Set while the tile cache builds one tile (StepTileCache, BuildTilesAt); the tiles of a whole
  // build are kept too, for the obstacles that go again.
  bool armed = false;

  // From the decompressor, with the stored layer (its header first) about to be rebuilt: true
  // when its bytes are known and the build is to stop.
  bool Begin(const dtTileCache& cache, const unsigned char* layer);
  // From the decompressor, once a layer not known by its obstacles is unpacked: its area grid,
  // which the tile cache marks the obstacles into next.
  void Unpacked(const unsigned char* areas, int cells);
  // From the allocator, at its first request after Unpacked: true when a tile with this marked
  // grid is known, and the build is to stop.
  bool MarkedGridKnown();
  // From the mesh process: the tile being built has polygons.
  void NotePolygons() { if (current_.active) current_.polygons = true; }
  // After the update step that returned `status`: puts known bytes in place, or keeps those just
  // built. Returns the status the step would have had without the cache.
  dtStatus Finish(dtStatus status, dtNavMesh& mesh);
  // A stored layer that went: what was kept for it can never be asked for again.
  void Forget(dtCompressedTileRef ref);

  int hits() const { return hits_; }
  int misses() const { return misses_; }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    std::vector<unsigned char> data;  // empty: the layer gives no polygons
    std::list<std::string>::iterator use;
  };
  struct Current {
    bool active = false;
    bool polygons = false;
    Entry* known = nullptr;
    bool knownByGrid = false;
    int tx = 0;
    int ty = 0;
    int layer = 0;
  };
  void Keep(const std::string& key, std::vector<unsigned char> data);
  static std::size_t Cost(const std::string& key, const Entry& e) { return key.size() + e.data.size() + 64; }

  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> order_;  // least recently used first: the first to go when over budget
  std::string key_;                // of the tile being built; reused so a look-up allocates nothing
  std::string gridKey_;            // the same by its marked grid, once asked for; else empty
  const unsigned char* areas_ = nullptr;  // the unpacked layer's grid, until the allocator asks
  int cells_ = 0;
  std::vector<std::array<unsigned char, 36>> shapes_;  // of the obstacles marked into it
  Current current_;
  int hits_ = 0;
  int misses_ = 0;
};

}  // namespace engine::nav::detail
