/*
 * Checks how the prefix folder is found, how Windows paths become host paths below it, how
 * setup.conf is read and how a file is replaced in one step. The prefix comes from LQ_PREFIX or,
 * without it, from HOME, and paths then lead through its dosdevices entries. Failures are told by
 * the return value and GetLastError, which the tests prime so that an old code cannot pass for a
 * new one.
 */
#include "platform/prefix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/error.h"
#include "platform/text.h"
#include "platform_testing/temp_prefix.h"

using PrefixTest = TempPrefixTest;

TEST_F(PrefixTest, DefaultsToDotLqusbInHome) {
  const char* home = std::getenv("HOME");
  // Copied before the environment changes, since setenv may invalidate the pointer from getenv.
  const std::string savedHome = home != nullptr ? home : "";
  ::unsetenv("LQ_PREFIX");
  ::setenv("HOME", "/home/someone/", 1);
  EXPECT_EQ(LqPrefixPath(), "/home/someone/.lqusb");
  ::setenv("HOME", savedHome.c_str(), 1);
  ::setenv("LQ_PREFIX", (prefix_ + "//").c_str(), 1);
  // Trailing slashes are dropped here too, so paths can be joined to the prefix with a single
  // slash.
  EXPECT_EQ(LqPrefixPath(), prefix_);
}

TEST_F(PrefixTest, MapsExistingComponentsWithoutCaseAndKeepsMissingOnes) {
  WriteText("drive_c/WINDOWS/system32/Job.dat", "x");
  // Results keep the dosdevices entry in their path; it is not resolved to drive_c.
  const std::string drive = prefix_ + "/dosdevices/c:";
  const struct {
    std::u16string windows;
    std::string host;
  } cases[] = {
      {u"C:\\WINDOWS\\system32\\Job.dat", drive + "/WINDOWS/system32/Job.dat"},
      {u"c:/windows/SYSTEM32/job.DAT", drive + "/WINDOWS/system32/Job.dat"},
      {u"C:\\Windows\\New Folder\\Sub\\f.txt", drive + "/WINDOWS/New Folder/Sub/f.txt"},
      {u"C:\\windows\\.\\x\\..\\system32\\", drive + "/WINDOWS/system32"},
      {u"C:\\\\stamp.bmp", drive + "/stamp.bmp"},
      {u"C:\\", drive},
      {u"\\\\.\\C:\\stamp.bmp", drive + "/stamp.bmp"},  // through the device namespace
      {u"\\\\?\\c:\\WINDOWS", drive + "/WINDOWS"},
      {u"C:\\\u4e2d\u6587.txt", drive + "/\xe4\xb8\xad\xe6\x96\x87.txt"},
  };
  // In the fourth case "." is skipped and ".." cancels x, though no x exists; windows then takes
  // its spelling on disk, giving WINDOWS/system32.
  for (const auto& c : cases) {
    std::string host;
    ASSERT_TRUE(LqMapWindowsPath(c.windows, host));
    EXPECT_EQ(host, c.host);
  }
}

TEST_F(PrefixTest, RefusesPathsThatNameNoFileOfADrive) {
  const struct {
    std::u16string windows;
    DWORD error;
  } cases[] = {
      {u"WINDOWS\\system32", ERROR_INVALID_NAME},  // relative
      {u"\\WINDOWS", ERROR_INVALID_NAME},          // no drive
      {u"C:WINDOWS", ERROR_INVALID_NAME},          // relative to the drive's folder
      {u"C:\\..\\x", ERROR_INVALID_NAME},          // climbs out of the drive
      {u"C:\\a\\..\\..\\x", ERROR_INVALID_NAME},
      {u"C:\\a?b", ERROR_INVALID_NAME},
      {u"", ERROR_INVALID_NAME},
      {u"E:\\x", ERROR_PATH_NOT_FOUND},      // no such drive
      {u"\\\\.\\C:", ERROR_PATH_NOT_FOUND},  // a volume, not a folder
      {u"\\\\server\\share\\x", ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    // A refused path must leave the caller's string as it was.
    std::string host = "unchanged";
    SetLastError(kPrimed);
    EXPECT_FALSE(LqMapWindowsPath(c.windows, host)) << LqToUtf8(c.windows);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(host, "unchanged");
  }
}

TEST_F(PrefixTest, SetupValuesAreReadAfreshEachCall) {
  EXPECT_FALSE(LqSetupValue("os_major").has_value());
  // Blanks around key and value are trimmed; the comment and the line without an equals sign give
  // no value.
  WriteText("setup.conf", "# platform settings\n  os_major = 6 \nlanguage=0x0804\nbroken line\n");
  EXPECT_EQ(LqSetupValue("os_major"), "6");
  EXPECT_EQ(LqSetupValue("language"), "0x0804");
  EXPECT_FALSE(LqSetupValue("# platform settings").has_value());
  EXPECT_FALSE(LqSetupValue("missing").has_value());
  WriteText("setup.conf", "os_major=5\n");
  EXPECT_EQ(LqSetupValue("os_major"), "5");
}

TEST_F(PrefixTest, AtomicWriteReplacesTheFileAndLeavesNothingBeside) {
  const std::string path = PrefixFile("drive_c/data.bin");
  ASSERT_TRUE(LqWriteFileAtomically(path, "first"));
  // The explicit length of 6 carries the null byte inside the data, where a plain C string would
  // end after "sec".
  ASSERT_TRUE(LqWriteFileAtomically(path, std::string_view("sec\0nd", 6)));
  EXPECT_EQ(ReadText("drive_c/data.bin"), std::string("sec\0nd", 6));
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PrefixFile("drive_c"))) {
    (void)entry;
    ++entries;
  }
  // A third entry would be a temporary file left behind by the replacement.
  EXPECT_EQ(entries, 2);  // WINDOWS and data.bin

  SetLastError(kPrimed);
  // A missing parent folder is an error and is not created.
  EXPECT_FALSE(LqWriteFileAtomically(PrefixFile("missing/data.bin"), "x"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}
