/*
 * Runs CFile against files on the temporary drive C: and checks both ways it reports failure. Open
 * returns FALSE and fills the exception object it is given, while the constructor, Write and Seek
 * throw a CFileException pointer that the catcher has to free with Delete. Contents are prepared
 * and read back on the host side, under drive_c, so CFile is not checked only against itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"
#include "platform/file.h"
#include "platform/mfc.h"
#include "platform_testing/temp_prefix.h"

using MfcFileTest = TempPrefixTest;

TEST_F(MfcFileTest, ReadsWritesSeeksAndSizesAFile) {
  CFile file;
  ASSERT_TRUE(file.Open(u"C:\\WINDOWS\\job.bin", CFile::modeCreate | CFile::modeReadWrite |
                                                     CFile::typeBinary | CFile::osWriteThrough));
  EXPECT_EQ(file.GetFilePath(), u"C:\\WINDOWS\\job.bin");
  EXPECT_EQ(file.GetFileName(), u"job.bin");
  file.Write("0123456789", 10);
  EXPECT_EQ(file.GetLength(), 10u);
  file.SeekToBegin();
  char bytes[16] = {};
  EXPECT_EQ(file.Read(bytes, 4), 4u);
  EXPECT_EQ(std::string(bytes, 4), "0123");
  // Seek returns the new position from the start: 10 - 2 = 8. Two bytes remain, so the 16-byte
  // read below comes back short instead of throwing.
  EXPECT_EQ(file.Seek(-2, CFile::end), 8u);
  EXPECT_EQ(file.Read(bytes, 16), 2u);  // the rest of the file
  EXPECT_EQ(file.Read(bytes, 16), 0u);  // at its end
  EXPECT_EQ(file.SeekToEnd(), 10u);
  file.SetLength(3);
  EXPECT_EQ(file.GetLength(), 3u);
  file.Flush();
  file.Close();
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  EXPECT_TRUE(file.GetFilePath().empty());
  // Read only after Close, when the cut to three bytes has surely reached the host file.
  EXPECT_EQ(ReadText("drive_c/WINDOWS/job.bin"), "012");
}

TEST_F(MfcFileTest, CreateWithoutTruncateKeepsTheContents) {
  WriteText("drive_c/kept.txt", "abc");
  CFile file;
  // modeCreate alone would empty an existing file; modeNoTruncate keeps its three bytes.
  ASSERT_TRUE(file.Open(u"C:\\kept.txt", CFile::modeCreate | CFile::modeNoTruncate |
                                             CFile::modeWrite | CFile::shareDenyNone));
  EXPECT_EQ(file.GetLength(), 3u);
}

TEST_F(MfcFileTest, OpenReportsFailureThroughTheExceptionObject) {
  const struct {
    const char16_t* name;
    int cause;
    DWORD osError;
  } cases[] = {
      {u"C:\\missing.bin", CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
      {u"C:\\nowhere\\x.bin", CFileException::badPath, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    // A fresh file and exception for each case, so no result can be left from the one before.
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(c.name, CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, c.cause);
    EXPECT_EQ(error.m_lOsError, static_cast<LONG>(c.osError));
    EXPECT_EQ(error.m_strFileName, c.name);
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  }
}

TEST_F(MfcFileTest, FailedTransfersThrowAFileExceptionPointer) {
  WriteText("drive_c/read_only_use.bin", "data");
  CFile file(u"C:\\read_only_use.bin", CFile::modeRead);
  try {
    file.Write("x", 1);
    // Reached only if Write returns, which would otherwise let the test pass without an exception.
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::accessDenied);
    EXPECT_EQ(e->m_lOsError, static_cast<LONG>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(e->m_strFileName, u"C:\\read_only_use.bin");
    e->Delete();
  }
  try {
    file.Seek(-1, CFile::begin);
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::badSeek);
    e->Delete();
  }
  try {
    CFile missing(u"C:\\missing.bin", CFile::modeRead);
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    e->Delete();
  }
}

TEST_F(MfcFileTest, AWrappedHandleIsClosedOnDeleteOnlyWhenAskedTo) {
  WriteText("drive_c/h.bin", "x");
  const HANDLE handle = CreateFileW(u"C:\\h.bin", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  { CFile borrowed(handle); }
  DWORD high = 0;
  EXPECT_EQ(GetFileSize(handle, &high), 1u);  // still open
  {
    CFile owning(handle);
    owning.m_bCloseOnDelete = TRUE;
  }
  // The owning wrapper has closed the handle, so the test does not close it. The error is primed
  // first to show that this call sets it.
  SetLastError(kPrimed);
  EXPECT_EQ(GetFileSize(handle, &high), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
