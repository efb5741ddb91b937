/*
 * Formats a command into a local buffer, scrambles it on request and writes it without its
 * terminator.
 */
#include "render/command_text.h"

#include <cstdarg>
#include <cstring>

#include "command/scramble.h"
#include "platform/file.h"
#include "settings/bounded_text.h"

void ScrambleCommandText(char* text) {
  for (char* p = text; *p != '\0'; ++p) {
    *p = static_cast<char>(ScrambleCommandByte(static_cast<std::uint8_t>(*p)));
  }
}

BOOL WriteJobBytes(HANDLE file, const void* bytes, DWORD count) {
  DWORD written = 0;
  if (WriteFile(file, bytes, count, &written, nullptr) == FALSE) return FALSE;
  // A short write counts as a failure.
  return written == count ? TRUE : FALSE;
}

BOOL WriteCommand(HANDLE file, std::size_t capacity, Scramble scramble, const char* format, ...) {
  // A larger capacity would let the formatter run past the buffer.
  if (capacity > kLargestCommandChars) return FALSE;
  char text[kLargestCommandChars] = {};
  std::va_list args;
  va_start(args, format);
  const HRESULT formatted = FormatTextVA(text, capacity, format, args);
  va_end(args);
  if (formatted != S_OK) return FALSE;
  // Measured before scrambling, so the count written is that of the plain text.
  const std::size_t length = std::strlen(text);
  if (scramble == Scramble::Yes) ScrambleCommandText(text);
  return WriteJobBytes(file, text, static_cast<DWORD>(length));
}
