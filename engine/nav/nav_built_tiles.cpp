/*
 * Keeps the finished bytes of built tiles under a byte budget, least recently used first to go,
 * and puts them back into the mesh when the same result is due again. For one tile the calls run
 * Begin, Unpacked, MarkedGridKnown, Finish, and they pass their findings on through current_,
 * key_, gridKey_ and areas_. Begin looks a tile up by its obstacles and MarkedGridKnown by its
 * marked grid; a hit in either sets current_.known, which Finish turns into an added tile. On a
 * miss Finish copies the new tile out of the mesh and stores it under the keys made on the way.
 */
#include "engine/nav/nav_built_tiles.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <cstring>

namespace engine::nav::detail {

namespace {

// Room for the layers of one grid position in Begin; a layer that does not fit is not found and is
// built without being kept.
constexpr int kMaxLayers = 32;

bool Touches(const dtTileCacheObstacle& ob, dtCompressedTileRef ref) {
  for (int i = 0; i < ob.ntouched; ++i) {
    if (ob.touched[i] == ref) return true;
  }
  return false;
}

// A tile's bytes as they left the builder: adding a tile writes its links into them (and each
// polygon's first link), which the next add writes afresh.
void ClearLinks(std::vector<unsigned char>& data) {
  // `data` must be a whole mesh tile: header, vertices, polygons and links in that order, each
  // part padded to four bytes. The offsets below follow that layout, so it has to match what
  // Detour's builder writes.
  const auto* header = reinterpret_cast<const dtMeshHeader*>(data.data());
  const std::size_t headerSize = dtAlign4(sizeof(dtMeshHeader));
  const std::size_t vertsSize = dtAlign4(sizeof(float) * 3 * header->vertCount);
  const std::size_t polysSize = dtAlign4(sizeof(dtPoly) * header->polyCount);
  const std::size_t linksSize = dtAlign4(sizeof(dtLink) * header->maxLinkCount);
  auto* polys = reinterpret_cast<dtPoly*>(data.data() + headerSize + vertsSize);
  for (int i = 0; i < header->polyCount; ++i) polys[i].firstLink = 0;
  std::memset(data.data() + headerSize + vertsSize + polysSize, 0, linksSize);
}

}  // namespace

void BuiltTiles::SetBudget(std::size_t budgetBytes) {
  budget_ = budgetBytes;
  while (bytes_ > budget_ && !order_.empty()) {
    const auto it = entries_.find(order_.front());
    // The cost is worked out from the key and data, so it has to come off the total before the
    // entry is erased.
    bytes_ -= Cost(it->first, it->second);
    entries_.erase(it);
    order_.pop_front();
  }
}

bool BuiltTiles::Begin(const dtTileCache& cache, const unsigned char* layer) {
  // Reset first, so that each early return leaves the tile inactive and Finish hands its status
  // through without storing anything.
  current_ = Current{};
  areas_ = nullptr;
  gridKey_.clear();
  if (budget_ == 0) return false;
  const auto* header = reinterpret_cast<const dtTileCacheLayerHeader*>(layer);
  dtCompressedTileRef refs[kMaxLayers];
  const int n = cache.getTilesAt(header->tx, header->ty, refs, kMaxLayers);
  dtCompressedTileRef ref = 0;
  for (int i = 0; i < n && ref == 0; ++i) {
    const dtCompressedTile* t = cache.getTileByRef(refs[i]);
    // The stored layer is recognised by its address, not its content, which gives the reference
    // the key starts with.
    if (t != nullptr && t->data == layer) ref = refs[i];
  }
  if (ref == 0) return false;

  // The obstacles the tile cache is about to mark into this layer, by the same test. Marking
  // only clears cells, so their order does not change the result and is not part of the key.
  shapes_.clear();
  for (int i = 0; i < cache.getObstacleCount(); ++i) {
    const dtTileCacheObstacle& ob = *cache.getObstacle(i);
    if (ob.state == DT_OBSTACLE_EMPTY || ob.state == DT_OBSTACLE_REMOVING || !Touches(ob, ref)) continue;
    // Zero-filled, so the bytes a smaller shape leaves unused compare equal. The type sits in byte
    // 0 and the dimensions start at byte 4; an oriented box, eight floats, fills it: 4 + 32 = 36.
    std::array<unsigned char, 36> shape{};
    shape[0] = ob.type;
    if (ob.type == DT_OBSTACLE_CYLINDER) {
      std::memcpy(&shape[4], &ob.cylinder, sizeof(ob.cylinder));
    } else if (ob.type == DT_OBSTACLE_BOX) {
      std::memcpy(&shape[4], &ob.box, sizeof(ob.box));
    } else if (ob.type == DT_OBSTACLE_ORIENTED_BOX) {
      std::memcpy(&shape[4], &ob.orientedBox, sizeof(ob.orientedBox));
    } else {
      return false;  // a shape this cannot tell apart: always built
    }
    shapes_.push_back(shape);
  }
  std::sort(shapes_.begin(), shapes_.end());
  // The reference comes first so that Forget can find entries by prefix; the letter after it keeps
  // obstacle keys and grid keys apart.
  key_.assign(reinterpret_cast<const char*>(&ref), sizeof(ref));
  key_.push_back('o');
  for (const auto& shape : shapes_) key_.append(reinterpret_cast<const char*>(shape.data()), shape.size());

  current_.active = true;
  current_.tx = header->tx;
  current_.ty = header->ty;
  current_.layer = header->tlayer;
  const auto it = entries_.find(key_);
  if (it == entries_.end()) return false;
  current_.known = &it->second;
  // Splicing moves the list node to the recently used end without invalidating the iterator the
  // entry holds.
  order_.splice(order_.end(), order_, it->second.use);
  return true;
}

void BuiltTiles::Unpacked(const unsigned char* areas, const int cells) {
  if (!current_.active || current_.known != nullptr) return;
  // Just the address is noted here: the grid is read later, in MarkedGridKnown, when the obstacles
  // have been marked into it.
  areas_ = areas;
  cells_ = cells;
}

bool BuiltTiles::MarkedGridKnown() {
  if (areas_ == nullptr) return false;
  const unsigned char* areas = areas_;
  // Cleared so that later allocations for the same tile do not look it up again.
  areas_ = nullptr;
  gridKey_.assign(key_, 0, sizeof(dtCompressedTileRef));
  gridKey_.push_back('a');
  gridKey_.append(reinterpret_cast<const char*>(areas), static_cast<std::size_t>(cells_));
  const auto it = entries_.find(gridKey_);
  // On a miss gridKey_ stays filled, which tells Finish to store the new bytes under it as well.
  if (it == entries_.end()) return false;
  current_.known = &it->second;
  current_.knownByGrid = true;
  order_.splice(order_.end(), order_, it->second.use);
  return true;
}

dtStatus BuiltTiles::Finish(const dtStatus status, dtNavMesh& mesh) {
  areas_ = nullptr;
  if (!current_.active) return status;
  const Current c = current_;
  current_ = Current{};
  if (c.known != nullptr) {
    // What the tile cache's build does once it has the bytes.
    ++hits_;
    mesh.removeTile(mesh.getTileRefAt(c.tx, c.ty, c.layer), nullptr, nullptr);
    // Known by its grid: these obstacles now name the same bytes.
    const std::vector<unsigned char> known = c.known->data;
    if (c.knownByGrid) Keep(key_, known);
    if (known.empty()) return DT_SUCCESS;
    const int size = static_cast<int>(known.size());
    // Allocated with dtAlloc because DT_TILE_FREE_DATA hands the buffer to the mesh, which
    // releases it with dtFree. If addTile fails, ownership stays here.
    auto* data = static_cast<unsigned char*>(dtAlloc(known.size(), DT_ALLOC_PERM));
    if (data == nullptr) return DT_FAILURE | DT_OUT_OF_MEMORY;
    std::memcpy(data, known.data(), known.size());
    const dtStatus added = mesh.addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr);
    if (dtStatusFailed(added)) dtFree(data);
    return dtStatusFailed(added) ? added : DT_SUCCESS;
  }
  ++misses_;
  if (dtStatusFailed(status)) return status;  // nothing was built: nothing to keep
  std::vector<unsigned char> data;
  // Without polygons `data` stays empty, and that is stored too: a later hit then just removes the
  // old tile.
  if (c.polygons) {
    const dtMeshTile* tile = mesh.getTileAt(c.tx, c.ty, c.layer);
    if (tile == nullptr || tile->data == nullptr) return status;
    data.assign(tile->data, tile->data + tile->dataSize);
    ClearLinks(data);
  }
  if (!gridKey_.empty()) Keep(gridKey_, data);
  Keep(key_, std::move(data));
  return status;
}

void BuiltTiles::Keep(const std::string& key, std::vector<unsigned char> data) {
  Entry e{std::move(data), {}};
  const std::size_t cost = Cost(key, e);
  // An entry larger than the whole budget would push out everything else and then itself.
  if (cost > budget_) return;
  const auto [it, added] = entries_.try_emplace(key, std::move(e));
  if (!added) return;
  bytes_ += cost;
  // The entry must be in order_ and counted in bytes_ before SetBudget trims, since trimming walks
  // that list from its oldest end.
  it->second.use = order_.insert(order_.end(), key);
  SetBudget(budget_);
}

void BuiltTiles::Forget(const dtCompressedTileRef ref) {
  const std::string prefix(reinterpret_cast<const char*>(&ref), sizeof(ref));
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->first.compare(0, prefix.size(), prefix) == 0) {
      bytes_ -= Cost(it->first, it->second);
      // The list node goes first, as its iterator lives in the entry erased next.
      order_.erase(it->second.use);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::nav::detail
