/*
 * Checks how the rotary parameters, a 16-byte value with two 8-byte number texts for width and
 * diameter, pass between a buffer and the registry. Reading creates or replaces the stored value
 * when it is missing or has another length; writing stores the buffer as it is. The fixture's
 * helpers go to the registry directly, so each test can see the stored bytes apart from what
 * ReadRotaryParameters returns.
 */
#include "settings/rotary_parameters.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/error.h"
#include "platform/registry.h"
#include "settings_prefix.h"

namespace {

using Bytes = std::vector<BYTE>;

class RotaryParametersTest : public SettingsPrefixTest {
 protected:
  // Each half is "0.00" followed by four zero bytes.
  static Bytes Defaults() {
    Bytes bytes(16, 0);
    std::memcpy(bytes.data(), "0.00", 4);
    std::memcpy(bytes.data() + 8, "0.00", 4);
    return bytes;
  }

  // Writes past the code under test, so a value of a wrong type or length can be planted.
  static void Store(DWORD type, const Bytes& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRotaryKeyPath, 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, kRotaryValueName, 0, type, bytes.data(),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // The stored value and its type; empty when there is none.
  static Bytes Stored(DWORD* type = nullptr) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRotaryKeyPath, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
      return {};
    }
    // Larger than the 16 bytes expected, so that a value of 17 bytes is returned whole instead of
    // failing for lack of room.
    Bytes bytes(64, 0);
    DWORD size = 64;
    DWORD storedType = REG_NONE;
    LSTATUS status =
        RegQueryValueExW(key, kRotaryValueName, nullptr, &storedType, bytes.data(), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return {};
    if (type != nullptr) *type = storedType;
    bytes.resize(size);
    return bytes;
  }

  static Bytes Read() {
    // The fill differs from both the defaults and the test values, so a byte that was not written
    // shows up in the comparison.
    Bytes buffer(16, 0xEE);
    ReadRotaryParameters(buffer.data());
    return buffer;
  }
};

TEST_F(RotaryParametersTest, FirstReadCreatesTheDefaults) {
  // Confirms that nothing is stored yet; otherwise the read below would not have to create the
  // value.
  EXPECT_EQ(Stored(), Bytes{});
  EXPECT_EQ(Read(), Defaults());
  DWORD type = REG_NONE;
  EXPECT_EQ(Stored(&type), Defaults());
  EXPECT_EQ(type, REG_BINARY);
}

TEST_F(RotaryParametersTest, ValuesOfAnotherLengthAreReplacedByTheDefaults) {
  // One byte less, one byte more and an empty value: only exactly 16 bytes are accepted.
  for (std::size_t size : {std::size_t{15}, std::size_t{17}, std::size_t{0}}) {
    SCOPED_TRACE(size);
    Store(REG_BINARY, Bytes(size, '7'));
    EXPECT_EQ(Read(), Defaults());
    // The defaults must also be written back, not just handed to the caller.
    EXPECT_EQ(Stored(), Defaults());
  }
}

// Only the length decides. Sixteen bytes stored as REG_SZ are returned as they are, and the read
// does not rewrite them as REG_BINARY.
TEST_F(RotaryParametersTest, SixteenBytesOfAnotherTypeAreReadUnchanged) {
  Bytes value = {'1', '2', '.', '5', 0, 0, 0, 0, '4', '0', 0, 0, 0, 0, 0, 0};
  Store(REG_SZ, value);
  EXPECT_EQ(Read(), value);
  DWORD type = REG_NONE;
  EXPECT_EQ(Stored(&type), value);
  EXPECT_EQ(type, REG_SZ);
}

TEST_F(RotaryParametersTest, WriteStoresTheBufferAsBinary) {
  Bytes value = {'3', '0', 0, 0, 0, 0, 0, 0, '-', '5', 0, 0, 0, 0, 0, 0};
  WriteRotaryParameters(value.data());
  DWORD type = REG_NONE;
  EXPECT_EQ(Stored(&type), value);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(Read(), value);
}

struct NumberCase {
  const char* name;
  std::array<BYTE, 16> bytes;
  double width;
  double diameter;
};

// A number may fill all eight bytes and have no terminator. In that case the width must end at '8'
// and give 12345678, without running on into the '9' that begins the diameter. Units behind a
// number are ignored, so "7mm" gives 7.
TEST(RotaryNumbers, AreReadWithinTheirEightBytes) {
  const NumberCase cases[] = {
      {"defaults", {'0', '.', '0', '0', 0, 0, 0, 0, '0', '.', '0', '0', 0, 0, 0, 0}, 0.0, 0.0},
      {"plain", {'1', '2', '.', '5', 0, 0, 0, 0, '4', '0', 0, 0, 0, 0, 0, 0}, 12.5, 40.0},
      {"negative diameter", {'1', 0, 0, 0, 0, 0, 0, 0, '-', '5', 0, 0, 0, 0, 0, 0}, 1.0, -5.0},
      {"no terminators",
       {'1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '2', '5', '0', '0', '0', '1'},
       12345678.0,
       9.250001},
      {"no number", {'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0, 0.0},
      {"text behind the number",
       {'7', 'm', 'm', 0, 0, 0, 0, 0, ' ', '2', '.', 0, 0, 0, 0, 0},
       7.0,
       2.0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(RotaryWidth(c.bytes.data()), c.width);
    EXPECT_DOUBLE_EQ(RotaryDiameter(c.bytes.data()), c.diameter);
  }
}

}  // namespace
