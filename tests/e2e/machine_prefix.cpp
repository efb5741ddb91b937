/*
 * Builds a prefix with a printer and the output program, starts lqmachine and lqprint as child
 * processes in it, and reads back what they leave on disk. A test starts a machine, waits with
 * Serving until its endpoint answers, prints, and then compares the folders and stored files. The
 * machines belong to the fixture and are stopped before the prefix is removed.
 */
#include "machine_prefix.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/volume_endpoint.h"

namespace {
bool IsSocket(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}
}  // namespace

// With the error code passed in, a folder that is missing or cannot be opened gives an empty set
// instead of an exception, so callers cannot tell it from an empty folder.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(folder, failed))
    names.insert(entry.path().filename().string());
  return names;
}

void MachinePrefixTest::SetUp() {
  TempPrefixTest::SetUp();
  AddPrinter(u"MODEL-00(USB)", 2, 100);
  // Protocol waits of seconds become tens of milliseconds.
  WriteText("setup.conf", "time_scale=0.01\n");
  // The link lets the program be found under its system directory name while the built binary
  // itself runs.
  std::filesystem::create_symlink(OUTPUT_PATH, PrefixFile("drive_c/WINDOWS/system32/output.exe"));
}

void MachinePrefixTest::TearDown() {
  machines_.clear();  // stopped before their prefix goes
  TempPrefixTest::TearDown();
}

// The reference stays valid when more machines are started, because the vector holds pointers and
// the processes do not move. Machines on the same letter share the names of their log and output
// files.
ChildProcess& MachinePrefixTest::StartMachine(char letter, int id,
                                              const std::vector<std::string>& extra) {
  const std::string name(1, letter);
  std::vector<std::string> args = {
      LQMACHINE_PATH,     "--prefix", prefix_,
      "--drive",          name,       "--id",
      std::to_string(id), "--log",    PrefixFile("machine-" + name + ".log")};
  args.insert(args.end(), extra.begin(), extra.end());
  machines_.push_back(std::make_unique<ChildProcess>(args, PrefixFile("machine-" + name + ".out")));
  return *machines_.back();
}

bool MachinePrefixTest::Serving(char letter) const {
  // For 'e' this is dosdevices/e::, the volume's endpoint; the drive itself has a single colon.
  const std::string endpoint = PrefixFile("dosdevices/" + std::string(1, letter) + "::");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // A server that answers: a machine killed before leaves its socket file behind.
  while (!IsSocket(endpoint) || !LqVolumeServed(endpoint)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Returns as soon as lqprint is started; the caller has to Wait before reading `saved` or `said`.
std::unique_ptr<ChildProcess> MachinePrefixTest::StartPrint(const std::string& jobName,
                                                            const std::string& saved,
                                                            const std::string& said,
                                                            const std::vector<std::string>& extra) {
  std::vector<std::string> args = {LQPRINT_PATH,
                                   "-p",
                                   kPrinter,
                                   "-o",
                                   "AutoOutput=1",
                                   "-o",
                                   "AutoOutputName=" + jobName,
                                   "--save-job",
                                   PrefixFile(saved)};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(EXAMPLES_DIR "/demo.page");
  return std::make_unique<ChildProcess>(args, PrefixFile(said));
}

std::set<std::string> MachinePrefixTest::SystemDirectory() const {
  return Names(PrefixFile("drive_c/WINDOWS/system32"));
}

std::set<std::string> MachinePrefixTest::SpoolFolder() const {
  return Names(PrefixFile("drive_c/WINDOWS/system32/spool/PRINTERS"));
}

// Also empty when the drive has no such folder yet.
std::set<std::string> MachinePrefixTest::Stored(char letter) const {
  return Names(PrefixFile("drives/" + std::string(1, letter) + "/LORQUEN"));
}

// The whole stored file, trailer included, so callers compare it with the job plus kTrailer.
std::string MachinePrefixTest::Landed(char letter, const std::string& jobName) const {
  return ReadText("drives/" + std::string(1, letter) + "/LORQUEN/" + jobName);
}
