/*
 * Checks that CloseHandle accepts only a handle that is open and of a kind it may close, and that
 * a closed file handle is refused by later calls.
 */
#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/file.h"
#include "platform/heap.h"
#include "platform_testing/temp_prefix.h"

using HandleTest = TempPrefixTest;

TEST_F(HandleTest, CloseHandleRefusesUnknownAndForeignHandles) {
  const HANDLE heap = HeapCreate(0, 0, 0);
  ASSERT_NE(heap, nullptr);
  EXPECT_NE(heap, INVALID_HANDLE_VALUE);
  // The heap handle is the odd one out: it is live, but HeapDestroy is what ends it, so
  // CloseHandle must tell kinds apart and not just look for a known value.
  const HANDLE handles[] = {nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x12345678),
                            heap};
  for (const HANDLE handle : handles) {
    SetLastError(kPrimed);
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  EXPECT_TRUE(HeapDestroy(heap));  // still a heap after the refused close
}

TEST_F(HandleTest, AClosedHandleIsGone) {
  const HANDLE file = CreateFileW(u"C:\\a.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(file));
  SetLastError(kPrimed);
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // Starts at 1 so that the 0 checked below proves the failed WriteFile stored a count.
  DWORD written = 1;
  SetLastError(kPrimed);
  EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(written, 0u);
}
