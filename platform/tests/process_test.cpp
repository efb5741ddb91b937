/*
 * Splits command lines and starts host programs through the Win32 process calls. A test links a
 * host program under a Windows name inside the temporary prefix and starts it by its Windows path.
 * It then judges the child by its exit code, by a file the child writes into the prefix, or by
 * snapshot, session and token queries. The handles of a started process belong to the test, which
 * has to wait and read the exit code before closing them.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/fault.h"
#include "platform/file.h"
#include "platform/sync.h"
#include "platform/text.h"
#include "platform_testing/temp_prefix.h"

namespace {

// The strings are copied before LocalFree, because the pointer array and the texts it points to
// share the one block being freed.
std::vector<std::u16string> Split(const std::u16string& line) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::u16string> parts(argv, argv + count);
  LocalFree(argv);
  return parts;
}

TEST(CommandLineToArgvW, FollowsTheSplittingRules) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> parts;
  };
  // In the fourth case the first two backslashes become one and the third makes the quote literal,
  // giving a\"b. In the fifth, two backslashes again become one, but the quote is then free to
  // close the argument. A doubled quote inside quotes yields one literal quote.
  const Case cases[] = {
      {u"prog a b", {u"prog", u"a", u"b"}},
      {u"\"c:\\a b\\prog.exe\" x", {u"c:\\a b\\prog.exe", u"x"}},
      {u"prog \"a b\" c", {u"prog", u"a b", u"c"}},
      {u"prog a\\\\\\\"b", {u"prog", u"a\\\"b"}},      // 3 backslashes + quote
      {u"prog \"a\\\\\" b", {u"prog", u"a\\", u"b"}},  // 2 backslashes end the quote
      {u"prog a\\b\\c", {u"prog", u"a\\b\\c"}},
      {u"prog \"a\"\"b\"", {u"prog", u"a\"b"}},
      {u"c:\\dir\\prog\\ x", {u"c:\\dir\\prog\\", u"x"}},  // no escapes in the program
      {u"prog  \t a  ", {u"prog", u"a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.line), c.parts) << LqToUtf8(c.line);
}

class ProcessTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    // Injected faults outlive a single call, so they are cleared on both sides of a test and
    // cannot reach the next one.
    LqResetFaults();
  }
  void TearDown() override {
    LqResetFaults();
    TempPrefixTest::TearDown();
  }
  // Links a program of the system directory to a host program.
  void Link(const std::string& name, const std::string& target) {
    // The system32 folder has to exist already, since symlink creates no parent folders.
    const std::string link = PrefixFile("drive_c/WINDOWS/system32/" + name);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  }
  // The line is taken by value because CreateProcessW wants a writable buffer. A failed start is
  // recorded but does not end the test, and the caller then gets a zeroed structure.
  PROCESS_INFORMATION Start(LPCWSTR app, std::u16string line) {
    STARTUPINFOW startup{};
    startup.cb = 68;
    PROCESS_INFORMATION info{};
    EXPECT_TRUE(CreateProcessW(app, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info))
        << GetLastError();
    return info;
  }
  // The wait comes first, as a process that is still running has no final exit code. Both handles
  // are closed here, but dwProcessId stays readable in the caller's structure.
  DWORD WaitAndClose(PROCESS_INFORMATION& info) {
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_TRUE(CloseHandle(info.hProcess));
    EXPECT_TRUE(CloseHandle(info.hThread));
    return code;
  }
};

TEST_F(ProcessTest, RunsTheLinkedProgramWithTheSplitArgumentsAndItsExitCode) {
  Link("tool.exe", "/bin/sh");
  // With the program given separately, the whole line is arguments: -c, the script, sh as $0 and a
  // b"c as $1. The newline in the expected text comes from echo.
  PROCESS_INFORMATION info =
      Start(u"C:\\WINDOWS\\system32\\tool.exe",
            u"-c \"echo \\\"$1\\\" > \\\"$LQ_PREFIX/out\\\"; exit 3\" sh \"a b\\\"c\"");
  EXPECT_EQ(WaitAndClose(info), 3u);
  EXPECT_EQ(ReadText("out"), "a b\"c\n");
}

TEST_F(ProcessTest, ChildSeesItsCommandLineExactly) {
  Link("tool.exe", "/bin/sh");
  // The child finds the unsplit line in LQ_COMMAND_LINE, and printf %s writes it without a
  // newline, so the file can be compared with the line itself. The upper-case TOOL.EXE also has to
  // find the link named tool.exe.
  const std::u16string line = u"-c \"printf %s \\\"$LQ_COMMAND_LINE\\\" > \\\"$LQ_PREFIX/out\\\"\"";
  PROCESS_INFORMATION info = Start(u"C:\\WINDOWS\\system32\\TOOL.EXE", line);
  EXPECT_EQ(WaitAndClose(info), 0u);
  EXPECT_EQ(ReadText("out"), LqToUtf8(line));
}

TEST_F(ProcessTest, ProgramFromAnUnquotedPathWithBlanks) {
  ASSERT_EQ(::mkdir(PrefixFile("drive_c/program files").c_str(), 0755), 0);
  ASSERT_EQ(symlink("/bin/sh", PrefixFile("drive_c/program files/run.exe").c_str()), 0);
  // Without an application name the program is taken from the line. The first blank would end it
  // at c:\program, which does not exist, so the search has to go on to run.exe.
  PROCESS_INFORMATION info = Start(nullptr, u"c:\\program files\\run.exe -c \"exit 4\"");
  EXPECT_EQ(WaitAndClose(info), 4u);
}

TEST_F(ProcessTest, MissingProgramAndInjectedFaultFail) {
  STARTUPINFOW startup{};
  PROCESS_INFORMATION info{};
  std::u16string line = u"--auto";
  SetLastError(kPrimed);
  EXPECT_FALSE(CreateProcessW(u"C:\\WINDOWS\\system32\\output.exe", line.data(), nullptr, nullptr,
                              FALSE, 0, nullptr, nullptr, &startup, &info));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  Link("tool.exe", "/bin/true");
  // The link is valid this time, so the failure of the very next start can only come from the
  // injected fault.
  LqFailNth(LqFault::ProcessStart, 1);
  EXPECT_FALSE(CreateProcessW(u"C:\\WINDOWS\\system32\\tool.exe", line.data(), nullptr, nullptr,
                              FALSE, 0, nullptr, nullptr, &startup, &info));
  EXPECT_EQ(LqFaultCount(LqFault::ProcessStart), 1u);
}

TEST_F(ProcessTest, SnapshotSessionsAndTokensOfStartedProcesses) {
  // Sleeping for 30 seconds keeps the child alive during the queries; it is terminated at the end,
  // so the test never waits that long.
  Link("explorer.exe", "/bin/sleep");
  STARTUPINFOW startup{};
  PROCESS_INFORMATION info{};
  std::u16string line = u"30";
  // Session 7 differs from the test's own session 1, which shows that the child takes it from the
  // token. The user is the current one, so the two SIDs compared below must match.
  HANDLE other = LqCreateSessionToken(7, static_cast<DWORD>(getuid()));
  ASSERT_TRUE(CreateProcessAsUserW(other, u"C:\\WINDOWS\\system32\\explorer.exe", line.data(),
                                   nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  CloseHandle(other);

  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  // The size must be filled in before the first call, which checks it.
  entry.dwSize = sizeof entry;
  bool seen = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == info.dwProcessId) {
      seen = true;
      EXPECT_EQ(std::u16string(entry.szExeFile), u"explorer.exe");
    }
  }
  // Read directly after the loop, before another call can change it: this code tells the normal
  // end of the list from a failure.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(seen);
  CloseHandle(snapshot);

  DWORD session = 0;
  EXPECT_TRUE(ProcessIdToSessionId(info.dwProcessId, &session));
  EXPECT_EQ(session, 7u);
  EXPECT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &session));
  EXPECT_EQ(session, 1u);

  HANDLE opened = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, info.dwProcessId);
  ASSERT_NE(opened, nullptr);
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(opened, TOKEN_ALL_ACCESS, &token));
  CloseHandle(opened);
  HANDLE mine = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &mine));
  // The alignment is needed because the bytes are read as a TOKEN_USER. Its SID pointer leads into
  // the same buffer, so both arrays must live until EqualSid has run.
  alignas(8) BYTE a[64];
  alignas(8) BYTE b[64];
  DWORD needed = 0;
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, a, 4, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, a, sizeof a, &needed));
  ASSERT_TRUE(GetTokenInformation(mine, TokenUser, b, sizeof b, &needed));
  EXPECT_TRUE(EqualSid(reinterpret_cast<TOKEN_USER*>(a)->User.Sid,
                       reinterpret_cast<TOKEN_USER*>(b)->User.Sid));
  CloseHandle(token);
  CloseHandle(mine);

  // A wait of zero only polls, and its time-out proves that the child was still running when it
  // was terminated.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(TerminateProcess(info.hProcess, 9));
  EXPECT_EQ(WaitAndClose(info), 9u);
  // Once the process has ended and its handles are closed, its id no longer leads to a session.
  EXPECT_FALSE(ProcessIdToSessionId(info.dwProcessId, &session));
}

}  // namespace
