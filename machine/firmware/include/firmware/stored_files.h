// The machine's folder of stored jobs, LORQUEN at the root of its drive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Host path of the folder inside a drive root.
std::string StoredFolder(const std::string& rootPath);

// The file the run request names: its 8.3 layout (name padded to 8, "." or blank,
// extension padded to 3) matched against the folder's files without regard to case.
std::optional<std::string> FindStoredFile(const std::string& rootPath, const std::string& runName);

// The job in a stored file: its bytes without the trailer of "*" the program appends.
std::optional<std::vector<std::uint8_t>> ReadStoredJob(const std::string& hostPath);

// The run request's 13 bytes turned back into a file name ("JOB.TXT", "ABCDEFGH").
std::string RunRequestName(const std::uint8_t* bytes, std::size_t count);
