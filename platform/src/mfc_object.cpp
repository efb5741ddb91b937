// The MFC base object and the file exception.
#include "platform/error.h"
#include "platform/mfc.h"
#include "platform/text.h"

CObject::~CObject() = default;

// Valid only for an exception made with new, as those in ThrowOsError are; the pointer is dead
// afterwards.
void CException::Delete() {
  delete this;
}

CFileException::CFileException(int cause, LONG osError, LPCWSTR fileName)
    : m_cause(cause), m_lOsError(osError) {
  // The name is copied, so the exception can outlive the caller's buffer. A null name leaves it
  // empty.
  if (fileName != nullptr) m_strFileName.assign(fileName, LqWideLength(fileName));
}

// Several system errors share one cause, so the mapping cannot be reversed; callers keep the
// system code beside it in m_lOsError.
int CFileException::OsErrorToException(LONG osError) {
  switch (static_cast<DWORD>(osError)) {
    case ERROR_SUCCESS:
      return none;
    case ERROR_FILE_NOT_FOUND:
      return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
      return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return accessDenied;
    case ERROR_INVALID_HANDLE:
      return invalidFile;
    case ERROR_NO_MORE_FILES:
      return directoryFull;
    case ERROR_NEGATIVE_SEEK:
      return badSeek;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
    case ERROR_DEVICE_NOT_CONNECTED:
      return hardIO;
    case ERROR_SHARING_VIOLATION:
      return sharingViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return diskFull;
    default:
      return genericException;
  }
}

// Does not return, so callers need no path after it. It throws a pointer to a heap object, which
// whoever catches it releases with Delete.
void CFileException::ThrowOsError(LONG osError, LPCWSTR fileName) {
  throw new CFileException(OsErrorToException(osError), osError, fileName);
}
