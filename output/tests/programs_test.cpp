// The two programs as a user runs them: lqmachine serving a machine in its own process,
// and output storing the job on it unattended.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "output_app.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/sync.h"
#include "support/link_fixture.h"

// POSIX leaves this declaration to the program. Passing it to the children hands them variables
// set with setenv, such as LQ_DELIVERY_REPORT.
extern char** environ;

namespace {
// Starts args[0] as a path, without searching PATH, and returns -1 if that fails. The pointers
// borrow from args, which outlives the call.
pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Gives the exit code, or 128 plus the signal for a process that was killed: SIGTERM, 15, would
// read as 143.
int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool IsSocket(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Stops the process by its pid if the test did not get to it.
struct Stopper {
  pid_t pid;
  // A pid of 0 means the test has already collected the process; passed to kill it would signal
  // the whole process group. Waiting afterwards leaves no zombie behind.
  ~Stopper() {
    if (pid > 0 && kill(pid, SIGTERM) == 0) waitpid(pid, nullptr, 0);
  }
};

// A missing file reads as an empty string, so the comparison fails instead of the read.
std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

using ProgramsTest = LinkTest;

TEST_F(ProgramsTest, OutputStoresTheJobOnAMachineServedByLqmachine) {
  const std::string job = MakeJob(3000);
  WriteJob(job);
  const pid_t machine = Spawn({LQMACHINE_PATH, "--prefix", prefix_, "--drive", "f", "--id", "4",
                               "--window", "8", "--log", PrefixFile("machine.log")});
  ASSERT_GT(machine, 0);
  // Set up right after the start, so an ASSERT that leaves the test early still stops the machine.
  Stopper stopper{machine};
  // The socket shows that the machine is being served; output started earlier might not find it.
  ASSERT_TRUE(Eventually([&] { return IsSocket(PrefixFile("dosdevices/f::")); }));
  EXPECT_TRUE(Exists("dosdevices/f:.removable"));

  // A print host that asks for the delivery report finds it where it asked.
  ::setenv("LQ_DELIVERY_REPORT", "C:\\delivery.txt", 1);
  EXPECT_EQ(Wait(Spawn({OUTPUT_PATH, "--auto", "--filename", "JOB.TXT"})), kExitDelivered);
  ::unsetenv("LQ_DELIVERY_REPORT");
  EXPECT_EQ(ReadHost(PrefixFile("drives/f/LORQUEN/JOB.TXT")), job + std::string(100, '*'));
  // One line per machine and then a closing line with the counts.
  EXPECT_EQ(ReadHost(PrefixFile("drive_c/delivery.txt")),
            "lqdelivery 1\nmachine F: 4 stored F:\\LORQUEN\\JOB.TXT\n"
            "end 0 stored=1 failed=0 skipped=0\n");

  // Started as the rendering plug-in starts it: the options alone on the command line.
  std::filesystem::create_symlink(OUTPUT_PATH, PrefixFile("drive_c/WINDOWS/system32/output.exe"));
  // CreateProcessW may write into its command line, so it gets a mutable string and not a literal.
  std::u16string line = u"--auto --filename RUN.TXT";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(CreateProcessW(u"C:\\WINDOWS\\system32\\output.exe", line.data(), nullptr, nullptr,
                             FALSE, 0, nullptr, nullptr, &startup, &started));
  EXPECT_EQ(WaitForSingleObject(started.hProcess, INFINITE), WAIT_OBJECT_0);
  // Both handles belong to the caller, and closing one does not close the other.
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
  EXPECT_EQ(ReadHost(PrefixFile("drives/f/LORQUEN/RUN.TXT")), job + std::string(100, '*'));

  // While another copy runs, a second one stores nothing.
  std::filesystem::remove(PrefixFile("drives/f/LORQUEN/JOB.TXT"));
  // Holding the mutex by its name is enough to pass for a running copy. JOB.TXT was removed first,
  // so finding it again would mean the second copy had stored it.
  HANDLE running = CreateMutexW(nullptr, FALSE, kSingleInstanceMutex);
  EXPECT_EQ(Wait(Spawn({OUTPUT_PATH, "--auto", "--filename", "JOB.TXT"})), kExitAnotherCopyRuns);
  EXPECT_FALSE(Exists("drives/f/LORQUEN/JOB.TXT"));
  CloseHandle(running);

  ASSERT_EQ(kill(machine, SIGTERM), 0);
  // Zero shows an orderly end on SIGTERM; death by the signal would read as 143.
  EXPECT_EQ(Wait(machine), 0);
  // The process is collected and its pid may be given out again, so the stopper must leave it
  // alone.
  stopper.pid = 0;
  EXPECT_FALSE(Exists("dosdevices/f::"));
  EXPECT_NE(ReadHost(PrefixFile("machine.log")).find("command F3 sequence 0"), std::string::npos);
}

TEST_F(ProgramsTest, OutputHelpSaysWhatItDoesAndTouchesNothing) {
  const std::string out = PrefixFile("help.out");
  // system returns a wait status, not an exit code, hence the two macros below.
  const int status = std::system((std::string(OUTPUT_PATH) + " --help >" + out).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string help = ReadHost(out);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(help.rfind("usage: output --auto --filename NAME\n", 0), 0u) << help;
  EXPECT_NE(help.find("$LQ_PREFIX"), std::string::npos) << help;
}

TEST_F(ProgramsTest, LqmachineRefusesBadOptions) {
  // Four kinds of refusal: a value out of range, an unknown word, a malformed version and an
  // option without its value. Each must end with exit code 2.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{LQMACHINE_PATH, "--window", "0"},
        std::vector<std::string>{LQMACHINE_PATH, "--misbehave", "sulk"},
        std::vector<std::string>{LQMACHINE_PATH, "--kernel", "K1"},
        std::vector<std::string>{LQMACHINE_PATH, "--id"}}) {
    EXPECT_EQ(Wait(Spawn(args)), 2) << args[1];
  }
}
