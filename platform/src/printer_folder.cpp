/*
 * Lists the printer folders on disk and resolves a printer name against that list. A lookup reads
 * the folder afresh, so added or removed printers show up at once, and the name is only compared
 * with entries found there, never joined to a path itself.
 */
#include "printer_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/prefix.h"
#include "platform/text.h"

namespace lq {

std::string PrintersFolder() {
  return LqPrefixPath() + "/printers";
}

std::vector<std::string> PrinterFolderNames() {
  std::vector<std::string> names;
  const std::string folder = PrintersFolder();
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as a printer too.
    if (::stat((folder + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      names.push_back(name);
    }
  }
  ::closedir(dir);
  // readdir promises no order. Sorting also settles which folder wins when several differ only in
  // case: for "hp", "HP" is found before "Hp".
  std::sort(names.begin(), names.end());
  return names;
}

bool FindPrinterFolder(std::u16string_view name, std::string& folder, std::u16string& storedName) {
  // A name never reaches the host as a path, so "..", "a/b" and the like find nothing.
  if (name.empty() || name.find(u'\0') != std::u16string_view::npos) return false;
  const std::vector<std::string> names = PrinterFolderNames();
  const std::string exact = LqToUtf8(name);
  const auto chosen = [&]() {
    const auto same = std::find(names.begin(), names.end(), exact);
    if (same != names.end()) return same;
    return std::find_if(names.begin(), names.end(), [&](const std::string& candidate) {
      return LqEqualNoCase(LqFromUtf8(candidate), name);
    });
  }();
  // The outputs are written only after a match, so a failed lookup leaves them as they were.
  if (chosen == names.end()) return false;
  folder = PrintersFolder() + "/" + *chosen;
  storedName = LqFromUtf8(*chosen);
  return true;
}

}  // namespace lq
