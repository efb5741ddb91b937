// The text form of one registry root, kept readable and diffable:
//
//   [Software\\Lorquen\\Printer Driver]
//   "RP"=hex:30,2e,30,30,00,00,00,00,30,2e,30,30,00,00,00,00
//   "Name"=sz:"text"
//   "Count"=dword:00000010
//   @=hex(7):61,00,00,00
//
// Key paths and names are UTF-8 with \\, \", \xHH (control characters) and \uXXXX (a
// lone surrogate) escapes. REG_SZ data that is one terminated text is written as sz:,
// four bytes of REG_DWORD as dword:, anything else as bytes with its type number:
// hex: for REG_BINARY, hex(N): (N in hex) otherwise. '#' starts a comment line.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace lq {

struct RegistryValue {
  std::u16string name;  // empty: the key's default value
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct RegistryKey {
  std::u16string path;  // components joined by '\', spelled as first created
  std::vector<RegistryValue> values;
};

struct RegistryHive {
  std::vector<RegistryKey> keys;
};

// False for text that is not in this form (the file is then left as it is).
bool ParseRegistry(const std::string& text, RegistryHive& hive);
std::string FormatRegistry(const RegistryHive& hive);

}  // namespace lq
