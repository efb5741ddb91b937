/*
 * Checks that the last error belongs to the thread that set it, and that errno values translate to
 * the expected codes.
 */
#include "platform/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

TEST(LastError, IsKeptPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  // Starts as something other than ERROR_SUCCESS, so the check fails if the worker never stores
  // its reading.
  DWORD seenByWorker = 0xdeadbeef;
  std::thread worker([&] {
    seenByWorker = GetLastError();
    SetLastError(ERROR_DISK_FULL);
  });
  // The worker's write to seenByWorker may be read only after the join.
  worker.join();
  EXPECT_EQ(seenByWorker, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(LastError, ErrnoMapsToTheCodeTheTargetReports) {
  const struct {
    int err;
    DWORD code;
  } cases[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND},      {ENOTDIR, ERROR_PATH_NOT_FOUND},
      {EACCES, ERROR_ACCESS_DENIED},       {EPERM, ERROR_ACCESS_DENIED},
      {EEXIST, ERROR_FILE_EXISTS},         {ENOSPC, ERROR_DISK_FULL},
      {EBADF, ERROR_INVALID_HANDLE},       {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
      {EMFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
      {EXDEV, ERROR_INVALID_FUNCTION},
  };
  for (const auto& c : cases) EXPECT_EQ(LqErrorFromErrno(c.err), c.code) << "errno " << c.err;
}
