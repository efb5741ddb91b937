// The registry's text files on any text. What parses must come back the same through the
// writer: a value written and read again is the value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "registry_file.h"

namespace {

bool SameHive(const lq::RegistryHive& a, const lq::RegistryHive& b) {
  if (a.keys.size() != b.keys.size()) return false;
  for (std::size_t k = 0; k < a.keys.size(); ++k) {
    const lq::RegistryKey& x = a.keys[k];
    const lq::RegistryKey& y = b.keys[k];
    if (x.path != y.path || x.values.size() != y.values.size()) return false;
    for (std::size_t v = 0; v < x.values.size(); ++v) {
      if (x.values[v].name != y.values[v].name || x.values[v].type != y.values[v].type ||
          x.values[v].data != y.values[v].data) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  lq::RegistryHive hive;
  if (!lq::ParseRegistry(text, hive)) return 0;
  lq::RegistryHive again;
  if (!lq::ParseRegistry(lq::FormatRegistry(hive), again) || !SameHive(hive, again)) {
    __builtin_trap();
  }
  return 0;
}
