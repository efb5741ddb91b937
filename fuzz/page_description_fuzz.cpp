// The print host's page descriptions on any text: a document or a refusal with its line,
// nothing else. Image files are only named, not opened, by the parser.
#include <cstddef>
#include <cstdint>
#include <string>

#include "page_description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Document document;
  std::string error;
  const bool parsed = ParseDocument(text, "/nonexistent-folder", document, error);
  if (parsed != error.empty()) __builtin_trap();
  return 0;
}
