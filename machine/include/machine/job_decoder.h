// Reads a job file (the data file, the border header file or the border file) back into
// the commands a machine executes: text commands with their arguments, plain or scrambled
// each, and the raster blocks between them, which are passed over by their own lengths.
//
// A raster block is "BMN" (scrambled or plain), a 20-byte header, then row records whose
// three-letter tags begin with "BM" followed by a 16-bit little-endian count: "BML" and
// "BMR" carry that many bytes of row data, "BMJ" and "BMU" none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class JobItemKind {
  Command,       // mnemonic and arguments
  RasterHeader,  // "BMN": arguments are the header's six 16-bit fields
  RasterRecord,  // "BML", "BMR", "BMJ", "BMU": the argument is the record's count
};

struct JobItem {
  JobItemKind kind = JobItemKind::Command;
  std::size_t offset = 0;  // of the item's first byte in the file
  std::string mnemonic;
  std::vector<std::int32_t> args;
  bool scrambled = false;
  std::size_t dataOffset = 0;  // binary bytes of a raster header or line record
  std::size_t dataLength = 0;
};

struct JobDecodeError {
  std::size_t offset = 0;
  std::string message;
};

// The items up to the first fault, and the fault if there is one.
struct DecodedJob {
  std::vector<JobItem> items;
  std::optional<JobDecodeError> error;

  bool ok() const { return !error.has_value(); }
};

inline constexpr std::size_t kRasterHeaderBytes = 20;

DecodedJob DecodeJob(std::span<const std::uint8_t> bytes);

// A file that cannot be read is an error at offset 0.
DecodedJob DecodeJobFile(const std::string& path);

// One line of a readable listing: offset, plain or scrambled, mnemonic and arguments.
std::string FormatJobItem(const JobItem& item);
