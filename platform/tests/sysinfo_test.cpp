/*
 * Checks the Windows-style queries for system directory, version, default language and environment
 * variables. The answers depend on two things the tests change as they go: setup.conf in the
 * temporary prefix and the process environment. The version and language queries are repeated
 * after such a change to show that the new value counts. The fixture puts LANG back after each
 * test, because the environment outlives it.
 */
#include "platform/sysinfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/environment.h"
#include "platform/error.h"
#include "platform_testing/temp_prefix.h"

class SysinfoTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    const char* lang = std::getenv("LANG");
    // An unset LANG is kept apart from an empty one, so that TearDown can unset it again. The
    // value is copied, since a later setenv may invalidate the pointer from getenv.
    hadLang_ = lang != nullptr;
    if (hadLang_) savedLang_ = lang;
  }
  void TearDown() override {
    if (hadLang_) {
      ::setenv("LANG", savedLang_.c_str(), 1);
    } else {
      ::unsetenv("LANG");
    }
    TempPrefixTest::TearDown();
  }
  bool hadLang_ = false;
  std::string savedLang_;
};

TEST_F(SysinfoTest, SystemDirectoryAnswersItsLengthOrTheSizeNeeded) {
  WCHAR buffer[64];
  // The path has 19 characters. Success answers that length without the terminator, while a buffer
  // that is too small gets 20, the size with it.
  EXPECT_EQ(GetSystemDirectoryW(buffer, 64), 19u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\WINDOWS\\system32");
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(GetSystemDirectoryW(buffer, 19), 20u);  // no room for the terminator
  EXPECT_EQ(buffer[0], u'#');
  EXPECT_EQ(GetSystemDirectoryW(nullptr, 0), 20u);
  EXPECT_EQ(GetSystemDirectoryW(buffer, 20), 19u);
}

TEST_F(SysinfoTest, VersionIsXpUnlessSetupSaysOtherwise) {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExW(&info));
  EXPECT_EQ(info.dwMajorVersion, 5u);
  EXPECT_EQ(info.dwMinorVersion, 1u);
  EXPECT_EQ(info.dwBuildNumber, 2600u);
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);

  WriteText("setup.conf", "os_major=6\nos_minor=0\n");
  ASSERT_TRUE(GetVersionExW(&info));
  EXPECT_EQ(info.dwMajorVersion, 6u);
  EXPECT_EQ(info.dwMinorVersion, 0u);

  // A size one byte short of the structure is enough to be refused.
  info.dwOSVersionInfoSize = sizeof info - 1;
  SetLastError(kPrimed);
  EXPECT_FALSE(GetVersionExW(&info));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(SysinfoTest, LocaleNamesGiveTheLanguagesTheTextsKnow) {
  const struct {
    const char* locale;
    LANGID language;
  } cases[] = {
      {"zh_CN", 0x0804},
      {"zh_CN.UTF-8", 0x0804},
      {"zh_CN@stroke", 0x0804},
      {"zh_TW.UTF-8", 0x0404},
      {"ja_JP.eucJP", 0x0411},
      {"zh_HK.UTF-8", 0x0409},
      {"zh_SG", 0x0409},
      {"en_US.UTF-8", 0x0409},
      {"C", 0x0409},
      {"", 0x0409},
      {nullptr, 0x0409},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LqLanguageFromLocaleName(c.locale), c.language) << (c.locale ? c.locale : "null");
  }
}

TEST_F(SysinfoTest, SystemLanguageComesFromSetupElseFromLang) {
  ::setenv("LANG", "ja_JP.UTF-8", 1);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0411);
  ::unsetenv("LANG");
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0409);
  // 1028 is 0x0404 in decimal. LANG is unset by now, so a setting that gives no 16-bit number,
  // such as banana or 0x10000, ends at 0x0409.
  const struct {
    const char* setting;
    LANGID language;
  } cases[] = {
      {"language=0x0804\n", 0x0804},   {"language=1028\n", 0x0404},
      {"language = 0X0C04\n", 0x0C04}, {"language=banana\n", 0x0409},
      {"language=0x10000\n", 0x0409},  // unusable: LANG decides
  };
  for (const auto& c : cases) {
    WriteText("setup.conf", c.setting);
    EXPECT_EQ(GetSystemDefaultLangID(), c.language) << c.setting;
  }
}

TEST_F(SysinfoTest, EnvironmentVariablesAreReadWithTheTargetsBufferRules) {
  ::setenv("LQ_TEST_VARIABLE", "C:\\sp\xc3\xa9ol", 1);  // 8 characters
  // The value needs 9 with its terminator, so 4 is too small; the x shows that the buffer is left
  // alone.
  WCHAR small[4] = {u'x', 0, 0, 0};
  EXPECT_EQ(GetEnvironmentVariableW(u"LQ_TEST_VARIABLE", small, 4), 9u);
  EXPECT_EQ(small[0], u'x');
  EXPECT_EQ(GetEnvironmentVariableW(u"LQ_TEST_VARIABLE", nullptr, 0), 9u);
  WCHAR exact[9];
  // The accented letter takes two bytes in UTF-8 but one WCHAR, so 8 counts WCHARs.
  EXPECT_EQ(GetEnvironmentVariableW(u"LQ_TEST_VARIABLE", exact, 9), 8u);
  EXPECT_EQ(std::u16string(exact), u"C:\\sp\u00e9ol");
  ::unsetenv("LQ_TEST_VARIABLE");
  SetLastError(0xdeadbeef);
  EXPECT_EQ(GetEnvironmentVariableW(u"LQ_TEST_VARIABLE", exact, 9), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}
