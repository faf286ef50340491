#pragma once
// The first frame of a match allocates a few megabytes more than anything before it, and each
// new page of heap the kernel hands out costs the frame that first writes it (zeroed and mapped,
// about a microsecond each): hundreds of them on a level's first frame. WarmHeap grows the heap
// once, has a worker map its pages in, and keeps freed memory instead of giving it back, so the
// frames that build levels reuse pages already there. Where the C library or the kernel offers
// no way to do this (other platforms, older kernels) it does nothing and reports so.
#include <cstddef>

#include "engine/platform/background.h"

namespace engine::platform {

// Grows the heap by `bytes` and maps them in on a worker; the result reads whether the pages
// were mapped. Call it once the first frame is out, on the thread that allocates most.
Background<bool> WarmHeap(std::size_t bytes);

}  // namespace engine::platform
