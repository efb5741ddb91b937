// Small host file helpers shared by the services. They report errno values; each service
// turns them into the last error its call would report.
#pragma once

#include <string>
#include <string_view>

namespace lq {

// The folder part of a host path ("/" for "/x", "." for "x").
std::string ParentFolder(const std::string& hostPath);

// Reads a whole file; false with errno in `err`.
bool ReadWholeFile(const std::string& hostPath, std::string& bytes, int& err);

// Writes `bytes` to a temporary file beside `hostPath`, flushes it and moves it into place,
// then flushes the folder. With `noReplace` an existing file is left alone (err EEXIST).
// `mode` is used for a new file; an existing file keeps its own. Temporary files that an
// earlier replacement of the same file left when its process died are removed first.
bool ReplaceFile(const std::string& hostPath, std::string_view bytes, bool noReplace, unsigned mode,
                 int& err);

// Creates a folder and its missing parents.
bool MakeFolders(const std::string& hostPath, int& err);

}  // namespace lq
