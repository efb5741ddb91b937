/*
 * Loads user-visible texts from the resource module in the variant of the system's default
 * language and puts a number or a string into them.
 */
#include "link/output_texts.h"

#include "output_strings.h"
#include "platform/resource.h"
#include "platform/sysinfo.h"
#include "settings/text_variant.h"

namespace {
constexpr int kTextChars = 260;

std::u16string Replace(std::u16string text, std::u16string_view directive,
                       const std::u16string& value) {
  // Only the first match is replaced; a text without the directive comes back unchanged.
  const auto at = text.find(directive);
  if (at != std::u16string::npos) text.replace(at, directive.size(), value);
  return text;
}
}  // namespace

UINT OutputTextVariant() {
  return TextVariantOf(GetSystemDefaultLangID());
}

std::u16string OutputText(UINT baseId) {
  WCHAR buffer[kTextChars];
  // LoadStringW returns 0 for a missing string and cuts a long one to 259 characters plus the
  // terminator, which the returned length leaves out.
  const int length = LoadStringW(LqModuleHandle(kOutputResources), baseId + OutputTextVariant(),
                                 buffer, kTextChars);
  return length > 0 ? std::u16string(buffer, static_cast<std::size_t>(length)) : std::u16string();
}

std::u16string FormatOutputText(UINT baseId, int number) {
  std::u16string digits;
  for (char c : std::to_string(number)) digits += static_cast<char16_t>(c);
  return Replace(OutputText(baseId), u"%d", digits);
}

std::u16string FormatOutputText(UINT baseId, const std::u16string& text) {
  return Replace(OutputText(baseId), u"%s", text);
}
