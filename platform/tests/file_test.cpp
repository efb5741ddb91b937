#include "platform/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/error.h"
#include "platform/fault.h"
#include "platform/text.h"
#include "platform_testing/temp_prefix.h"

class FileTest : public TempPrefixTest {
 protected:
  // The caller has to close the handle. Nothing runs after CreateFileW, so its last error can be
  // read straight after this returns.
  static HANDLE Open(const char16_t* name, DWORD access, DWORD share, DWORD disposition,
                     DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    return CreateFileW(name, access, share, nullptr, disposition, flags, nullptr);
  }
  // A write that succeeds but stores fewer bytes than given counts as a failure.
  static bool Write(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }
  static std::string Read(HANDLE file, DWORD bytes) {
    std::string buffer(bytes, '\0');
    DWORD got = 0;
    // The marker sets a failed read apart from the end of the file, which gives an empty string.
    if (!ReadFile(file, buffer.data(), bytes, &got, nullptr)) return "<failed>";
    buffer.resize(got);
    return buffer;
  }
};

TEST_F(FileTest, DispositionsCreateOpenAndTruncateAsOnTheTarget) {
  const struct {
    DWORD disposition;
    bool exists;
    DWORD error;           // the last error after the call
    const char* contents;  // of the file afterwards; null: no file
  } cases[] = {
      {CREATE_NEW, false, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.exists);
    // Every case starts from a known state. Removing a file that is not there is no error, so this
    // also works after the cases that leave none.
    std::filesystem::remove(PrefixFile("drive_c/f.txt"));
    if (c.exists) WriteText("drive_c/f.txt", "old");
    SetLastError(kPrimed);
    const HANDLE file = Open(u"C:\\f.txt", GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
    // ERROR_ALREADY_EXISTS comes with a valid handle: CREATE_ALWAYS and OPEN_ALWAYS use it to say
    // that the file was there before.
    const bool succeeds = c.error == ERROR_SUCCESS || c.error == ERROR_ALREADY_EXISTS;
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, succeeds);
    EXPECT_EQ(GetLastError(), c.error);
    if (file != INVALID_HANDLE_VALUE) {
      // The handle shares nothing, so leaving it open would make the next case fail for the wrong
      // reason.
      EXPECT_TRUE(CloseHandle(file));
    }
    EXPECT_EQ(Exists("drive_c/f.txt"), c.contents != nullptr);
    if (c.contents != nullptr) {
      EXPECT_EQ(ReadText("drive_c/f.txt"), c.contents);
    }
  }
}

TEST_F(FileTest, MissingFoldersFoldersAndBadArgumentsAreRefused) {
  // Serves twice: as a file standing where a path needs a folder, and as an existing file for the
  // bad arguments, so that a missing name cannot be the cause of those refusals.
  WriteText("drive_c/WINDOWS/plain", "x");
  // Truncating needs write access, so asking for it with GENERIC_READ is a bad argument.
  // Dispositions 0 and 6 lie just outside the valid range of 1 to 5. A name without a drive is
  // refused as invalid, not searched for.
  const struct {
    const char16_t* name;
    DWORD access;
    DWORD disposition;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {u"C:\\nowhere\\f.txt", GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
      {u"C:\\nowhere\\f.txt", GENERIC_WRITE, CREATE_ALWAYS, 0, ERROR_PATH_NOT_FOUND},
      {u"C:\\WINDOWS\\plain\\f.txt", GENERIC_WRITE, CREATE_NEW, 0, ERROR_PATH_NOT_FOUND},
      {u"C:\\WINDOWS", GENERIC_READ, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},
      {u"C:\\WINDOWS\\system32", GENERIC_WRITE, CREATE_ALWAYS, 0, ERROR_ACCESS_DENIED},
      {u"C:\\WINDOWS\\plain", GENERIC_READ, TRUNCATE_EXISTING, 0, ERROR_INVALID_PARAMETER},
      {u"C:\\WINDOWS\\plain", GENERIC_READ, 0, 0, ERROR_INVALID_PARAMETER},
      {u"C:\\WINDOWS\\plain", GENERIC_READ, 6, 0, ERROR_INVALID_PARAMETER},
      {u"C:\\WINDOWS\\plain", 0x00010000, OPEN_EXISTING, 0, ERROR_INVALID_PARAMETER},
      {u"C:\\WINDOWS\\plain", GENERIC_READ, OPEN_EXISTING, 0x40000000, ERROR_INVALID_PARAMETER},
      {u"Q:\\f.txt", GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
      {u"f.txt", GENERIC_READ, OPEN_EXISTING, 0, ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(LqToUtf8(c.name));
    SetLastError(kPrimed);
    EXPECT_EQ(Open(c.name, c.access, 0, c.disposition, c.flags), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // None of the refused calls, the truncating one included, may have touched the contents.
  EXPECT_EQ(ReadText("drive_c/WINDOWS/plain"), "x");
}

// The rule works both ways: what the second handle wants must be shared by the first, and what the
// first already has must be shared by the second. With W, SR | SW and then R, SR, the first allows
// reading, but the second does not allow the writing already under way, so it is refused.
TEST_F(FileTest, SharingIsEnforcedBetweenHandlesOfOneFile) {
  constexpr DWORD R = GENERIC_READ;
  constexpr DWORD W = GENERIC_WRITE;
  constexpr DWORD RW = R | W;
  constexpr DWORD SR = FILE_SHARE_READ;
  constexpr DWORD SW = FILE_SHARE_WRITE;
  const struct {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool secondOpens;
  } cases[] = {
      {R, SR, R, SR, true},
      {R, SR, W, SR | SW, false},  // first does not share write
      {R, SR | SW, W, SR | SW, true},
      {W, SR | SW, R, SR, false},  // second must share write
      {RW, SR | SW, RW, SR | SW, true},
      {RW, 0, R, SR | SW, false},
      {R, SR, R, 0, false},  // second would deny the first's reading
      {0, 0, RW, 0, true},   // a handle without data access takes no part
      {RW, 0, 0, 0, true},
  };
  WriteText("drive_c/job", "data");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstAccess << "/" << c.firstShare << " then "
                                    << c.secondAccess << "/" << c.secondShare);
    const HANDLE first = Open(u"C:\\job", c.firstAccess, c.firstShare, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    SetLastError(kPrimed);
    // Spelled in another case, so sharing has to be tracked for the file and not for the text of
    // its name.
    const HANDLE second = Open(u"c:\\JOB", c.secondAccess, c.secondShare, OPEN_EXISTING);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
    EXPECT_EQ(GetLastError(), c.secondOpens ? ERROR_SUCCESS : ERROR_SHARING_VIOLATION);
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    // The next case must meet only its own first handle.
    CloseHandle(first);
  }
}

TEST_F(FileTest, ARefusedOpenDoesNotTruncate) {
  WriteText("drive_c/job", "data");
  const HANDLE reader = Open(u"C:\\job", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  SetLastError(kPrimed);
  // CREATE_ALWAYS would empty the file, so the sharing check has to come before the truncation. If
  // the order were turned round, the data would be lost although the call fails.
  EXPECT_EQ(Open(u"C:\\job", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(ReadText("drive_c/job"), "data");
  CloseHandle(reader);
  // Closed handles stop counting.
  const HANDLE writer = Open(u"C:\\job", GENERIC_WRITE, 0, CREATE_ALWAYS);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  CloseHandle(writer);
}

TEST_F(FileTest, ReadAndWriteNeedTheAccessTheHandleWasOpenedWith) {
  const HANDLE writer = Open(u"C:\\f", GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
  ASSERT_TRUE(Write(writer, "hello"));
  char byte = 0;
  // Starts at 7 so that the 0 expected below must have been stored by the failing call.
  DWORD count = 7;
  SetLastError(kPrimed);
  EXPECT_FALSE(ReadFile(writer, &byte, 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(count, 0u);

  // Has to share writing because the writer is still open, just as the writer had to share
  // reading.
  const HANDLE reader =
      Open(u"C:\\f", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // Asks for 100 bytes and gets the five there are. They can be read although the writer was
  // neither flushed nor closed.
  EXPECT_EQ(Read(reader, 100), "hello");
  EXPECT_EQ(Read(reader, 100), "");  // end of file: success, nothing read
  SetLastError(kPrimed);
  EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(reader);
  CloseHandle(writer);
}

TEST_F(FileTest, TheNthWriteFailsAndWritesNothing) {
  // With these flags, writes of three and five bytes still have to work, without any alignment to
  // sectors.
  const HANDLE file = Open(u"C:\\f", GENERIC_WRITE, 0, CREATE_NEW,
                           FILE_FLAG_WRITE_THROUGH | FILE_FLAG_NO_BUFFERING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Counting restarts here, so the second write from now on fails, whatever was written earlier.
  LqFailNth(LqFault::FileWrite, 2);
  EXPECT_TRUE(Write(file, "one"));
  DWORD written = 7;
  SetLastError(kPrimed);
  EXPECT_FALSE(WriteFile(file, "two", 3, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
  EXPECT_EQ(written, 0u);
  // Lands directly behind "one": the failed write moved neither the data nor the file position.
  EXPECT_TRUE(Write(file, "three"));
  CloseHandle(file);
  EXPECT_EQ(ReadText("drive_c/f"), "onethree");
}

TEST_F(FileTest, SetFilePointerMovesBySigned32Or64BitDistances) {
  const HANDLE file = Open(u"C:\\f", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_TRUE(Write(file, "0123456789"));
  // The order matters, because each case starts where the last one left the position. Writing
  // leaves it at 10; then it goes 3, 5, 9, stays at 9 when 9 - 10 is refused, moves to 5, then to
  // 4 GiB, and stays there at the unknown method.
  const struct {
    LONG distance;
    bool withHigh;
    LONG high;
    DWORD method;
    DWORD result;
    DWORD error;
  } cases[] = {
      {3, false, 0, FILE_BEGIN, 3, ERROR_SUCCESS},
      {2, false, 0, FILE_CURRENT, 5, ERROR_SUCCESS},
      {-1, false, 0, FILE_END, 9, ERROR_SUCCESS},  // signed without a high part
      {-10, false, 0, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
      {-4, true, -1, FILE_CURRENT, 5, ERROR_SUCCESS},  // high part -1: a negative 64-bit value
      {0, true, 1, FILE_BEGIN, 0, ERROR_SUCCESS},      // 4 GiB: low part 0, high 1
      {0, false, 0, 7, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " high " << c.high << " method " << c.method);
    // A copy, since the call writes the new high part back through the pointer.
    LONG high = c.high;
    SetLastError(kPrimed);
    EXPECT_EQ(SetFilePointer(file, c.distance, c.withHigh ? &high : nullptr, c.method), c.result);
    // Success must clear the last error, because a valid low part can equal
    // INVALID_SET_FILE_POINTER and only the error tells the two apart.
    EXPECT_EQ(GetLastError(), c.error);
  }
  LONG high = 0;
  // A move by 0 just reports the position: low part 0 and high part 1.
  EXPECT_EQ(SetFilePointer(file, 0, &high, FILE_CURRENT), 0u);
  EXPECT_EQ(high, 1);  // the failed moves left the position alone
  EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  EXPECT_EQ(Read(file, 3), "456");
  DWORD sizeHigh = 7;
  SetLastError(kPrimed);
  // Still 10, as moving the position beyond the end does not make the file longer.
  EXPECT_EQ(GetFileSize(file, &sizeHigh), 10u);
  EXPECT_EQ(sizeHigh, 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(file);
  SetLastError(kPrimed);
  EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileTest, DeleteRespectsOpenHandlesThatDoNotShareDeletion) {
  WriteText("drive_c/f", "x");
  const HANDLE open = Open(u"C:\\f", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  SetLastError(kPrimed);
  // The open handle does not share deletion, and the other spelling of the name must still find
  // it.
  EXPECT_FALSE(DeleteFileW(u"C:\\F"));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(open);
  const HANDLE shared =
      Open(u"C:\\f", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING);
  EXPECT_TRUE(DeleteFileW(u"C:\\F"));
  // Closed before the name is checked, so the test holds whether the name vanishes at once or with
  // the last handle.
  CloseHandle(shared);
  EXPECT_FALSE(Exists("drive_c/f"));

  // The first case needs the file to have been deleted above.
  const struct {
    const char16_t* name;
    DWORD error;
  } cases[] = {
      {u"C:\\f", ERROR_FILE_NOT_FOUND},
      {u"C:\\nowhere\\f", ERROR_PATH_NOT_FOUND},
      {u"C:\\WINDOWS", ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    SetLastError(kPrimed);
    EXPECT_FALSE(DeleteFileW(c.name));
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(FileTest, CopyFileCopiesBytesAndHonoursFailIfExists) {
  // The explicit length of 8 keeps the zero in the middle and what follows it, so a copy that
  // stopped at the zero would be noticed.
  WriteText("drive_c/WINDOWS/system32/lqdatatempfile", std::string("job\0data", 8));
  // The writer keeps the job open with shared access, as the rendering plug-in does.
  const HANDLE job = Open(u"C:\\WINDOWS\\system32\\lqdatatempfile", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_NE(job, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CopyFileW(u"C:\\windows\\system32\\LQDATATEMPFILE", u"C:\\copy", TRUE));
  EXPECT_EQ(ReadText("drive_c/copy"), std::string("job\0data", 8));
  CloseHandle(job);

  WriteText("drive_c/other", "other");
  SetLastError(kPrimed);
  // The last argument decides: TRUE refuses an existing target, FALSE replaces it.
  EXPECT_FALSE(CopyFileW(u"C:\\other", u"C:\\copy", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_TRUE(CopyFileW(u"C:\\other", u"C:\\copy", FALSE));
  EXPECT_EQ(ReadText("drive_c/copy"), "other");

  // This time the target is in use, by a handle that does not share writing, so even a permitted
  // replacement is refused.
  const HANDLE busy = Open(u"C:\\copy", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  SetLastError(kPrimed);
  EXPECT_FALSE(CopyFileW(u"C:\\other", u"C:\\copy", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(busy);

  const struct {
    const char16_t* from;
    const char16_t* to;
    DWORD error;
  } cases[] = {
      {u"C:\\missing", u"C:\\x", ERROR_FILE_NOT_FOUND},
      {u"C:\\other", u"C:\\nowhere\\x", ERROR_PATH_NOT_FOUND},
      {u"C:\\WINDOWS", u"C:\\x", ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    SetLastError(kPrimed);
    EXPECT_FALSE(CopyFileW(c.from, c.to, FALSE));
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_FALSE(Exists("drive_c/x"));
}

TEST_F(FileTest, CopyFileRemovesWhatAnEarlierCopyThatDiedLeft) {
  WriteText("drive_c/job", "job");
  // Leaves a partial copy under the given name; an old one gets its times set back by 60 seconds.
  const auto leave = [&](const std::string& name, bool old) {
    WriteText("drive_c/" + name, "part");
    if (old) {
      const std::time_t past = std::time(nullptr) - 60;
      const timeval times[2] = {{past, 0}, {past, 0}};
      ::utimes(PrefixFile("drive_c/" + name).c_str(), times);
    }
  };
  leave(".copy.new-abc123", true);   // its writer died
  leave(".copy.new-def456", false);  // a writer may be about to lock it
  leave(".copy.new-ghi789", true);   // a slow writer still holds it
  leave(".other.new-abc123", true);  // another file's
  const int held = ::open(PrefixFile("drive_c/.copy.new-ghi789").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  // The lock belongs to this separately opened descriptor, so it holds against the copy even
  // though both run in one process.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // The leftovers are cleared as part of a copy to the same target. To go, a file must carry the
  // target's name, be old and be unlocked; each of the three files that stay misses one of these.
  EXPECT_TRUE(CopyFileW(u"C:\\job", u"C:\\copy", FALSE));
  ::close(held);
  EXPECT_EQ(ReadText("drive_c/copy"), "job");
  EXPECT_FALSE(Exists("drive_c/.copy.new-abc123"));
  EXPECT_TRUE(Exists("drive_c/.copy.new-def456"));
  EXPECT_TRUE(Exists("drive_c/.copy.new-ghi789"));
  EXPECT_TRUE(Exists("drive_c/.other.new-abc123"));
}

TEST_F(FileTest, MoveFileRenamesInOneStepAndReplacesOnlyWhenAsked) {
  WriteText("drive_c/new.tmp", "whole new");
  WriteText("drive_c/job", "old");
  SetLastError(kPrimed);
  EXPECT_FALSE(MoveFileExW(u"C:\\new.tmp", u"C:\\job", 0));
  // Differs from CopyFileW, which reports ERROR_FILE_EXISTS for an existing target.
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(ReadText("drive_c/job"), "old");

  // A reader that does not share deletion keeps its file where it is.
  const HANDLE reader = Open(u"C:\\job", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  SetLastError(kPrimed);
  EXPECT_FALSE(MoveFileExW(u"C:\\new.tmp", u"C:\\JOB", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(reader);

  EXPECT_TRUE(
      MoveFileExW(u"C:\\NEW.TMP", u"C:\\job", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(ReadText("drive_c/job"), "whole new");
  // After a move the source name must be gone, unlike after a copy.
  EXPECT_FALSE(Exists("drive_c/new.tmp"));
  EXPECT_TRUE(MoveFileExW(u"C:\\job", u"C:\\renamed", 0));
  EXPECT_EQ(ReadText("drive_c/renamed"), "whole new");

  const struct {
    const char16_t* from;
    const char16_t* to;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {u"C:\\missing", u"C:\\x", 0, ERROR_FILE_NOT_FOUND},
      {u"C:\\renamed", u"C:\\nowhere\\x", 0, ERROR_PATH_NOT_FOUND},
      {u"C:\\WINDOWS", u"C:\\x", 0, ERROR_ACCESS_DENIED},
      {u"C:\\renamed", u"C:\\x", 0x2 /* copy allowed */, ERROR_INVALID_PARAMETER},
  };
  // Only refusals are tried here, so "renamed" is still there for the last case, where the flag
  // alone is the reason.
  for (const auto& c : cases) {
    SetLastError(kPrimed);
    EXPECT_FALSE(MoveFileExW(c.from, c.to, c.flags));
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_FALSE(Exists("drive_c/x"));
}

TEST_F(FileTest, FlushCancelAndEndOfFileNeedAnOpenHandleWithTheRightAccess) {
  const HANDLE writer = Open(u"C:\\f.txt", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_TRUE(Write(writer, "0123456789"));
  EXPECT_TRUE(FlushFileBuffers(writer));
  EXPECT_TRUE(CancelIo(writer));
  EXPECT_EQ(SetFilePointer(writer, 4, nullptr, FILE_BEGIN), 4u);
  // Cuts the file at the current position, so the move to 4 just before decides the new size.
  EXPECT_TRUE(SetEndOfFile(writer));
  DWORD high = 0;
  EXPECT_EQ(GetFileSize(writer, &high), 4u);
  // The writer shares nothing, so the reader below could not open the file before this.
  CloseHandle(writer);

  const HANDLE reader = Open(u"C:\\f.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  // Cancelling needs only an open handle, whereas flushing and setting the end need write access,
  // which is why CancelIo is missing from the next loop.
  EXPECT_TRUE(CancelIo(reader));
  for (auto call : {FlushFileBuffers, SetEndOfFile}) {
    SetLastError(kPrimed);
    EXPECT_FALSE(call(reader));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  CloseHandle(reader);
  // The closed handle is used again on purpose: all three calls must reject it as invalid before
  // access rights come into question.
  for (auto call : {FlushFileBuffers, CancelIo, SetEndOfFile}) {
    SetLastError(kPrimed);
    EXPECT_FALSE(call(reader));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
}
