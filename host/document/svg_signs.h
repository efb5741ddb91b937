// MuPDF 1.19 reads no number with a plus sign in an SVG ("M 0 0 L 1 +2", "0+281"): its
// lexer stops advancing and the page never ends. Such plus signs say nothing, so they give
// way to a space before MuPDF sees the drawing.
#pragma once

#include <string>
#include <string_view>

// The SVG with every plus sign that begins a number in an attribute value (not after an
// exponent's "e", not in a link, whose data may hold any sign) turned into a space; text,
// comments and character data stay as they are.
std::string WithoutPlusSigns(std::string_view svg);
