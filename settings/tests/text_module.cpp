// The tests' own string table: a few texts in their four variants, the mode words, and a
// text longer than the fetch buffers.
#include <array>

#include "platform/resource.h"
#include "settings/texts.h"

namespace {

constexpr std::array<char16_t, 301> kLongText = [] {
  std::array<char16_t, 301> text{};
  for (std::size_t i = 0; i < 300; ++i) text[i] = static_cast<char16_t>(u'a' + i % 26);
  return text;
}();

constexpr LqStringResource kStrings[] = {
    {77, u"自动"},           {78, u"光栅"},     {79, u"坡度"},
    {80, u"矢量"},           {81, u"跳过"},     {92, u"AUTO"},
    {93, u"RAST"},           {94, u"GRADE"},    {95, u"VECT"},
    {96, u"SKIP"},           {233, u"错误"},    {234, u"錯誤"},
    {235, u"エラー"},        {236, u"Error"},   {301, u"太小!"},
    {302, u"太小!"},         {303, u"小さい!"}, {304, u"The superposition length is too small!"},
    {400, kLongText.data()},
};

constexpr LqModuleResources kResources = {kStrings, sizeof kStrings / sizeof kStrings[0]};

}  // namespace

HINSTANCE TextModule() {
  return LqModuleHandle(kResources);
}
