/*
 * Runs the program's start with given command-line elements and checks what it tells its caller
 * and what it leaves on the simulated drives. Run makes an application on the fixture's manager
 * and slots, starts it, and copies exit status, message and delivery entries into members, because
 * the application ends with the call. The cases do not scan for themselves: InitInstance finds the
 * machines, so job data and drives must be in place before Run. Stored and NothingStored then look
 * into a drive's LORQUEN directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "output_app.h"
#include "platform/fault.h"
#include "platform/file.h"
#include "platform/sync.h"
#include "platform/text.h"
#include "support/link_fixture.h"

namespace {
FirmwareConfig WithId(BYTE id) {
  FirmwareConfig config;
  config.machineId = id;
  return config;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so a missing file
// is checked by other means.
std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

// A machine's entry as the delivery report puts it, for comparing whole lists.
std::string Entry(const MachineDelivery& delivery) {
  // An outcome other than Stored or Failed reads as skipped. A delivery gives, for example, "E: 1
  // stored E:\LORQUEN\JOB.TXT": drive letter, device id, outcome, detail.
  const char* outcome = delivery.outcome == DeliveryOutcome::Stored   ? "stored"
                        : delivery.outcome == DeliveryOutcome::Failed ? "failed"
                                                                      : "skipped";
  return std::string(1, static_cast<char>(delivery.driveLetter)) + ": " +
         std::to_string(delivery.deviceId) + " " + outcome + " " + LqToUtf8(delivery.detail);
}

class UnattendedStoreTest : public LinkTest {
 protected:
  // The results are replaced on each call, so they describe the latest run; entries_ is cleared
  // first, or entries of an earlier run would add up.
  StartOutcome Run(const std::vector<std::u16string>& elements) {
    COutputApp app(*manager_, slots_);
    const StartOutcome outcome = app.InitInstance(elements);
    status_ = app.ExitStatus();
    message_ = LqToUtf8(app.RunMessage());
    entries_.clear();
    for (const MachineDelivery& delivery : app.Deliveries()) entries_.push_back(Entry(delivery));
    return outcome;
  }
  std::string Stored(std::size_t machine, const std::string& name) {
    return ReadHost(Machine(machine).Drive().rootPath + "/LORQUEN/" + name);
  }
  // The directory must exist, since is_empty throws for a missing path.
  bool NothingStored(std::size_t machine) {
    return std::filesystem::is_empty(Machine(machine).Drive().rootPath + "/LORQUEN");
  }

  // Of the last Run: the exit status, why nothing was stored, an entry per machine.
  int status_ = -1;
  std::string message_;
  std::vector<std::string> entries_;
};

// The options may come in either order, and a program path in front of them is passed over. The
// stored copy is the 500 bytes plus 100 "*".
TEST_F(UnattendedStoreTest, OptionsInEitherOrderStoreTheJob) {
  const std::string job = MakeJob(500);
  WriteJob(job);
  const std::vector<std::vector<std::u16string>> orders = {
      {u"--auto", u"--filename", u"JOB.TXT"},
      {u"--filename", u"JOB.TXT", u"--auto"},
      {u"C:\\WINDOWS\\system32\\output.exe", u"--auto", u"--filename", u"JOB.TXT"},
  };
  for (const auto& elements : orders) {
    SCOPED_TRACE(std::to_string(elements.size()) + " elements");
    ResetMachines();
    AddMachine('e', WithId(1));
    EXPECT_EQ(Run(elements), StartOutcome::Stored);
    EXPECT_EQ(Stored(0, "JOB.TXT"), job + std::string(100, '*'));
    EXPECT_EQ(status_, kExitDelivered);
    EXPECT_EQ(entries_, std::vector<std::string>{"E: 1 stored E:\\LORQUEN\\JOB.TXT"});
    EXPECT_EQ(message_, "");
  }
}

// Options are matched by exact case, so "--Auto" is a bad command line and not an interactive
// start. With no options at all the start is interactive and the status is kExitDelivered,
// although nothing was delivered. A machine with a valid job is present in each case, so an empty
// drive is due to the command line alone.
TEST_F(UnattendedStoreTest, OtherCommandLinesStoreNothing) {
  WriteJob(MakeJob(500));
  struct Case {
    const char* name;
    std::vector<std::u16string> elements;
    StartOutcome outcome;
    int status;
  };
  const Case cases[] = {
      {"no name", {u"--auto", u"--filename"}, StartOutcome::NothingToDo, kExitBadCommandLine},
      {"--auto alone", {u"output.exe", u"--auto"}, StartOutcome::NothingToDo, kExitBadCommandLine},
      {"no --auto", {u"--filename", u"JOB.TXT"}, StartOutcome::NothingToDo, kExitBadCommandLine},
      {"other",
       {u"--Auto", u"--filename", u"JOB.TXT"},
       StartOutcome::NothingToDo,
       kExitBadCommandLine},
      {"interactive", {u"output.exe"}, StartOutcome::Interactive, kExitDelivered},
      {"empty", {}, StartOutcome::Interactive, kExitDelivered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMachines();
    AddMachine('e', WithId(1));
    EXPECT_EQ(Run(c.elements), c.outcome);
    EXPECT_EQ(status_, c.status);
    EXPECT_TRUE(entries_.empty());
    EXPECT_TRUE(NothingStored(0));
  }
}

// An empty name counts as given but refused, unlike a missing one, which is NothingToDo. The rest
// are path separators, a drive prefix, the two dot names and a control character.
TEST_F(UnattendedStoreTest, NameMustBeAPlainFileName) {
  WriteJob(MakeJob(500));
  for (const char16_t* name : {u"..\\..\\x", u"a/b", u"c:x", u".", u"..", u"a\x01", u""}) {
    ResetMachines();
    AddMachine('e', WithId(1));
    EXPECT_EQ(Run({u"--auto", u"--filename", name}), StartOutcome::RefusedName);
    EXPECT_EQ(status_, kExitBadCommandLine);
    EXPECT_NE(message_.find("is not a plain file name"), std::string::npos);
    EXPECT_TRUE(NothingStored(0));
    // Counting what lies next to the drive's directory catches a name that climbed out of it,
    // which a look into LORQUEN would miss.
    const auto drives = std::filesystem::directory_iterator(PrefixFile("drives"));
    EXPECT_EQ(std::distance(begin(drives), end(drives)), 1);  // nothing beside the drive
  }
}

// The limit of 70 applies to the job without its trailer: 70 bytes pass and are stored as 170.
TEST_F(UnattendedStoreTest, JobOf69BytesIsNotStoredOneOf70Is) {
  for (std::size_t size : {69u, 70u}) {
    SCOPED_TRACE(size);
    WriteJob(MakeJob(size));
    ResetMachines();
    AddMachine('e', WithId(1));
    Run({u"--auto", u"--filename", u"J"});
    if (size == 69) {
      EXPECT_TRUE(NothingStored(0));
      EXPECT_EQ(status_, kExitMachineFailed);
      EXPECT_EQ(entries_,
                std::vector<std::string>{"E: 1 failed the job has 69 bytes, fewer than 70"});
    } else {
      EXPECT_EQ(Stored(0, "J").size(), 170u);
      EXPECT_EQ(status_, kExitDelivered);
    }
  }
}

// The job needs 4000 + 100 = 4100 bytes. 4100 free is just enough, 4099 is one short, and 4000
// would hold the job but not the trailer.
TEST_F(UnattendedStoreTest, FreeSpaceForTheJobAndItsTrailerIsEnough) {
  const std::string job = MakeJob(4000);
  WriteJob(job);
  for (std::uint64_t free : {4100u, 4099u, 4000u}) {
    SCOPED_TRACE(free);
    ResetMachines();
    AddMachine('e', WithId(1), DriveOptions{true, free});
    Run({u"--auto", u"--filename", u"J"});
    EXPECT_EQ(!NothingStored(0), free == 4100u);
    EXPECT_EQ(status_, free == 4100u ? kExitDelivered : kExitMachineFailed);
    if (free != 4100u) {
      EXPECT_EQ(entries_,
                std::vector<std::string>{"E: 1 failed the drive has " + std::to_string(free) +
                                         " bytes free; the job needs 4100"});
    }
  }
}

// The second machine holds its identity back for longer than the scan asks, so it is listed with
// id 0. The first machine still gets its file, but one failure is enough to make the exit status a
// failure.
TEST_F(UnattendedStoreTest, AMachineThatGaveNoIdIsAFailure) {
  const std::string job = MakeJob(500);
  WriteJob(job);
  AddMachine('e', WithId(1));
  FirmwareConfig mute = WithId(2);
  mute.misbehave.identityDelayReads = 1000;
  AddMachine('f', mute);
  Run({u"--auto", u"--filename", u"J"});
  EXPECT_EQ(status_, kExitMachineFailed);
  EXPECT_EQ(entries_, (std::vector<std::string>{
                          "E: 1 stored E:\\LORQUEN\\J",
                          "F: 0 failed it did not answer when asked which machine it is"}));
  EXPECT_EQ(Stored(0, "J"), job + std::string(100, '*'));
  EXPECT_TRUE(NothingStored(1));
}

// The outcome Stored says here that the command line led to a store, not that a file was written;
// the status and the message carry the difference.
TEST_F(UnattendedStoreTest, NoMachineIsItsOwnStatus) {
  WriteJob(MakeJob(500));
  EXPECT_EQ(Run({u"--auto", u"--filename", u"J"}), StartOutcome::Stored);
  EXPECT_EQ(status_, kExitNoMachine);
  EXPECT_EQ(message_, "no machine was found");
  EXPECT_TRUE(entries_.empty());
}

TEST_F(UnattendedStoreTest, StoreThatDoesNotCompleteKeepsTheEarlierFile) {
  const std::string job = MakeJob(500);
  WriteJob(job);
  AddMachine('e', WithId(1));
  // A fault-free run counts the writes: the scan's mailbox writes, then the store's data
  // and trailer.
  LqResetFaults();
  Run({u"--auto", u"--filename", u"J"});
  // The last two writes of the run are the data, as 500 bytes go in one write, and then the
  // trailer. So writes - 1 hits the data and writes hits the trailer, however many the scan made
  // before them.
  const unsigned writes = LqFaultCount(LqFault::FileWrite);
  const struct {
    const char* name;
    unsigned failWrite;  // 0: none
    bool heldOpen;       // a reader that does not share deletion has the earlier file open
    const char* entry;
  } cases[] = {
      {"data write fails", writes - 1, false, "E: 1 failed a write to the machine's drive failed"},
      {"trailer write fails", writes, false, "E: 1 failed a write to the machine's drive failed"},
      {"not replaceable", 0, true, "E: 1 failed E:\\LORQUEN\\J cannot be replaced"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMachines();
    AddMachine('e', WithId(1));
    const std::string stored = Machine(0).Drive().rootPath + "/LORQUEN/J";
    std::ofstream(stored) << "earlier job";
    // The handle shares reading but not deletion, so the earlier file can be read but not replaced
    // while it is open. It must be opened before Run.
    HANDLE reader = c.heldOpen ? CreateFileW(u"E:\\LORQUEN\\J", GENERIC_READ, FILE_SHARE_READ,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                               : INVALID_HANDLE_VALUE;
    if (c.failWrite != 0) LqFailNth(LqFault::FileWrite, c.failWrite);
    Run({u"--auto", u"--filename", u"J"});
    // Fault and handle are released before the checks, so that neither reaches into the next case.
    LqResetFaults();
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    EXPECT_EQ(status_, kExitMachineFailed);
    EXPECT_EQ(entries_, std::vector<std::string>{c.entry});
    EXPECT_EQ(Stored(0, "J"), "earlier job");
    EXPECT_FALSE(std::filesystem::exists(Machine(0).Drive().rootPath + "/LQSTORE.TMP"));
  }
}

// The leftover lies in the drive's root, not in LORQUEN. Without --auto nothing is stored, yet the
// machines are still scanned, and that is what clears it.
TEST_F(UnattendedStoreTest, WhatAStoreCutShortLeftIsRemovedWhenTheMachineIsFound) {
  const std::string job = MakeJob(500);
  WriteJob(job);
  AddMachine('e', WithId(1));
  const std::string left = Machine(0).Drive().rootPath + "/LQSTORE.TMP";
  std::ofstream(left) << "half a job";
  // Found, not stored on: the scan alone removes it.
  EXPECT_EQ(Run({u"--filename", u"J"}), StartOutcome::NothingToDo);
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(NothingStored(0));
}

// Machines are served in drive order. F: has 100 bytes free for 1048576 + 100 = 1048676, so it
// fails, and G: is skipped though it has not failed itself. What E: received stays.
TEST_F(UnattendedStoreTest, FullMachineStopsOnlyTheMachinesAfterIt) {
  const std::string job = MakeJob(1 << 20);
  WriteJob(job);
  AddMachine('e', WithId(1));
  AddMachine('f', WithId(2), DriveOptions{true, 100});
  AddMachine('g', WithId(3));
  Run({u"--auto", u"--filename", u"BIG.DAT"});
  // The program returns only after the first machine's copy is complete.
  EXPECT_EQ(Stored(0, "BIG.DAT"), job + std::string(100, '*'));
  EXPECT_TRUE(NothingStored(1));
  EXPECT_TRUE(NothingStored(2));
  EXPECT_EQ(status_, kExitMachineFailed);
  EXPECT_EQ(entries_, (std::vector<std::string>{
                          "E: 1 stored E:\\LORQUEN\\BIG.DAT",
                          "F: 2 failed the drive has 100 bytes free; the job needs 1048676",
                          "G: 3 skipped not tried after machine 2 (F:) failed"}));
  // Read without waiting: when Run returns, the workers must already have ended and released their
  // records.
  EXPECT_EQ(RunningStoreWorkers(), 0);
  EXPECT_EQ(Device(1).busy, 0);
}

// The earlier file is longer than the new one, 5000 bytes against 200, so a store that wrote over
// it in place would leave a tail of "x".
TEST_F(UnattendedStoreTest, ExistingFileIsReplacedAndTheDriveFinished) {
  const std::string job = MakeJob(100);
  WriteJob(job);
  MachineFirmware& firmware = AddMachine('e', WithId(1));
  std::ofstream(Machine(0).Drive().rootPath + "/LORQUEN/J") << std::string(5000, 'x');
  Run({u"--auto", u"--filename", u"J"});
  EXPECT_EQ(Stored(0, "J"), job + std::string(100, '*'));
  const auto controls = firmware.Controls();
  // The code has to appear somewhere among the drive's controls; its position is not checked.
  EXPECT_NE(std::find(controls.begin(), controls.end(), 0x2D5004u), controls.end());
}

TEST_F(UnattendedStoreTest, SecondCopyStoresNothing) {
  WriteJob(MakeJob(500));
  MachineFirmware& firmware = AddMachine('e', WithId(1));
  // The mutex is created without being owned, so it is its existence under this name that stops a
  // second copy.
  HANDLE first = CreateMutexW(nullptr, FALSE, kSingleInstanceMutex);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Run({u"--auto", u"--filename", u"J"}), StartOutcome::AnotherCopyRuns);
  EXPECT_EQ(status_, kExitAnotherCopyRuns);
  EXPECT_TRUE(NothingStored(0));
  EXPECT_TRUE(firmware.Commands().empty());  // not even scanned
  // Closing the last handle removes the named mutex, and the same command line then goes through.
  CloseHandle(first);
  EXPECT_EQ(Run({u"--auto", u"--filename", u"J"}), StartOutcome::Stored);
  EXPECT_FALSE(NothingStored(0));
}
