// A text copied out of a fixed-width field: at most N - 1 characters plus a terminating
// zero, held by value so that readers need no heap and never run past the field.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

template <typename Char, std::size_t N>
struct FixedText {
  std::array<Char, N> chars{};
  std::size_t length = 0;

  const Char* c_str() const { return chars.data(); }
  std::basic_string_view<Char> view() const { return {chars.data(), length}; }
  bool operator==(std::basic_string_view<Char> other) const { return view() == other; }
};
