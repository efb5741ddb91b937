// The prefix and the mapping of Windows paths onto it. Windows resolves ".." by the text
// of the path before it looks at the disk, so this does the same, then matches each
// component that exists against the folder's entries without regard to case.
#include "platform/prefix.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "host_file.h"
#include "platform/error.h"
#include "platform/text.h"

namespace {

bool IsSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

bool IsDriveLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Characters no Windows file name may hold.
bool IsValidComponent(std::u16string_view component) {
  for (const char16_t c : component) {
    if (c < 0x20) return false;
    switch (c) {
      case u'<':
      case u'>':
      case u':':
      case u'"':
      case u'|':
      case u'?':
      case u'*':
        return false;
      default:
        break;
    }
  }
  return true;
}

bool IsFolder(const std::string& hostPath) {
  struct stat info {};
  return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry of `folder` that names `component`: the exact spelling first, else the first
// entry equal without regard to case. Empty when there is none.
std::string MatchEntry(const std::string& folder, std::u16string_view component) {
  const std::string exact = LqToUtf8(component);
  struct stat info {};
  if (::lstat((folder + "/" + exact).c_str(), &info) == 0) return exact;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return {};
  std::string match;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (LqEqualNoCase(LqFromUtf8(name), component)) {
      match = name;
      break;
    }
  }
  ::closedir(dir);
  return match;
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::string LqPrefixPath() {
  std::string path;
  if (const char* named = std::getenv("LQ_PREFIX"); named != nullptr && *named != 0) {
    path = named;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == 0) {
      const passwd* user = ::getpwuid(::getuid());
      home = user != nullptr ? user->pw_dir : "/";
    }
    path = home;
    while (!path.empty() && path.back() == '/') path.pop_back();
    path += "/.lqusb";
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool LqMapWindowsPath(std::u16string_view windowsPath, std::string& hostPath) {
  // "\\.\X:\name" and "\\?\X:\name" are X:\name spelled through the device namespace.
  if (windowsPath.size() >= 7 && IsSeparator(windowsPath[0]) && IsSeparator(windowsPath[1]) &&
      (windowsPath[2] == u'.' || windowsPath[2] == u'?') && IsSeparator(windowsPath[3]) &&
      IsDriveLetter(windowsPath[4]) && windowsPath[5] == u':' && IsSeparator(windowsPath[6])) {
    windowsPath.remove_prefix(4);
  }
  // "\\server\share" and "\\.\X:" (a volume) name no folder of a drive.
  if (windowsPath.size() >= 2 && IsSeparator(windowsPath[0]) && IsSeparator(windowsPath[1])) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  if (windowsPath.size() < 3 || !IsDriveLetter(windowsPath[0]) || windowsPath[1] != u':' ||
      !IsSeparator(windowsPath[2])) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  std::vector<std::u16string_view> components;
  std::size_t start = 3;
  while (start <= windowsPath.size()) {
    std::size_t end = start;
    while (end < windowsPath.size() && !IsSeparator(windowsPath[end])) ++end;
    const std::u16string_view component = windowsPath.substr(start, end - start);
    if (component == u"..") {
      if (components.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
      }
      components.pop_back();
    } else if (!component.empty() && component != u".") {
      if (!IsValidComponent(component)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
      }
      components.push_back(component);
    }
    start = end + 1;
  }

  const char letter = static_cast<char>(LqFoldCase(windowsPath[0]));
  std::string path = LqPrefixPath() + "/dosdevices/" + letter + ":";
  if (!IsFolder(path)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  bool existing = true;  // once a component is missing, the rest keep their spelling
  for (const std::u16string_view component : components) {
    std::string name;
    if (existing) name = MatchEntry(path, component);
    if (name.empty()) {
      existing = false;
      name = LqToUtf8(component);
    }
    path += "/" + name;
  }
  hostPath = std::move(path);
  return true;
}

std::optional<std::string> LqSetupValue(std::string_view key) {
  std::string text;
  int err = 0;
  if (!lq::ReadWholeFile(LqPrefixPath() + "/setup.conf", text, err)) return std::nullopt;
  std::optional<std::string> value;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    if (Trim(std::string_view(line).substr(0, equals)) == key) {
      value = Trim(std::string_view(line).substr(equals + 1));  // the last line wins
    }
  }
  return value;
}

bool LqWriteFileAtomically(const std::string& hostPath, std::string_view bytes) {
  int err = 0;
  if (!lq::ReplaceFile(hostPath, bytes, false, 0644, err)) {
    SetLastError(err == ENOENT ? ERROR_PATH_NOT_FOUND : LqErrorFromErrno(err));
    return false;
  }
  return true;
}
