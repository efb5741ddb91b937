// lqmachine's command line, run as a user runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// POSIX leaves it to the program to declare this; Start hands it on so that lqmachine runs in the
// test's own environment.
extern char** environ;

namespace {

// Runs real lqmachine processes against a prefix in a temporary folder. Run is for calls that end
// by themselves, Serve for machines that stay up until a signal stops them.
class LqmachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "lqmachine-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // Machines are stopped and waited for before their folder is removed. A test that has already
    // waited for one must take it out of running_, or this would signal a process number that may
    // belong to something else by now.
    for (const pid_t pid : running_) {
      if (::kill(pid, SIGTERM) == 0) ::waitpid(pid, nullptr, 0);
    }
    std::filesystem::remove_all(folder_);
  }

  // Starts lqmachine with these arguments, its output in `name`.out and `name`.err.
  pid_t Start(const std::vector<std::string>& arguments, const std::string& name) {
    std::vector<std::string> all{LQMACHINE_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, so that vector must not change from here until
    // the spawn. The list has to end with a null pointer.
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = folder_ + "/" + name + ".out";
    const std::string err = folder_ + "/" + name + ".err";
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn returns an error number instead of -1, so it is compared with 0. The program is
    // given by path and not searched for.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // Exit status of a run that ends by itself.
  int Run(const std::vector<std::string>& arguments) {
    const pid_t pid = Start(arguments, "run");
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    out_ = Read("run.out");
    err_ = Read("run.err");
    // A run ended by a signal is reported as 128 plus the signal number, as shells do, so it
    // cannot pass for one of the small exit codes; -1 means that it could not be started or waited
    // for.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // A machine serving `drive` of the prefix, once it says it is ready.
  pid_t Serve(const std::string& drive, const std::string& id) {
    const pid_t pid = Start({"--prefix", prefix(), "--drive", drive, "--id", id}, "serve-" + drive);
    if (pid < 0) return pid;
    // Noted before the wait, so TearDown stops the machine even if it never gets ready.
    running_.push_back(pid);
    // Polls for at most 400 * 10 ms, about four seconds. The process number is returned even when
    // "ready" did not appear, so a positive result proves a start and nothing more; Served tells
    // whether the drive is there.
    for (int i = 0; i < 400 && Read("serve-" + drive + ".out").find("ready") == std::string::npos;
         ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid;
  }

  // A missing file reads as empty, which lets Serve poll an output file before anything is in it.
  std::string Read(const std::string& name) const {
    std::ifstream in(folder_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string prefix() const { return folder_ + "/prefix"; }
  // A drive is served while its "e::" entry leads to a socket; stat follows links, and a missing
  // entry simply gives false.
  bool Served(const std::string& drive) const {
    struct stat info {};
    const std::string volume = prefix() + "/dosdevices/" + drive + "::";
    return ::stat(volume.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
  }

  std::string folder_;
  std::string out_;
  std::string err_;
  // Kept in the order of starting, which tests use to tell which process serves which drive.
  std::vector<pid_t> running_;
};

TEST_F(LqmachineTest, HelpSaysWhatItDoesAndNamesThePrefix) {
  for (const char* help : {"--help", "-h"}) {
    EXPECT_EQ(Run({help}), 0) << help;
    EXPECT_EQ(out_.rfind("usage: lqmachine ", 0), 0u) << out_;
    EXPECT_NE(out_.find("$LQ_PREFIX"), std::string::npos) << out_;
    EXPECT_EQ(err_, "");
  }
}

TEST_F(LqmachineTest, WrongOptionsAreNamedWithTheirFault) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--frobnicate", "3"}, "unknown option --frobnicate"},
      {{"--id"}, "--id needs a value"},
      {{"--id", "300"}, "bad value for --id: 300"},
      {{"--drive", "ee"}, "bad value for --drive: ee"},
  };
  for (const auto& [arguments, complaint] : cases) {
    EXPECT_EQ(Run(arguments), 2) << arguments[0];
    EXPECT_EQ(err_.rfind("lqmachine: " + complaint + "\nusage: lqmachine ", 0), 0u) << err_;
  }
}

TEST_F(LqmachineTest, ADriveAnotherMachineServesIsRefusedAndKeepsItsMachine) {
  const pid_t first = Serve("e", "1");
  ASSERT_GT(first, 0);
  ASSERT_TRUE(Served("e"));
  // A recognisable value, so that a refused second machine that rewrote the file would be noticed.
  std::ofstream(prefix() + "/dosdevices/e:.free") << "12345\n";

  // The capital E must be taken as the same drive as e, and --fixed would show in the .removable
  // mark if the refused run changed the drive before giving up.
  EXPECT_EQ(Run({"--prefix", prefix(), "--drive", "E", "--id", "2", "--fixed"}), 1);
  EXPECT_EQ(err_,
            "lqmachine: drive E: is already served by another machine; stop that one or choose "
            "another drive\n");
  EXPECT_EQ(out_, "");
  // The first machine's drive is as it was.
  EXPECT_TRUE(Served("e"));
  EXPECT_TRUE(std::filesystem::exists(prefix() + "/dosdevices/e:.removable"));
  EXPECT_EQ(Read("prefix/dosdevices/e:.free"), "12345\n");

  // Another drive is free, and once the first machine stops, so is E:.
  EXPECT_GT(Serve("f", "2"), 0);
  EXPECT_TRUE(Served("f"));
  ASSERT_EQ(::kill(first, SIGTERM), 0);
  ASSERT_EQ(::waitpid(first, nullptr, 0), first);
  // The first machine was started first, so it is at the front; it has been waited for above.
  running_.erase(running_.begin());
  EXPECT_GT(Serve("e", "3"), 0);
  EXPECT_TRUE(Served("e"));
}

TEST_F(LqmachineTest, ListShowsEveryDriveItsMachineAndTheStoredFiles) {
  ASSERT_GT(Serve("e", "1"), 0);
  ASSERT_GT(Serve("g", "7"), 0);
  // 6 bytes of command and 100 stars give the 106 bytes listed below. This file is written before
  // A.LQ but must be listed after it.
  std::ofstream(prefix() + "/drives/g/LORQUEN/JOB.LQ") << "PU0,0;" << std::string(100, '*');
  std::ofstream(prefix() + "/drives/g/LORQUEN/A.LQ") << "OV;";
  // A drive whose machine was stopped.
  ASSERT_GT(Serve("f", "2"), 0);
  ASSERT_EQ(::kill(running_.back(), SIGTERM), 0);
  ASSERT_EQ(::waitpid(running_.back(), nullptr, 0), running_.back());
  // With f gone from the end, e and g are left at places 0 and 1, where their process numbers are
  // read below.
  running_.pop_back();

  Run({"--list", "--prefix", prefix()});
  const std::string e = std::to_string(running_[0]);
  const std::string g = std::to_string(running_[1]);
  // After the machines' drives plugged into this computer.
  const std::string simulated =
      "lqmachine: simulated machines in " + prefix() +
      ":\n"
      "  machine 1 on E: (removable), version 2.9.2, kernel K1.03, lqmachine " +
      e +
      "; 0 stored files\n"
      "  drive F: removable, no machine serves it\n"
      "  machine 7 on G: (removable), version 2.9.2, kernel K1.03, lqmachine " +
      g +
      "; 2 stored files\n"
      "      G:\\LORQUEN\\A.LQ  3 bytes\n"
      "      G:\\LORQUEN\\JOB.LQ  106 bytes\n";
  // Without this a shorter output would make the unsigned subtraction below wrap round and substr
  // throw. Only the tail is compared, because the drives really plugged into the computer are
  // listed first and differ from one to the next.
  ASSERT_GE(out_.size(), simulated.size()) << out_;
  EXPECT_EQ(out_.substr(out_.size() - simulated.size()), simulated) << out_;
  EXPECT_EQ(Read("serve-e.out")
                .find("lqmachine: machine 1 on drive E: ready; jobs stored on it "
                      "land in " +
                      prefix() + "/drives/e/LORQUEN\n"),
            0u);

  // A prefix that does not exist is answered with a plain sentence naming it.
  Run({"--list", "--prefix", folder_ + "/none"});
  EXPECT_NE(out_.find("lqmachine: no simulated machine's drive in " + folder_ + "/none\n"),
            std::string::npos)
      << out_;
}

}  // namespace
