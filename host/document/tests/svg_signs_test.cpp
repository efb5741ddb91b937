// Plus signs that begin numbers leave SVG attribute values; everything else stays.
#include "svg_signs.h"

#include <gtest/gtest.h>

namespace {

TEST(SvgSignsTest, PlusSignsThatBeginNumbersBecomeSpaces) {
  struct Case {
    const char* svg;
    const char* becomes;
  };
  const Case cases[] = {
      {"<path d=\"M 0 0 L 1 0+281\"/>", "<path d=\"M 0 0 L 1 0 281\"/>"},
      {"<path d='M0,0L+1,+.5'/>", "<path d='M0,0L 1, .5'/>"},
      {"<polyline points=\"0,0 1+2\"/>", "<polyline points=\"0,0 1 2\"/>"},
      {"<g transform=\"translate(+3 4)\">", "<g transform=\"translate( 3 4)\">"},
      // Exponents, links, text, comments and character data keep their signs.
      {"<path d=\"M 1e+2 5E+1\"/>", "<path d=\"M 1e+2 5E+1\"/>"},
      {"<image href=\"data:image/png;base64,ab+3+c\"/>",
       "<image href=\"data:image/png;base64,ab+3+c\"/>"},
      {"<image xlink:href=\"a+1.png\"/>", "<image xlink:href=\"a+1.png\"/>"},
      {"<text x=\"+1\">1+1</text>", "<text x=\" 1\">1+1</text>"},
      {"<!-- d=\"+1\" --><![CDATA[ x=\"+1\" ]]>", "<!-- d=\"+1\" --><![CDATA[ x=\"+1\" ]]>"},
      {"<path d=\"C++ +x\"/>", "<path d=\"C++ +x\"/>"},
      {"<path d=\"+1", "<path d=\" 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutPlusSigns(c.svg), c.becomes) << c.svg;
}

}  // namespace
