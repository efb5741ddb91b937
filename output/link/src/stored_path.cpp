/*
 * Maps a destination path to a file of the same name in the drive's LORQUEN folder, or to an empty
 * string when the name is not plain.
 */
#include "link/stored_path.h"

bool IsPlainFileName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (char16_t c : name) {
    if (c < 0x20 || c == 0x7F || c == u'\\' || c == u'/' || c == u':') return false;
  }
  return true;
}

std::u16string StoredFolderPath(char16_t driveLetter) {
  return std::u16string(1, driveLetter) + u":\\LORQUEN\\";
}

std::u16string StoredFilePath(std::u16string_view destinationPath) {
  if (destinationPath.size() < 3) return {};
  // Skips drive letter, colon and separator: E:\JOB.LQ gives E:\LORQUEN\JOB.LQ.
  const std::u16string_view name = destinationPath.substr(3);
  if (!IsPlainFileName(name)) return {};
  return StoredFolderPath(destinationPath[0]) + std::u16string(name);
}
