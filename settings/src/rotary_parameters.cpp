/*
 * Keeps the rotary width and diameter as text fields inside one binary registry value.
 * ReadRotaryParameters fills the buffer in every case, with the stored bytes or with defaults, and
 * RotaryWidth and RotaryDiameter parse numbers out of that buffer. Defaults are also written back
 * when the key could be opened.
 */
#include "settings/rotary_parameters.h"

#include <cstring>
#include <string_view>

#include "platform/registry.h"
#include "settings/bounded_text.h"
#include "settings/decimal_text.h"

namespace {

bool OpenRotaryKey(HKEY& key, DWORD& disposition) {
  return RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRotaryKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key,
                         &disposition) == ERROR_SUCCESS;
}

void StoreValue(HKEY key, const BYTE buffer[kRotaryParametersSize]) {
  RegSetValueExW(key, kRotaryValueName, 0, REG_BINARY, buffer, kRotaryParametersSize);
}

// Text may fill the whole field without a terminator, so the scan stops at the field's width. An
// empty field gives 0.
double FieldValue(const BYTE* field) {
  std::size_t length = 0;
  while (length < kRotaryFieldSize && field[length] != 0) ++length;
  return DecimalPrefixValue({reinterpret_cast<const char*>(field), length});
}

}  // namespace

void FillDefaultRotaryParameters(BYTE buffer[kRotaryParametersSize]) {
  // The copies below leave out the terminator; these zeros end the text after the four characters
  // of "0.00".
  std::memset(buffer, 0, kRotaryParametersSize);
  char text[kRotaryFieldSize];
  FormatTextA(text, kRotaryFieldSize, "%.2f", 0.0);
  std::memcpy(buffer + kRotaryWidthOffset, text, std::strlen(text));
  std::memcpy(buffer + kRotaryDiameterOffset, text, std::strlen(text));
}

void ReadRotaryParameters(BYTE buffer[kRotaryParametersSize]) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (!OpenRotaryKey(key, disposition)) {
    FillDefaultRotaryParameters(buffer);
    return;
  }
  DWORD type = REG_NONE;
  // Goes in as the buffer's capacity and comes back as the stored length. A longer value makes the
  // query fail and a shorter one fails the comparison, so both end in defaults.
  DWORD size = kRotaryParametersSize;
  // The type is not looked at: any 16-byte value is taken as it stands.
  bool found =
      disposition != REG_CREATED_NEW_KEY &&
      RegQueryValueExW(key, kRotaryValueName, nullptr, &type, buffer, &size) == ERROR_SUCCESS &&
      size == kRotaryParametersSize;
  if (!found) {
    FillDefaultRotaryParameters(buffer);
    StoreValue(key, buffer);
  }
  RegCloseKey(key);
}

void WriteRotaryParameters(const BYTE buffer[kRotaryParametersSize]) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (!OpenRotaryKey(key, disposition)) return;
  StoreValue(key, buffer);
  RegCloseKey(key);
}

double RotaryWidth(const BYTE buffer[kRotaryParametersSize]) {
  return FieldValue(buffer + kRotaryWidthOffset);
}

double RotaryDiameter(const BYTE buffer[kRotaryParametersSize]) {
  return FieldValue(buffer + kRotaryDiameterOffset);
}
