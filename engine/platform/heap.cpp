#include "engine/platform/heap.h"

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace engine::platform {

// Under the sanitizers the allocator is theirs, not the C library's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define POCKET_WARM_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define POCKET_WARM_HEAP 0
#endif
#endif
#if !defined(POCKET_WARM_HEAP) && defined(__GLIBC__) && defined(__linux__) && defined(MADV_POPULATE_WRITE)
#define POCKET_WARM_HEAP 1
#endif

#if POCKET_WARM_HEAP

Background<bool> WarmHeap(std::size_t bytes) {
  if (bytes == 0) return Background<bool>([] { return false; });
  // Freed memory stays with the process up to this much at the heap's top, and blocks up to the
  // same size come from the heap rather than a mapping of their own each time (a fixed trim
  // threshold also stops the library moving the mapping threshold by itself).
  const std::size_t keep = bytes * 4;
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(keep));
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes));
  // One block at the top grows the heap by `bytes`; freed at once, it is the heap's free top.
  void* block = std::malloc(bytes - 4096);
  if (block == nullptr) return Background<bool>([] { return false; });
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  std::free(block);
  // Mapping pages in writes nothing into them, so the worker may do it while this thread already
  // hands the same memory out again.
  return Background<bool>([begin, bytes] {
    const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t last = (begin + bytes - 4096) & ~(page - 1);
    if (last <= first) return false;
    return ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
  });
}

#else

Background<bool> WarmHeap(std::size_t) {
  return Background<bool>([] { return false; });
}

#endif

}  // namespace engine::platform
