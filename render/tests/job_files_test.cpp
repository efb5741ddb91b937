/*
 * Checks the life of the three job files: creation in the system directory, sharing while open,
 * truncation for the next page, and deletion at the end. It also checks that a failed creation
 * undoes the page's start, freeing the lists, and the row table when band capture is active. Each
 * test gets its own page context, and the files live under a temporary prefix.
 */
#include "render/job_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/error.h"
#include "platform/file.h"
#include "platform/heap.h"
#include "platform_testing/temp_prefix.h"
#include "render/page_context.h"
#include "render/page_lists.h"

namespace {

// The order matches Handle(), so one index reaches both a file's name and its handle.
const char* const kNames[] = {"lqdatatempfile", "lqborderheadertempfile", "lqbordertempfile"};

class JobFilesTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    pdev_ = CreatePageContext(nullptr, nullptr);
    ASSERT_NE(pdev_, nullptr);
  }
  void TearDown() override {
    // The file handles are kept in the context, so the files are closed before it is destroyed.
    CloseAndDeleteJobFiles(pdev_);
    DestroyPageContext(pdev_);
    TempPrefixTest::TearDown();
  }

  static std::string SystemFile(const char* name) {
    return std::string("drive_c/WINDOWS/system32/") + name;
  }
  HANDLE Handle(int i) const {
    return i == 0 ? pdev_->DataFile : i == 1 ? pdev_->BorderHeaderFile : pdev_->BorderFile;
  }

  // A row table with one used row, as band capture leaves it.
  void StartRowTable() {
    pdev_->RowTable =
        static_cast<RowEntry*>(HeapAlloc(pdev_->Heap, HEAP_ZERO_MEMORY, 4 * sizeof(RowEntry)));
    pdev_->RowCapacity = 4;
    // The bits come from the context's heap, because FreeRowTable releases them there.
    pdev_->RowTable[1] = {1, static_cast<BYTE*>(HeapAlloc(pdev_->Heap, 0, 8))};
    pdev_->RowCount = 2;
    // This flag marks band capture as active, which lets a failed CreateJobFiles free the table.
    pdev_->RasterActive = 1;
  }

  OemPdev* pdev_ = nullptr;
};

TEST_F(JobFilesTest, CreatesTheThreeFilesInTheSystemDirectory) {
  ASSERT_TRUE(CreateJobFiles(pdev_));
  EXPECT_EQ(std::u16string(pdev_->DataFileName), u"C:\\WINDOWS\\system32\\lqdatatempfile");
  EXPECT_EQ(std::u16string(pdev_->BorderHeaderFileName),
            u"C:\\WINDOWS\\system32\\lqborderheadertempfile");
  EXPECT_EQ(std::u16string(pdev_->BorderFileName), u"C:\\WINDOWS\\system32\\lqbordertempfile");
  for (const char* name : kNames) {
    EXPECT_TRUE(Exists(SystemFile(name))) << name;
    EXPECT_EQ(ReadText(SystemFile(name)), "") << name;
  }
}

TEST_F(JobFilesTest, AreWritableReadableAndSharedForReadingAndWriting) {
  ASSERT_TRUE(CreateJobFiles(pdev_));
  const WCHAR* names[] = {pdev_->DataFileName, pdev_->BorderHeaderFileName, pdev_->BorderFileName};
  for (int i = 0; i < 3; ++i) {
    DWORD count = 0;
    ASSERT_TRUE(WriteFile(Handle(i), "OV;", 3, &count, nullptr));
    // Reading would otherwise start at the end of what was just written.
    ASSERT_NE(SetFilePointer(Handle(i), 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    // The zeroed fourth byte terminates the three that are read.
    char back[4] = {};
    ASSERT_TRUE(ReadFile(Handle(i), back, 3, &count, nullptr));
    EXPECT_STREQ(back, "OV;");

    // The output program copies the files while they are open.
    HANDLE reader =
        CreateFileW(names[i], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The open succeeds because it shares both reading and writing, the access the job's own
    // handle already has.
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    // Not shared for deleting: a reader that would not let others write is refused.
    SetLastError(kPrimed);
    // Sharing only for reading conflicts with the write access of the handle that is already open.
    EXPECT_EQ(CreateFileW(names[i], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  }
}

TEST_F(JobFilesTest, EveryPageStartsWithEmptyFiles) {
  // Leftover content shows that creation truncates an existing file instead of failing or
  // appending.
  WriteText(SystemFile("lqdatatempfile"), "left from an earlier job");
  ASSERT_TRUE(CreateJobFiles(pdev_));
  EXPECT_EQ(ReadText(SystemFile("lqdatatempfile")), "");
  DWORD count = 0;
  ASSERT_TRUE(WriteFile(pdev_->BorderFile, "PU0,0;", 6, &count, nullptr));
  // The files of the previous page are still open here; no close is needed between pages.
  ASSERT_TRUE(CreateJobFiles(pdev_));  // the next page
  EXPECT_EQ(ReadText(SystemFile("lqbordertempfile")), "");
}

TEST_F(JobFilesTest, TheEndOfTheDocumentClosesAndDeletesThem) {
  ASSERT_TRUE(CreateJobFiles(pdev_));
  CloseAndDeleteJobFiles(pdev_);
  for (int i = 0; i < 3; ++i) {
    // The handles must be cleared as well as closed, or the second call below would close them
    // again.
    EXPECT_EQ(Handle(i), nullptr);
    EXPECT_FALSE(Exists(SystemFile(kNames[i]))) << kNames[i];
  }
  CloseAndDeleteJobFiles(pdev_);  // a second end changes nothing
}

TEST_F(JobFilesTest, AFileThatCannotBeCreatedUndoesThePagesStart) {
  // A directory under the third file's name makes that creation fail after the first two have
  // succeeded, so there are files to roll back.
  std::filesystem::create_directory(PrefixFile(SystemFile("lqbordertempfile")));
  ASSERT_TRUE(StartPageLists(pdev_));
  StartRowTable();
  EXPECT_FALSE(CreateJobFiles(pdev_));
  EXPECT_FALSE(Exists(SystemFile("lqdatatempfile")));
  EXPECT_FALSE(Exists(SystemFile("lqborderheadertempfile")));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Handle(i), nullptr);
  // Null heads show that even the sentinels were freed.
  EXPECT_EQ(pdev_->Segments.head, nullptr);
  for (const PathList& list : pdev_->PathLists) EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(pdev_->RowTable, nullptr);
}

TEST_F(JobFilesTest, WithoutBandCaptureTheRowTableIsNotTouched) {
  // Without the directory no file can be created.
  std::filesystem::remove_all(PrefixFile("drive_c/WINDOWS/system32"));
  ASSERT_TRUE(StartPageLists(pdev_));
  StartRowTable();
  // Clearing the flag leaves the table allocated, so the failure path must free the lists alone.
  pdev_->RasterActive = 0;
  EXPECT_FALSE(CreateJobFiles(pdev_));
  EXPECT_EQ(pdev_->PathLists[6].head, nullptr);
  EXPECT_NE(pdev_->RowTable, nullptr);
  // The table survived the failed call, so the test releases it.
  FreeRowTable(pdev_);
}

}  // namespace
