// Folders: creation, listing with wildcards, and the current directory.
#include "platform/folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "current_directory.h"
#include "handle_table.h"
#include "host_file.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/prefix.h"
#include "platform/text.h"

namespace {

// The process-wide current directory, guarded by its mutex. The path is kept in Windows form and
// ends in a separator, both at the start and after SetCurrentDirectoryW.
struct CurrentFolder {
  std::mutex mutex;
  std::u16string path = u"C:\\";
};

// Made on first use and never deleted, so code that runs while the process exits can still lock
// it.
CurrentFolder& Current() {
  static auto* current = new CurrentFolder;
  return *current;
}

bool IsSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

bool IsHostFolder(const std::string& hostPath) {
  struct stat info {};
  return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "*" any run, "?" any one character, compared without regard to case.
bool Matches(std::u16string_view pattern, std::u16string_view name) {
  // A scan with one point of return: the last star seen and the name position where its run ends.
  // On a mismatch the star takes one more character and matching resumes behind it. With "*ab" and
  // "aab" the star first takes nothing, "a" fits and "b" fails against the second "a"; the star
  // then takes the first "a" and the rest fits.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starAt = std::u16string_view::npos;
  std::size_t resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == u'?' || LqFoldCase(pattern[p]) == LqFoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::u16string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

// As on the target, "*.*" matches every name and "x.*" also a name "x" without extension.
bool MatchesTargetRules(std::u16string_view pattern, std::u16string_view name) {
  if (pattern == u"*.*") return true;
  if (Matches(pattern, name)) return true;
  // For "x.*" and the name "x" the plain match fails at the missing dot; cutting off ".*" leaves
  // "x", which fits. A name that has a dot never gets this second try.
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*" &&
         name.find(u'.') == std::u16string_view::npos &&
         Matches(pattern.substr(0, pattern.size() - 2), name);
}

FILETIME FileTimeOf(const timespec& time) {
  // 100-nanosecond intervals since 1601-01-01.
  constexpr std::int64_t kEpochDifference = 11644473600LL;
  // Unix time 0 becomes 11644473600 * 10000000 = 116444736000000000 ticks. Nanoseconds are cut to
  // whole ticks, and times before 1601 are clamped to 0 below, because the result is unsigned.
  const std::int64_t ticks = (time.tv_sec + kEpochDifference) * 10000000LL + time.tv_nsec / 100;
  const auto bits = static_cast<std::uint64_t>(ticks < 0 ? 0 : ticks);
  return {static_cast<DWORD>(bits & 0xFFFFFFFFu), static_cast<DWORD>(bits >> 32)};
}

struct FoundFile {
  std::u16string name;
  WIN32_FIND_DATAW data;
};

// A search in progress: the matches as FindFirstFileW found them, and the index of the next one to
// hand out. The mutex lets threads share one handle without getting the same entry twice.
struct FindList final : lq::HandleObject {
  std::mutex mutex;
  std::vector<FoundFile> entries;
  std::size_t next = 0;
};

// Fills one entry from the host's file information. False means stat failed, for instance for a
// link whose target is missing or a file removed since it was listed; FindFirstFileW then leaves
// the entry out.
bool Describe(const std::string& folder, const std::string& hostName, FoundFile& found) {
  struct stat info {};
  const std::string path = folder + "/" + hostName;
  if (::stat(path.c_str(), &info) != 0) return false;
  found.name = LqFromUtf8(hostName);
  WIN32_FIND_DATAW& data = found.data;
  data = {};
  const bool isFolder = S_ISDIR(info.st_mode);
  data.dwFileAttributes = isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!isFolder && ::access(path.c_str(), W_OK) != 0) {
    data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  }
  // Neither "." nor ".." is hidden: the length test excludes the first, the comparison the second.
  if (hostName.size() > 1 && hostName[0] == '.' && hostName != "..") {
    data.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
  }
  data.ftCreationTime = data.ftLastAccessTime = data.ftLastWriteTime = FileTimeOf(info.st_mtim);
  const auto size = isFolder ? 0u : static_cast<std::uint64_t>(info.st_size);
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  const std::size_t length = std::min<std::size_t>(found.name.size(), MAX_PATH - 1);
  std::copy_n(found.name.begin(), length, data.cFileName);
  data.cFileName[length] = 0;
  return true;
}

// Copies the next entry out and advances, both under the list's lock. At the end the index stays
// put, so further calls keep reporting ERROR_NO_MORE_FILES.
BOOL NextEntry(FindList& list, LPWIN32_FIND_DATAW findData) {
  std::lock_guard lock(list.mutex);
  if (list.next >= list.entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *findData = list.entries[list.next++].data;
  return TRUE;
}

}  // namespace

namespace lq {

std::u16string CurrentDirectory() {
  CurrentFolder& current = Current();
  std::lock_guard lock(current.mutex);
  return current.path;
}

}  // namespace lq

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES) {
  if (pathName == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::string hostPath;
  if (!LqMapWindowsPath(std::u16string_view(pathName, LqWideLength(pathName)), hostPath)) {
    return FALSE;
  }
  // mkdir makes only the last part of the path; a missing parent gives ENOENT and so
  // ERROR_PATH_NOT_FOUND. The process's umask narrows the mode.
  if (::mkdir(hostPath.c_str(), 0777) != 0) {
    const int err = errno;
    SetLastError(err == EEXIST   ? ERROR_ALREADY_EXISTS
                 : err == ENOENT ? ERROR_PATH_NOT_FOUND
                                 : LqErrorFromErrno(err));
    return FALSE;
  }
  return TRUE;
}

// Reads the whole folder at once, sorts and filters it, and returns the first match. FindNextFileW
// walks the stored list, so later changes in the folder do not show.
HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
  if (fileName == nullptr || findData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::u16string_view name(fileName, LqWideLength(fileName));
  const auto slash = name.find_last_of(u"\\/");
  if (slash == std::u16string_view::npos || slash + 1 == name.size()) {
    SetLastError(slash == std::u16string_view::npos ? ERROR_INVALID_NAME : ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const std::u16string_view folderPart = name.substr(0, slash + 1);
  const std::u16string_view pattern = name.substr(slash + 1);
  std::string folder;
  if (!LqMapWindowsPath(folderPart, folder)) return INVALID_HANDLE_VALUE;
  if (!IsHostFolder(folder)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // A drive's root lists no "." and "..".
  const std::size_t letterAt = IsSeparator(folderPart[0]) ? 4 : 0;
  std::string root;
  const bool isRoot = folderPart.size() > letterAt &&
                      LqMapWindowsPath(std::u16string{folderPart[letterAt], u':', u'\\'}, root) &&
                      root == folder;
  auto list = std::make_shared<FindList>();
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string host = entry->d_name;
      if ((host == "." || host == "..") && isRoot) continue;
      names.push_back(host);
    }
    ::closedir(dir);
  } else {
    SetLastError(LqErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // "." and ".." first, then the host's order made stable by sorting.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const bool aDots = a == "." || a == "..";
    const bool bDots = b == "." || b == "..";
    if (aDots != bDots) return aDots;
    return a < b;
  });
  for (const std::string& host : names) {
    FoundFile found;
    if (!Describe(folder, host, found)) continue;
    if (MatchesTargetRules(pattern, found.name)) list->entries.push_back(std::move(found));
  }
  if (list->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Must come before the handle is made, because the move empties the pointer. The list has at
  // least one entry here, so the call succeeds.
  NextEntry(*list, findData);
  const HANDLE handle = lq::InsertHandle(lq::HandleKind::FindFile, std::move(list));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData) {
  auto list = lq::Find<FindList>(find, lq::HandleKind::FindFile);
  if (!list) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (findData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return NextEntry(*list, findData);
}

BOOL FindClose(HANDLE find) {
  if (!lq::RemoveHandle(find, lq::HandleKind::FindFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// The folder is checked before the lock is taken, so a failed call leaves the current directory as
// it was.
BOOL SetCurrentDirectoryW(LPCWSTR pathName) {
  if (pathName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string path(pathName, LqWideLength(pathName));
  std::string hostPath;
  if (!LqMapWindowsPath(path, hostPath)) return FALSE;
  if (!IsHostFolder(hostPath)) {
    SetLastError(::access(hostPath.c_str(), F_OK) == 0 ? ERROR_DIRECTORY : ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (!IsSeparator(path.back())) path += u'\\';
  CurrentFolder& current = Current();
  std::lock_guard lock(current.mutex);
  current.path = std::move(path);
  return TRUE;
}

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer) {
  std::u16string path = lq::CurrentDirectory();
  // The target reports a folder without its trailing separator, except a drive's root.
  if (path.size() > 3 && IsSeparator(path.back())) path.pop_back();
  const auto length = static_cast<DWORD>(path.size());
  // The buffer must hold the text and its terminator. For "C:\data" the length is 7: a
  // bufferLength of 7 writes nothing and returns 8, the size needed, while 8 copies the text and
  // returns 7.
  if (buffer == nullptr || bufferLength <= length) return length + 1;
  std::copy(path.begin(), path.end(), buffer);
  buffer[length] = 0;
  return length;
}
