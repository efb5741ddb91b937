/*
 * Tests how a job's settings become the program and command line to start. Quoted names are parsed
 * back with CommandLineToArgvW, and BuildJobProgram runs on a zeroed settings record whose fields
 * the fixture fills in. Settings stay in the record from one Build to the next within a test, so
 * the order of the steps matters.
 */
#include "render/plugin/job_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/text.h"
#include "platform_testing/temp_prefix.h"
#include "settings/byte_order.h"
#include "settings/settings_record.h"

namespace {

// CommandLineToArgvW returns one block for the pointers and the strings, so the parts are copied
// before LocalFree gives it back.
std::vector<std::u16string> Split(const std::u16string& line) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::u16string> parts(argv, argv + count);
  LocalFree(argv);
  return parts;
}

TEST(QuoteArgument, AnyNameComesBackAsExactlyOneArgument) {
  const std::u16string names[] = {u"JOB1.TXT", u"",         u"a b",       u"a\"b",
                                  u"a\\",      u"a\\\"b",   u"c:\\x y\\", u"\" --x",
                                  u"a\tb",     u"\\\\\"\"", u"x\" y \"z"};
  for (const std::u16string& name : names) {
    WCHAR quoted[kProgramLineChars];
    ASSERT_TRUE(QuoteArgument(name.c_str(), quoted, kProgramLineChars)) << LqToUtf8(name);
    // The name is not put first because CommandLineToArgvW reads the first word by simpler rules,
    // in which a backslash does not escape a quote.
    EXPECT_EQ(Split(u"--auto --filename " + std::u16string(quoted)),
              (std::vector<std::u16string>{u"--auto", u"--filename", name}))
        << LqToUtf8(name);
  }
  WCHAR plain[kProgramLineChars];
  ASSERT_TRUE(QuoteArgument(u"JOB1.TXT", plain, kProgramLineChars));
  EXPECT_EQ(std::u16string(plain), u"JOB1.TXT");  // ordinary names keep the plain line
}

class JobProgramTest : public TempPrefixTest {
 protected:
  PageContext Page() { return {nullptr, nullptr, ConstSettingsView(record_.data())}; }
  void Set(std::size_t offset, std::int32_t value) { StoreI32(record_.data() + offset, value); }
  void Name(std::u16string_view name) {
    StoreWideField(record_.data() + SettingsOffset::AutoOutputName, name);
  }
  std::u16string app_, line_;
  bool Build() {
    WCHAR application[kProgramLineChars];
    WCHAR commandLine[kProgramLineChars];
    const bool ok = BuildJobProgram(Page(), application, commandLine);
    app_ = application;
    line_ = commandLine;
    return ok;
  }
  std::vector<BYTE> record_ = std::vector<BYTE>(kSettingsRecordSize, 0);
};

TEST_F(JobProgramTest, CommandLinesOfEachCase) {
  ASSERT_TRUE(Build());
  EXPECT_EQ(app_, u"C:\\WINDOWS\\system32\\output.exe");
  EXPECT_EQ(line_, u"");

  Set(SettingsOffset::AutoOutput, 1);
  Name(u"JOB1.TXT");
  ASSERT_TRUE(Build());
  EXPECT_EQ(line_, u"--auto --filename JOB1.TXT");

  Name(u"my job");
  ASSERT_TRUE(Build());
  EXPECT_EQ(line_, u"--auto --filename \"my job\"");

  // AutoOutput and its name are still set from above, so this also shows that StampOutput wins
  // over them.
  Set(SettingsOffset::StampOutput, 1);
  ASSERT_TRUE(Build());
  EXPECT_EQ(app_, u"");
  EXPECT_EQ(line_, kStampUtilityLine);
}

TEST_F(JobProgramTest, ANameTooLongForTheLineStartsNothing) {
  Set(SettingsOffset::AutoOutput, 1);
  // The options and their blanks take 18 characters, so the whole line would need 268 and a
  // terminator.
  Name(std::u16string(250, u'a'));
  EXPECT_FALSE(Build());
}

}  // namespace
