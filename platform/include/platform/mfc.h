// The few MFC classes the output program builds on.
// CObject: the base object class (virtual destructor only).
// CWinThread and AfxBeginThread: worker threads only (no user-interface threads). The
// thread object deletes itself when its function returns while m_bAutoDelete is TRUE (the
// default), which also closes m_hThread; with CREATE_SUSPENDED the caller may change
// m_bAutoDelete before ResumeThread. Priority and stack size are kept, not applied.
// CFile: Open with the mode, share and os flags below (typeText/typeBinary and
// modeNoInherit are accepted and change nothing), Read, Write, Seek, SeekToBegin,
// SeekToEnd, GetPosition, GetLength, SetLength, Flush, Close, Abort, GetFilePath,
// GetFileName. As in MFC, Open reports failure through its result and the optional
// exception object; the other calls throw a CFileException* (caught by pointer, freed
// with Delete()). Abort and the destructor never throw. File names are Windows paths.
#pragma once

#include <string>

#include "platform/thread.h"
#include "platform/types.h"

class LQ_PLATFORM_API CObject {
 public:
  virtual ~CObject();

 protected:
  CObject() = default;
};

class LQ_PLATFORM_API CException : public CObject {
 public:
  // Frees an exception caught by pointer.
  void Delete();
};

class LQ_PLATFORM_API CFileException : public CException {
 public:
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  explicit CFileException(int cause = none, LONG osError = -1, LPCWSTR fileName = nullptr);

  // The cause for a last error of the file calls.
  static int OsErrorToException(LONG osError);
  // Throws a new CFileException* for the last error.
  [[noreturn]] static void ThrowOsError(LONG osError, LPCWSTR fileName = nullptr);

  int m_cause;
  LONG m_lOsError;
  std::u16string m_strFileName;
};

class LQ_PLATFORM_API CFile : public CObject {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,  // exclusive, as shareExclusive
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
  };
  enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

  static HANDLE const hFileNull;  // INVALID_HANDLE_VALUE

  CFile();
  // Wraps an open handle; it is not closed on delete unless m_bCloseOnDelete is set.
  explicit CFile(HANDLE file);
  // Opens or throws.
  CFile(LPCWSTR fileName, UINT openFlags);
  // Closes the handle when m_bCloseOnDelete is set, ignoring errors.
  ~CFile() override;

  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  virtual BOOL Open(LPCWSTR fileName, UINT openFlags, CFileException* error = nullptr);
  // Bytes read; fewer than asked at the end of the file, 0 there.
  virtual UINT Read(void* buffer, UINT count);
  // Writes all bytes or throws (diskFull when fewer were written).
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin();
  ULONGLONG SeekToEnd();
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG newLength);
  virtual void Flush();
  // Closes the handle (throws when that fails) and forgets the name.
  virtual void Close();
  // Closes without throwing.
  virtual void Abort();

  std::u16string GetFilePath() const { return m_strFileName; }
  // The last component of the path.
  std::u16string GetFileName() const;

  operator HANDLE() const { return m_hFile; }

  HANDLE m_hFile;
  BOOL m_bCloseOnDelete;
  std::u16string m_strFileName;
};

using AFX_THREADPROC = UINT (*)(LPVOID parameter);

class LQ_PLATFORM_API CWinThread : public CObject {
 public:
  CWinThread(AFX_THREADPROC proc, LPVOID parameter);
  // Closes m_hThread.
  ~CWinThread() override;

  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  // Starts the thread (flags 0 or CREATE_SUSPENDED); FALSE with the last error on failure.
  BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0,
                    LPSECURITY_ATTRIBUTES security = nullptr);
  DWORD ResumeThread();
  BOOL SetThreadPriority(int priority);
  int GetThreadPriority();

  operator HANDLE() const { return m_hThread; }

  BOOL m_bAutoDelete;
  HANDLE m_hThread;
  DWORD m_nThreadID;

 private:
  static DWORD Run(LPVOID self);

  AFX_THREADPROC proc_;
  LPVOID parameter_;
};

// Creates and starts a worker thread; null when it cannot be started (the thread object
// is then deleted).
LQ_PLATFORM_API CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter,
                                           int priority = THREAD_PRIORITY_NORMAL,
                                           UINT stackSize = 0, DWORD createFlags = 0,
                                           LPSECURITY_ATTRIBUTES security = nullptr);
