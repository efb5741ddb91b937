/*
 * Exercises private heaps through allocation, resizing, freeing and destruction, along with
 * injected failures. The fixture gives each test a fresh heap in heap_ and destroys it afterwards,
 * which also releases blocks a test leaves in it. The failure tests arm a countdown with LqFailNth
 * and then count calls, so the order of allocations after arming decides which one fails.
 */
#include "platform/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/error.h"
#include "platform/fault.h"
#include "platform_testing/temp_prefix.h"

class HeapTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    heap_ = HeapCreate(0, 0, 0);
    ASSERT_NE(heap_, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when SetUp stopped at its assertion, and then there may be no heap to
    // destroy.
    if (heap_ != nullptr) {
      EXPECT_TRUE(HeapDestroy(heap_));
    }
    TempPrefixTest::TearDown();
  }
  bool AllZero(const void* block, SIZE_T bytes) {
    const auto* p = static_cast<const BYTE*>(block);
    for (SIZE_T i = 0; i < bytes; ++i) {
      if (p[i] != 0) return false;
    }
    return true;
  }
  HANDLE heap_ = nullptr;
};

TEST_F(HeapTest, BlocksAreAlignedSizedAndZeroFilledOnRequest) {
  // Size 0 is included because it must still give a real block, with a size of 0 that HeapSize can
  // report.
  for (const SIZE_T bytes : {SIZE_T{0}, SIZE_T{1}, SIZE_T{17}, SIZE_T{520}, SIZE_T{100000}}) {
    auto* block = HeapAlloc(heap_, HEAP_ZERO_MEMORY, bytes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
    EXPECT_EQ(HeapSize(heap_, 0, block), bytes);
    EXPECT_TRUE(AllZero(block, bytes));
    EXPECT_TRUE(HeapFree(heap_, 0, block));
  }
}

TEST_F(HeapTest, ReAllocKeepsContentsAndZeroFillsTheGrowth) {
  auto* block = static_cast<BYTE*>(HeapAlloc(heap_, 0, 10));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xAB, 10);
  // Shrinking in place and growing back must not bring old bytes back.
  block = static_cast<BYTE*>(HeapReAlloc(heap_, HEAP_ZERO_MEMORY, block, 4));
  ASSERT_NE(block, nullptr);
  // Growing from 4 to 12 must clear bytes 4 to 11, although 4 to 9 held 0xAB before the shrink.
  // Bytes 0 to 3 are kept.
  block = static_cast<BYTE*>(HeapReAlloc(heap_, HEAP_ZERO_MEMORY, block, 12));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[3], 0xAB);
  EXPECT_TRUE(AllZero(block + 4, 8));
  // A jump to 5000 is far beyond the first 10 bytes, so contents and zero fill must hold even if
  // the block moves. The 4996 bytes checked below are 5000 less the 4 kept.
  block = static_cast<BYTE*>(HeapReAlloc(heap_, HEAP_ZERO_MEMORY, block, 5000));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(HeapSize(heap_, 0, block), 5000u);
  EXPECT_EQ(block[0], 0xAB);
  EXPECT_EQ(block[3], 0xAB);
  EXPECT_TRUE(AllZero(block + 4, 4996));
  EXPECT_TRUE(HeapFree(heap_, 0, block));
}

TEST_F(HeapTest, ForeignBlocksAndHandlesAreRefused) {
  int local = 0;
  SetLastError(kPrimed);
  EXPECT_FALSE(HeapFree(heap_, 0, &local));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(kPrimed);
  // Failure is the largest SIZE_T and not 0, since 0 is the size of a valid empty block.
  EXPECT_EQ(HeapSize(heap_, 0, &local), static_cast<SIZE_T>(-1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(kPrimed);
  EXPECT_EQ(HeapReAlloc(heap_, 0, &local, 8), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(HeapFree(heap_, 0, nullptr));

  // A block of another heap is not this heap's.
  const HANDLE other = HeapCreate(0, 0, 0);
  void* block = HeapAlloc(other, 0, 8);
  SetLastError(kPrimed);
  EXPECT_FALSE(HeapFree(heap_, 0, block));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The refused free left the block with its own heap, which releases it here. From now on other
  // is a stale handle, used as the second bad value in the loop.
  EXPECT_TRUE(HeapDestroy(other));

  for (const HANDLE bad : {static_cast<HANDLE>(nullptr), other}) {
    SetLastError(kPrimed);
    EXPECT_EQ(HeapAlloc(bad, 0, 8), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(kPrimed);
    EXPECT_FALSE(HeapDestroy(bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
}

TEST_F(HeapTest, DestroyReleasesEveryBlockStillHeld) {
  // Run under AddressSanitizer: anything left behind shows as a leak.
  const HANDLE heap = HeapCreate(0, 0, 0);
  // The addresses are dropped at once, so nothing but HeapDestroy can release these blocks.
  for (int i = 0; i < 100; ++i) ASSERT_NE(HeapAlloc(heap, 0, 1000), nullptr);
  void* grown = HeapAlloc(heap, 0, 8);
  // The resized block's address is dropped too, so the heap must keep track of a block that may
  // have moved.
  ASSERT_NE(HeapReAlloc(heap, 0, grown, 80000), nullptr);
  EXPECT_TRUE(HeapDestroy(heap));
}

TEST_F(HeapTest, TheNthAllocationOfAnyKindFails) {
  void* block = HeapAlloc(heap_, 0, 8);
  ASSERT_NE(block, nullptr);
  // Arming comes after the first HeapAlloc, which therefore isn't counted. Heap and global
  // allocations and resizes share one count.
  LqFailNth(LqFault::Allocation, 3);
  void* first = HeapAlloc(heap_, 0, 8);         // 1
  const HGLOBAL global = GlobalAlloc(GHND, 8);  // 2
  SetLastError(kPrimed);
  EXPECT_EQ(HeapReAlloc(heap_, 0, block, 64), nullptr);  // 3
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(HeapSize(heap_, 0, block), 8u);  // the old block is still good
  void* fourth = HeapAlloc(heap_, 0, 8);     // 4
  EXPECT_NE(first, nullptr);
  EXPECT_NE(global, nullptr);
  EXPECT_NE(fourth, nullptr);
  // The failed third call is counted as well, and the failure happens once: the fourth call
  // succeeds.
  EXPECT_EQ(LqFaultCount(LqFault::Allocation), 4u);
  EXPECT_EQ(GlobalFree(global), nullptr);

  // Arming again restarts the count, so 1 means the very next allocation, not the first ever made.
  LqFailNth(LqFault::Allocation, 1);
  SetLastError(kPrimed);
  EXPECT_EQ(GlobalAlloc(GHND, 8), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST_F(HeapTest, TheNthHeapCreationFails) {
  // The fixture's heap was created before arming, so the two calls here are numbers 1 and 2.
  LqFailNth(LqFault::HeapCreation, 2);
  const HANDLE first = HeapCreate(0, 0, 0);
  SetLastError(kPrimed);
  EXPECT_EQ(HeapCreate(0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(HeapDestroy(first));
}

TEST_F(HeapTest, AnImpossibleSizeFailsWithoutThrowing) {
  SetLastError(kPrimed);
  // The size is 4 below the largest SIZE_T, so adding even 5 bytes of bookkeeping would wrap to 0
  // and could look like a tiny request.
  EXPECT_EQ(HeapAlloc(heap_, 0, static_cast<SIZE_T>(-1) - 4), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}
