// MFC's file class over the file calls. Failures become CFileException* throws, except in
// Open (which reports through its result) and Abort.
#include "platform/error.h"
#include "platform/file.h"
#include "platform/mfc.h"
#include "platform/text.h"

namespace {

// The low two bits are one value, not separate flags, so they are compared as a whole. Anything
// but the two write modes opens for reading.
DWORD AccessFor(UINT flags) {
  switch (flags & 0x3) {
    case CFile::modeWrite:
      return GENERIC_WRITE;
    case CFile::modeReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
    default:
      return GENERIC_READ;
  }
}

// These modes name what others are denied, while the Win32 flags name what they may do:
// shareDenyWrite leaves others FILE_SHARE_READ.
DWORD ShareFor(UINT flags) {
  switch (flags & 0x70) {
    case CFile::shareDenyWrite:
      return FILE_SHARE_READ;
    case CFile::shareDenyRead:
      return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:  // shareCompat, shareExclusive
      return 0;
  }
}

// modeNoTruncate counts only together with modeCreate: the pair opens an existing file as it is or
// makes a new one, while modeCreate alone empties an existing file.
DWORD DispositionFor(UINT flags) {
  if ((flags & CFile::modeCreate) == 0) return OPEN_EXISTING;
  return (flags & CFile::modeNoTruncate) != 0 ? OPEN_ALWAYS : CREATE_ALWAYS;
}

}  // namespace

HANDLE const CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// The handle stays the caller's as far as the destructor goes, since m_bCloseOnDelete is FALSE. An
// explicit Close or Abort still closes it.
CFile::CFile(HANDLE file) : m_hFile(file), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCWSTR fileName, UINT openFlags) : CFile() {
  CFileException error;
  if (!Open(fileName, openFlags, &error)) {
    // The delegated constructor has finished, so this throw runs the destructor; m_hFile is still
    // hFileNull and nothing is closed. The exception is a new heap object because the local one
    // dies with this scope.
    throw new CFileException(error.m_cause, error.m_lOsError, fileName);
  }
}

CFile::~CFile() {
  // Abort rather than Close, because Close can throw and a destructor must not.
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

// The object must hold no file: a second Open is refused and leaves the current one open. `error`
// may be null, and then the last error alone tells the reason.
BOOL CFile::Open(LPCWSTR fileName, UINT openFlags, CFileException* error) {
  if (m_hFile != hFileNull || fileName == nullptr) {
    if (error != nullptr) {
      error->m_cause = CFileException::genericException;
      error->m_lOsError = static_cast<LONG>(ERROR_INVALID_PARAMETER);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if ((openFlags & osWriteThrough) != 0) attributes |= FILE_FLAG_WRITE_THROUGH;
  if ((openFlags & osNoBuffer) != 0) attributes |= FILE_FLAG_NO_BUFFERING;
  const HANDLE file = CreateFileW(fileName, AccessFor(openFlags), ShareFor(openFlags), nullptr,
                                  DispositionFor(openFlags), attributes, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Taken at once, before later calls can change the last error.
    const DWORD osError = GetLastError();
    if (error != nullptr) {
      error->m_lOsError = static_cast<LONG>(osError);
      error->m_cause = CFileException::OsErrorToException(error->m_lOsError);
      error->m_strFileName.assign(fileName, LqWideLength(fileName));
    }
    return FALSE;
  }
  m_hFile = file;
  // Set only for a handle opened here, which makes the destructor responsible for it.
  m_bCloseOnDelete = TRUE;
  m_strFileName.assign(fileName, LqWideLength(fileName));
  return TRUE;
}

// The result may be less than `count`, and is 0 at the end of the file; neither throws.
UINT CFile::Read(void* buffer, UINT count) {
  if (count == 0) return 0;
  DWORD got = 0;
  if (!ReadFile(m_hFile, buffer, count, &got, nullptr)) {
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName.c_str());
  }
  return got;
}

void CFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  DWORD written = 0;
  if (!WriteFile(m_hFile, buffer, count, &written, nullptr)) {
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName.c_str());
  }
  // A write that succeeds but comes up short counts as a full disk. The system reported no error
  // for it, so -1 stands in the OS error.
  if (written < count) {
    throw new CFileException(CFileException::diskFull, -1, m_strFileName.c_str());
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  const auto bits = static_cast<ULONGLONG>(offset);
  // SetFilePointer takes the signed 64-bit offset as two halves: 0x100000005 becomes high 1 and
  // low 5, and -1 sets every bit in both. On return `high` holds the upper half of the new
  // position.
  LONG high = static_cast<LONG>(static_cast<DWORD>(bits >> 32));
  const DWORD low =
      SetFilePointer(m_hFile, static_cast<LONG>(static_cast<DWORD>(bits)), &high, from);
  // 0xFFFFFFFF is also a valid lower half, for instance at position 0x1FFFFFFFF, so only the last
  // error tells a failure apart.
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) {
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName.c_str());
  }
  return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
}

void CFile::SeekToBegin() {
  Seek(0, begin);
}

ULONGLONG CFile::SeekToEnd() {
  return Seek(0, end);
}

// Moves by zero from the current place, which reports the position without changing it.
ULONGLONG CFile::GetPosition() const {
  LONG high = 0;
  const DWORD low = SetFilePointer(m_hFile, 0, &high, FILE_CURRENT);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) {
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName.c_str());
  }
  return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
}

ULONGLONG CFile::GetLength() const {
  DWORD high = 0;
  const DWORD low = GetFileSize(m_hFile, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName.c_str());
  }
  return (static_cast<ULONGLONG>(high) << 32) | low;
}

// SetEndOfFile cuts or extends at the file pointer, so the pointer has to be moved to the new
// length first.
void CFile::SetLength(ULONGLONG newLength) {
  const ULONGLONG position = GetPosition();
  Seek(static_cast<LONGLONG>(newLength), begin);
  if (!SetEndOfFile(m_hFile)) {
    // Saved before the Seek below, which makes system calls of its own and could replace the error
    // to be thrown.
    const DWORD error = GetLastError();
    Seek(static_cast<LONGLONG>(position), begin);
    CFileException::ThrowOsError(static_cast<LONG>(error), m_strFileName.c_str());
  }
  // From position 100, a new length of 400 goes back to 100, while a new length of 40 leaves the
  // pointer at 40, the new end.
  if (position < newLength) Seek(static_cast<LONGLONG>(position), begin);
}

void CFile::Flush() {
  // Without a file this is a quiet no-op, unlike Read and Write, which pass the handle on.
  if (m_hFile == hFileNull) return;
  if (!FlushFileBuffers(m_hFile)) {
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName.c_str());
  }
}

void CFile::Close() {
  bool failed = false;
  DWORD error = ERROR_SUCCESS;
  if (m_hFile != hFileNull && !CloseHandle(m_hFile)) {
    failed = true;
    error = GetLastError();
  }
  // The members are reset before any throw, so even after a failed close the object is empty, can
  // be opened again and does not close the handle twice.
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  // Moved out because the exception still needs the name after the member is cleared.
  const std::u16string name = std::move(m_strFileName);
  m_strFileName.clear();
  if (failed) CFileException::ThrowOsError(static_cast<LONG>(error), name.c_str());
}

// Closes like Close but ignores a failure, so it can run during cleanup. Does nothing harmful on
// an empty object.
void CFile::Abort() {
  if (m_hFile != hFileNull) CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.clear();
}

// Both slash kinds separate: "C:\a/b.txt" gives "b.txt", and a path that ends in a slash gives an
// empty name.
std::u16string CFile::GetFileName() const {
  const auto slash = m_strFileName.find_last_of(u"\\/");
  if (slash == std::u16string::npos) {
    // "X:name" has no separator but a drive part.
    const auto colon = m_strFileName.find(u':');
    return colon == std::u16string::npos ? m_strFileName : m_strFileName.substr(colon + 1);
  }
  return m_strFileName.substr(slash + 1);
}
