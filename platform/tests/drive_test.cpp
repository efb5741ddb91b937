/*
 * Checks how drive letters, drive types, free space, letter removal and the temp path follow from
 * what lies in the prefix folder. AddDrive makes a drive out of a folder and a link in dosdevices,
 * and small files beside that link change what the drive reports. Each test first arranges the
 * prefix on disk, then calls the API and compares the results, the last errors and the files that
 * remain.
 */
#include "platform/drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/error.h"
#include "platform/file.h"
#include "platform_testing/temp_prefix.h"

// No test adds C:, yet the expected results include it, so the tests rely on the prefix having
// that drive from the start.
class DriveTest : public TempPrefixTest {
 protected:
  // A drive whose root is the prefix folder drive_<letter>.
  void AddDrive(char letter, bool removable) const {
    const std::string root = PrefixFile(std::string("drive_") + letter);
    std::filesystem::create_directories(root);
    // Creating the link does not create its parent, so dosdevices has to exist already.
    std::filesystem::create_directory_symlink(
        root, PrefixFile(std::string("dosdevices/") + letter + ":"));
    // The file is empty: its presence is what turns the drive from fixed to removable.
    if (removable) WriteText(std::string("dosdevices/") + letter + ":.removable", "");
  }
};

TEST_F(DriveTest, DriveStringsListTheRootsInLetterOrder) {
  // Added in the order g, e, so the expected order cannot come from the order of creation.
  AddDrive('g', true);
  AddDrive('e', true);
  WCHAR buffer[MAX_PATH];
  // Three roots of four units each, their zeros included, make 12. The closing zero is left out of
  // this count but included in the 13 returned when the buffer is too small.
  EXPECT_EQ(GetLogicalDriveStringsW(MAX_PATH, buffer), 12u);
  EXPECT_EQ(std::u16string(buffer, 13), std::u16string(u"C:\\\0E:\\\0G:\\\0\0", 13));
  // Too small (the last zero does not fit): the size needed, and nothing written.
  buffer[0] = u'#';
  EXPECT_EQ(GetLogicalDriveStringsW(12, buffer), 13u);
  EXPECT_EQ(buffer[0], u'#');
  EXPECT_EQ(GetLogicalDriveStringsW(0, nullptr), 13u);
}

TEST_F(DriveTest, DriveTypesFollowThePrefix) {
  AddDrive('e', true);
  AddDrive('f', false);
  const struct {
    const char16_t* root;
    UINT type;
  } cases[] = {
      {u"C:\\", DRIVE_FIXED}, {u"c:", DRIVE_FIXED},         {u"E:\\", DRIVE_REMOVABLE},
      {u"F:\\", DRIVE_FIXED}, {u"Q:\\", DRIVE_NO_ROOT_DIR}, {u"C:\\WINDOWS\\", DRIVE_NO_ROOT_DIR},
      {nullptr, DRIVE_FIXED},  // the current directory is on C:
  };
  for (const auto& c : cases) {
    // Copies three units, so a root needs at least two characters: for "c:" the third unit is the
    // terminating zero.
    SCOPED_TRACE(testing::Message() << (c.root ? std::string(c.root, c.root + 3) : "null"));
    EXPECT_EQ(GetDriveTypeW(c.root), c.type);
  }
}

TEST_F(DriveTest, FreeSpaceCanBeCappedPerDrive) {
  AddDrive('e', true);
  std::filesystem::create_directories(PrefixFile("drive_e/LORQUEN"));
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  ULARGE_INTEGER free{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"E:\\LORQUEN\\", &available, &total, &free));
  EXPECT_GT(total.QuadPart, 0u);
  // The space available to the caller can be smaller than all free space, for example under a
  // quota, so equality is not required.
  EXPECT_LE(available.QuadPart, free.QuadPart);

  // Written after the first query, so the cap has to be picked up by a later call without any
  // restart.
  WriteText("dosdevices/e:.free", "1000\n");
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"E:\\LORQUEN\\", &available, nullptr, &free));
  EXPECT_EQ(available.QuadPart, 1000u);
  EXPECT_EQ(free.QuadPart, 1000u);
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\", &available, nullptr, nullptr));
  EXPECT_GT(available.QuadPart, 1000u);  // other drives keep their own numbers

  SetLastError(kPrimed);
  EXPECT_FALSE(GetDiskFreeSpaceExW(u"E:\\nowhere\\", &available, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  SetLastError(kPrimed);
  EXPECT_FALSE(GetDiskFreeSpaceExW(u"Q:\\", &available, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(DriveTest, RemovingADriveLetterKeepsItsData) {
  AddDrive('e', true);
  WriteText("drive_e/LORQUEN/JOB", "kept");
  WriteText("dosdevices/e::", "volume image");
  // Opened before the letter goes, to show that an existing handle outlives it.
  const HANDLE open = CreateFileW(u"E:\\LORQUEN\\JOB", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);

  EXPECT_TRUE(DefineDosDeviceW(DDD_REMOVE_DEFINITION, u"E:", nullptr));
  EXPECT_EQ(GetDriveTypeW(u"E:\\"), DRIVE_NO_ROOT_DIR);
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetLogicalDriveStringsW(MAX_PATH, buffer), 4u);
  SetLastError(kPrimed);
  EXPECT_EQ(
      CreateFileW(u"\\\\.\\E:", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
      INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  char bytes[8] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(open, bytes, 4, &got, nullptr));  // open handles keep working
  EXPECT_EQ(std::string(bytes, got), "kept");
  CloseHandle(open);
  EXPECT_EQ(ReadText("drive_e/LORQUEN/JOB"), "kept");
  // The volume image is moved aside under its old name, not deleted.
  EXPECT_EQ(ReadText("dosdevices/.removed/e::"), "volume image");

  // The first case repeats the removal that already succeeded, the second has a backslash after
  // the device name, and the third tries to define a letter rather than remove one.
  const struct {
    DWORD flags;
    const char16_t* name;
    const char16_t* target;
    DWORD error;
  } refused[] = {
      {DDD_REMOVE_DEFINITION, u"E:", nullptr, ERROR_FILE_NOT_FOUND},
      {DDD_REMOVE_DEFINITION, u"E:\\", nullptr, ERROR_INVALID_PARAMETER},
      {0, u"F:", u"C:\\WINDOWS", ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : refused) {
    SetLastError(kPrimed);
    EXPECT_FALSE(DefineDosDeviceW(c.flags, c.name, c.target));
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(DriveTest, TheTempPathIsOnDriveCAndMadeOnDemand) {
  WCHAR buffer[MAX_PATH];
  const std::u16string expected = u"C:\\WINDOWS\\Temp\\";
  EXPECT_EQ(GetTempPathW(MAX_PATH, buffer), expected.size());
  EXPECT_EQ(std::u16string(buffer), expected);
  EXPECT_TRUE(std::filesystem::is_directory(PrefixFile("drive_c/WINDOWS/Temp")));
  // The path has 16 characters, so a buffer of 16 lacks room for the zero and the answer is 17.
  EXPECT_EQ(GetTempPathW(static_cast<DWORD>(expected.size()), buffer), expected.size() + 1);

  const std::string deep = std::string(150, 't');
  WriteText("setup.conf", "temp_path=C:\\" + deep + "\\" + deep + "\n");
  // 3 for C:\, twice 150 plus a backslash, and the zero: 3 + 151 + 151 + 1 = 306, more than
  // MAX_PATH. The last backslash is not in the setting and gets added.
  EXPECT_EQ(GetTempPathW(MAX_PATH, buffer), 306u);  // the size to ask again with
}
