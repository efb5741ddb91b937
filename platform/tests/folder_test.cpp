/*
 * Runs the folder calls against a temporary prefix whose drive_c directory stands for drive C:.
 * Each test writes files or folders through the host's file system, or creates them with
 * CreateDirectoryW, and then looks at them from the other side. List turns a whole search into a
 * vector of names or a single "!" string, so one comparison covers order, content and failure.
 * Where an error code matters, the last error is set to kPrimed first, so a stale value can't pass
 * for a fresh one.
 */
#include "platform/folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/file.h"
#include "platform_testing/temp_prefix.h"

class FolderTest : public TempPrefixTest {
 protected:
  // The names FindFirstFileW/FindNextFileW give for a pattern, in order; "!" + error code
  // when the search finds nothing.
  static std::vector<std::u16string> List(const char16_t* pattern) {
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) {
      const std::string error = "!" + std::to_string(GetLastError());
      // The digits are ASCII, so widening them one char at a time gives valid UTF-16.
      return {std::u16string(error.begin(), error.end())};
    }
    std::vector<std::u16string> names;
    // FindFirstFileW has already filled data with the first entry, so it is stored before the
    // search is advanced.
    do {
      names.emplace_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    // Read before FindClose, which could replace the last error that tells a finished search from
    // a broken one.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(find));
    return names;
  }
};

TEST_F(FolderTest, ListsWithWildcardsAsTheTargetDoes) {
  WriteText("drive_c/LORQUEN/JOB1.TXT", "12345");
  WriteText("drive_c/LORQUEN/job2", "");
  WriteText("drive_c/LORQUEN/other.bin", "");
  std::filesystem::create_directories(PrefixFile("drive_c/LORQUEN/sub"));
  using Names = std::vector<std::u16string>;
  EXPECT_EQ(List(u"C:\\lorquen\\*"),
            (Names{u".", u"..", u"JOB1.TXT", u"job2", u"other.bin", u"sub"}));
  EXPECT_EQ(List(u"C:\\LORQUEN\\*.*"), List(u"C:\\LORQUEN\\*"));
  // job2 has no dot, yet ".*" accepts it: "?" takes the 2 and the extension may be absent.
  EXPECT_EQ(List(u"C:\\LORQUEN\\job?.*"), (Names{u"JOB1.TXT", u"job2"}));
  EXPECT_EQ(List(u"C:\\LORQUEN\\*.txt"), (Names{u"JOB1.TXT"}));
  EXPECT_EQ(List(u"C:\\LORQUEN\\job1.txt"), (Names{u"JOB1.TXT"}));
  // The folder exists but nothing matches, which is error 2; a missing folder, as in the next
  // check, is error 3.
  EXPECT_EQ(List(u"C:\\LORQUEN\\*.png"), (Names{u"!2"}));
  EXPECT_EQ(List(u"C:\\nowhere\\*"), (Names{u"!3"}));
  // A drive's root has no "." and "..".
  const Names root = List(u"C:\\*");
  EXPECT_EQ(std::set<std::u16string>(root.begin(), root.end()).count(u".."), 0u);
}

TEST_F(FolderTest, FindDataDescribesTheFile) {
  WriteText("drive_c/LORQUEN/JOB1", "12345");
  WIN32_FIND_DATAW data{};
  const HANDLE find = FindFirstFileW(u"C:\\LORQUEN\\JOB1", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE, 0u);
  EXPECT_GT(data.ftLastWriteTime.dwHighDateTime, 0x01D00000u);  // after 2015
  SetLastError(kPrimed);
  EXPECT_FALSE(CloseHandle(find));  // find handles close with FindClose only
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // The refused CloseHandle left the search open, so the first FindClose succeeds and the second
  // finds nothing to close.
  EXPECT_TRUE(FindClose(find));
  EXPECT_FALSE(FindClose(find));
}

TEST_F(FolderTest, CreatesFoldersAndKeepsTheCurrentDirectory) {
  EXPECT_TRUE(CreateDirectoryW(u"C:\\LORQUEN", nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(PrefixFile("drive_c/LORQUEN")));
  const struct {
    const char16_t* name;
    DWORD error;
  } refused[] = {{u"C:\\lorquen", ERROR_ALREADY_EXISTS}, {u"C:\\a\\b", ERROR_PATH_NOT_FOUND}};
  for (const auto& c : refused) {
    SetLastError(kPrimed);
    EXPECT_FALSE(CreateDirectoryW(c.name, nullptr));
    EXPECT_EQ(GetLastError(), c.error);
  }

  EXPECT_TRUE(SetCurrentDirectoryW(u"C:\\LORQUEN"));
  WCHAR buffer[MAX_PATH];
  // On success the count leaves out the terminator: "C:\LORQUEN" has 10 characters. With room for
  // only 5, the call answers the size needed including the terminator, 11.
  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buffer), 10u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\LORQUEN");
  EXPECT_EQ(GetCurrentDirectoryW(5, buffer), 11u);
  SetLastError(kPrimed);
  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\nowhere"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(SetCurrentDirectoryW(u"C:\\"));
}
