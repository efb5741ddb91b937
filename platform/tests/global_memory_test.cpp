/*
 * Checks the lock counting, addressing and error codes of GlobalAlloc memory. Movable blocks are
 * reached through GlobalLock and need an unlock for each lock, fixed blocks are their own address,
 * and freed handles are refused by the calls tried on them.
 */
#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/heap.h"
#include "platform_testing/temp_prefix.h"

using GlobalMemoryTest = TempPrefixTest;

TEST_F(GlobalMemoryTest, MovableMemoryIsReachedThroughItsLockCount) {
  const HGLOBAL memory = GlobalAlloc(GHND, 100);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(GlobalSize(memory), 100u);
  auto* first = static_cast<BYTE*>(GlobalLock(memory));
  ASSERT_NE(first, nullptr);
  EXPECT_NE(static_cast<void*>(first), memory);  // a handle, not the address
  for (int i = 0; i < 100; ++i) ASSERT_EQ(first[i], 0);
  // A second lock gives the same address and raises the count to 2, which the unlocks below take
  // down to 1 and then 0.
  EXPECT_EQ(GlobalLock(memory), first);

  SetLastError(kPrimed);
  EXPECT_TRUE(GlobalUnlock(memory));  // still locked once
  EXPECT_EQ(GetLastError(), kPrimed);
  SetLastError(kPrimed);
  EXPECT_FALSE(GlobalUnlock(memory));  // unlocked now: FALSE with no error
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  SetLastError(kPrimed);
  // Both this call and the one before return FALSE; only the last error tells reaching zero from
  // having been at zero already.
  EXPECT_FALSE(GlobalUnlock(memory));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

  EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST_F(GlobalMemoryTest, FixedMemoryIsItsOwnAddress) {
  const HGLOBAL memory = GlobalAlloc(GPTR, 16);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(GlobalLock(memory), memory);
  EXPECT_EQ(GlobalSize(memory), 16u);
  EXPECT_EQ(static_cast<BYTE*>(memory)[15], 0);
  EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST_F(GlobalMemoryTest, UnknownHandlesAreRefused) {
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 8);
  // GlobalFree answers null on success. The value left in memory then serves as a stale handle for
  // the checks below.
  ASSERT_EQ(GlobalFree(memory), nullptr);
  SetLastError(kPrimed);
  // A failed free hands the handle back, the reverse of the null that means success.
  EXPECT_EQ(GlobalFree(memory), memory);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(kPrimed);
  EXPECT_EQ(GlobalLock(memory), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(kPrimed);
  EXPECT_EQ(GlobalSize(memory), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(kPrimed);
  EXPECT_FALSE(GlobalUnlock(memory));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);

  SetLastError(kPrimed);
  EXPECT_EQ(GlobalAlloc(0x1000, 8), nullptr);  // a flag the layer does not know
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
