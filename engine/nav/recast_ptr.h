#pragma once
// Inside engine/nav only: owning pointers for the Recast and Detour objects, each freed with the
// library's own function, so no path out of a build or a query leaks one.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <Recast.h>

#include <memory>

namespace engine::nav::detail {

struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
  void operator()(dtTileCache* p) const { dtFreeTileCache(p); }
  void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
  void operator()(unsigned char* p) const { dtFree(p); }
};

template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

}  // namespace engine::nav::detail
