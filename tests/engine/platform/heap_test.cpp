// A warmed heap: the pages a frame allocates and writes next are already mapped, and memory freed
// and allocated again stays so instead of going back to the kernel in between.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/platform/heap.h"

namespace {

long ThreadPageFaults() {
  rusage u{};
  ::getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt + u.ru_majflt;
}

// Allocates `bytes` in blocks of the size a level's objects and buffers come in, writes all of it,
// frees it, and returns the page faults this thread took meanwhile.
long FaultsToAllocateAndWrite(std::size_t bytes) {
  constexpr std::size_t kBlock = 24 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks;
  blocks.reserve(bytes / kBlock);
  const long before = ThreadPageFaults();
  for (std::size_t done = 0; done < bytes; done += kBlock) {
    blocks.emplace_back(new char[kBlock]);
    std::memset(blocks.back().get(), 1, kBlock);
  }
  const long faults = ThreadPageFaults() - before;
  blocks.clear();
  return faults;
}

TEST(WarmHeap, AllocationsAfterwardsFindTheirPagesMappedAndFreedOnesStay) {
  constexpr std::size_t kWarm = 8u << 20;
  constexpr std::size_t kUse = 4u << 20;  // a thousand pages of 4 KB
  if (!engine::platform::WarmHeap(kWarm).Take()) GTEST_SKIP() << "this platform cannot warm its heap";
  // Cold, each page written for the first time is a fault: about a thousand here.
  EXPECT_LT(FaultsToAllocateAndWrite(kUse), 64);
  EXPECT_LT(FaultsToAllocateAndWrite(kUse), 64) << "freed memory went back and came again";
}

}  // namespace
