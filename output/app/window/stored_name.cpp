/*
 * Tests a job name against the eight-and-three form and builds the 14-byte request that runs it.
 * Both split at the first dot, but RunRequest cuts parts that are too long where FitsEightDotThree
 * refuses them.
 */
#include "stored_name.h"

#include "link/mailbox_layout.h"

bool FitsEightDotThree(std::u16string_view name) {
  if (name.empty()) return false;
  const std::size_t dot = name.find(u'.');
  if (dot == std::u16string_view::npos) return name.size() <= 8;
  // A later dot counts as part of the extension: "a.b.c" passes with the three characters "b.c".
  return dot <= 8 && name.size() - dot - 1 <= 3;
}

namespace {
// Copies `part` in capitals into `out`, padded with blanks; the caller checked its length.
void Put(std::u16string_view part, BYTE* out, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    char16_t c = i < part.size() ? part[i] : u' ';
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    out[i] = static_cast<BYTE>(c & 0xFF);
  }
}
}  // namespace

std::array<BYTE, 14> RunRequest(std::u16string_view name) {
  std::array<BYTE, 14> request{};
  request[0] = kCmdRunFile;
  const std::size_t dot = name.find(u'.');
  // Without a dot, find gives npos and the minimum makes it 8. "ab.plt" becomes 0xF9, "AB" and six
  // blanks, ".", "PLT", 0.
  const std::u16string_view stem = name.substr(0, std::min<std::size_t>(dot, 8));
  const std::u16string_view extension =
      dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot + 1, 3);
  Put(stem, &request[1], 8);
  request[9] = dot == std::u16string_view::npos ? ' ' : '.';
  Put(extension, &request[10], 3);
  request[13] = 0;
  return request;
}
