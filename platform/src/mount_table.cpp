/*
 * Turns the kernel's mount list into a table and finds where a device is mounted. ReadMountTable
 * loads the text named by MountInfoPath, ParseMountInfo cuts it into lines and fields and decodes
 * them, and MountPointOf searches the result. An unreadable file gives an empty table, and a line
 * that does not parse is left out without stopping the rest.
 */
#include "mount_table.h"

#include <sys/sysmacros.h>

#include <cstdlib>

#include "host_file.h"

namespace lq {
namespace {

// Splits at blanks; mountinfo fields never hold an unescaped blank.
std::vector<std::string_view> Fields(std::string_view line) {
  // The views point into the caller's text, which must outlive them. Runs of blanks yield no empty
  // fields.
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(start, end - start));
    at = end;
  }
  return fields;
}

bool IsOctal(char c) {
  return c >= '0' && c <= '7';
}

// The kernel writes blank, tab, newline and backslash in paths as \ooo.
std::string Unescape(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
        IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
      // Three octal digits make one byte: \040 is 0 * 64 + 4 * 8 + 0 = 32, a blank. A backslash
      // without three such digits is kept as it stands.
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

// Reads "8:17" as major 8 and minor 17. The outputs are written only on success.
bool ParseDevice(std::string_view field, unsigned& major, unsigned& minor) {
  const std::size_t colon = field.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == field.size()) return false;
  unsigned values[2] = {0, 0};
  const std::string_view parts[2] = {field.substr(0, colon), field.substr(colon + 1)};
  for (int k = 0; k < 2; ++k) {
    for (const char c : parts[k]) {
      // Checked before multiplying: at most 0xFFFFFF * 10 + 9 can result, which fits 32 bits.
      if (c < '0' || c > '9' || values[k] > 0xFFFFFFu) return false;
      values[k] = values[k] * 10 + static_cast<unsigned>(c - '0');
    }
  }
  major = values[0];
  minor = values[1];
  return true;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> table;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // id parent major:minor root mount-point options [optional...] - type source options
    const std::vector<std::string_view> fields = Fields(line);
    // Optional fields start at index 6 and vary in number, so the type and source can only be
    // found from the "-" after them.
    std::size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-") ++separator;
    MountEntry entry;
    // This also guards the fixed indexes: with the separator at 6 or later, passing means at least
    // nine fields.
    if (separator + 2 >= fields.size() || !ParseDevice(fields[2], entry.major, entry.minor)) {
      continue;
    }
    entry.root = Unescape(fields[3]);
    entry.mountPoint = Unescape(fields[4]);
    entry.type = Unescape(fields[separator + 1]);
    entry.source = Unescape(fields[separator + 2]);
    table.push_back(std::move(entry));
  }
  return table;
}

std::string MountInfoPath() {
  const char* configured = std::getenv("LQ_MOUNTINFO");
  // An empty LQ_MOUNTINFO counts as unset.
  return configured != nullptr && configured[0] != 0 ? configured : "/proc/self/mountinfo";
}

std::vector<MountEntry> ReadMountTable() {
  std::string text;
  int err = 0;
  if (!ReadWholeFile(MountInfoPath(), text, err)) return {};
  return ParseMountInfo(text);
}

std::string MountPointOf(const std::vector<MountEntry>& table, dev_t device) {
  for (const MountEntry& entry : table) {
    // Requiring root "/" skips bind mounts that show just a subfolder of the device. The first
    // match wins; none gives an empty string.
    if (entry.major == ::major(device) && entry.minor == ::minor(device) && entry.root == "/") {
      return entry.mountPoint;
    }
  }
  return {};
}

}  // namespace lq
