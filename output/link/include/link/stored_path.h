// Where a stored job lands on a machine's drive: the folder LORQUEN at its root, where the
// file list, deletion and the free-space check look too.
#pragma once

#include <string>
#include <string_view>

// A name a stored file may have: not empty, not "." or "..", without "\", "/", ":" or
// control characters. Anything else could land outside the folder, or nowhere.
bool IsPlainFileName(std::u16string_view name);

// "X:\LORQUEN\" and the name, from a destination "X:\" followed by the name; empty when
// the destination is shorter than that or the name is not plain.
std::u16string StoredFilePath(std::u16string_view destinationPath);

// "X:\LORQUEN\", the folder of the stored files.
std::u16string StoredFolderPath(char16_t driveLetter);
