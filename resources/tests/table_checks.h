// Checks shared by the tests of the three compiled string tables and dialog files.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/resource.h"
#include "platform/types.h"

// The text of id in the compiled table, or null.
const WCHAR* FindText(const LqModuleResources& resources, UINT id);

// A slot that deliberately holds the English text: (group base id, variant 0..2).
using EnglishSlot = std::pair<UINT, int>;

// Compares the compiled table with its table file and checks every group: four
// variants, the same format specifiers as the English, and a translation in every
// CJK slot except the listed ones.
void ExpectMatchesTableFile(const LqModuleResources& resources, std::string_view tableFile,
                            const std::set<EnglishSlot>& englishSlots);

struct QuotedText {
  UINT id;
  const char16_t* english;
};
void ExpectEnglish(const LqModuleResources& resources, const QuotedText& quoted);

// The platform's value of a style flag that dialog files may name; 0 for any other name.
DWORD StyleFlagValue(std::string_view name);

// Compares the compiled dialog templates with their dialog file, field by field.
void ExpectDialogsMatchFile(const LqModuleResources& resources, std::string_view dialogFile);
