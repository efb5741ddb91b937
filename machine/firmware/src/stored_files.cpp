/*
 * Finds and reads the jobs kept on a machine's drive. A run request's fixed-width name is turned
 * into an ordinary file name, that name is looked up in the drive's folder without regard to case,
 * and the file found is read without its closing trailer.
 */
#include "firmware/stored_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
constexpr std::size_t kTrailerBytes = 100;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string TrimBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
}  // namespace

std::string StoredFolder(const std::string& rootPath) {
  return rootPath + "/LORQUEN";
}

std::string RunRequestName(const std::uint8_t* bytes, std::size_t count) {
  std::string field(reinterpret_cast<const char*>(bytes), std::min<std::size_t>(count, 13));
  // Short input is filled with zero bytes, so the fixed positions below exist.
  field.resize(13, '\0');
  std::string name = TrimBlanks(field.substr(0, 8));
  // "JOB     .TXT" gives "JOB.TXT". Without a dot in the ninth place only the first eight
  // characters count.
  if (field[8] == '.') name += "." + TrimBlanks(field.substr(9, 3));
  return name;
}

std::optional<std::string> FindStoredFile(const std::string& rootPath, const std::string& runName) {
  std::error_code error;
  // A folder that cannot be opened sets error and yields no entries, so the result is the same as
  // for a file not found.
  for (const auto& entry : std::filesystem::directory_iterator(StoredFolder(rootPath), error)) {
    if (!entry.is_regular_file(error)) continue;
    if (Upper(entry.path().filename().string()) == Upper(runName)) return entry.path().string();
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ReadStoredJob(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  // Exactly the last 100 bytes must all be stars. A shorter run stays in the job, and of a longer
  // one only 100 are dropped.
  if (bytes.size() >= kTrailerBytes && std::all_of(bytes.end() - kTrailerBytes, bytes.end(),
                                                   [](std::uint8_t b) { return b == '*'; })) {
    bytes.resize(bytes.size() - kTrailerBytes);
  }
  return bytes;
}
