#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "output_app.h"
#include "platform/file.h"
#include "platform/sync.h"
#include "support/link_fixture.h"

namespace {
FirmwareConfig WithId(BYTE id) {
  FirmwareConfig config;
  config.machineId = id;
  return config;
}

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

class UnattendedStoreTest : public LinkTest {
 protected:
  StartOutcome Run(const std::vector<std::u16string>& elements) {
    COutputApp app(*manager_, slots_);
    return app.InitInstance(elements);
  }
  std::string Stored(std::size_t machine, const std::string& name) {
    return ReadHost(Machine(machine).Drive().rootPath + "/LORQUEN/" + name);
  }
  bool NothingStored(std::size_t machine) {
    return std::filesystem::is_empty(Machine(machine).Drive().rootPath + "/LORQUEN");
  }
};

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
  }
}

TEST_F(UnattendedStoreTest, OtherCommandLinesStoreNothing) {
  WriteJob(MakeJob(500));
  struct Case {
    const char* name;
    std::vector<std::u16string> elements;
    StartOutcome outcome;
  };
  const Case cases[] = {
      {"no name", {u"--auto", u"--filename"}, StartOutcome::NothingToDo},
      {"--auto alone", {u"output.exe", u"--auto"}, StartOutcome::NothingToDo},
      {"no --auto", {u"--filename", u"JOB.TXT"}, StartOutcome::NothingToDo},
      {"other", {u"--Auto", u"--filename", u"JOB.TXT"}, StartOutcome::NothingToDo},
      {"interactive", {u"output.exe"}, StartOutcome::Interactive},
      {"empty", {}, StartOutcome::Interactive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMachines();
    AddMachine('e', WithId(1));
    EXPECT_EQ(Run(c.elements), c.outcome);
    EXPECT_TRUE(NothingStored(0));
  }
}

TEST_F(UnattendedStoreTest, NameMustBeAPlainFileName) {
  WriteJob(MakeJob(500));
  for (const char16_t* name : {u"..\\..\\x", u"a/b", u"c:x", u".", u"..", u"a\x01", u""}) {
    ResetMachines();
    AddMachine('e', WithId(1));
    EXPECT_EQ(Run({u"--auto", u"--filename", name}), StartOutcome::RefusedName);
    EXPECT_TRUE(NothingStored(0));
    const auto drives = std::filesystem::directory_iterator(PrefixFile("drives"));
    EXPECT_EQ(std::distance(begin(drives), end(drives)), 1);  // nothing beside the drive
  }
}

TEST_F(UnattendedStoreTest, JobOf69BytesIsNotStoredOneOf70Is) {
  for (std::size_t size : {69u, 70u}) {
    SCOPED_TRACE(size);
    WriteJob(MakeJob(size));
    ResetMachines();
    AddMachine('e', WithId(1));
    Run({u"--auto", u"--filename", u"J"});
    if (size == 69) {
      EXPECT_TRUE(NothingStored(0));
    } else {
      EXPECT_EQ(Stored(0, "J").size(), 170u);
    }
  }
}

TEST_F(UnattendedStoreTest, FreeSpaceEqualToTheJobIsEnough) {
  const std::string job = MakeJob(4000);
  WriteJob(job);
  for (std::uint64_t free : {4000u, 3999u}) {
    SCOPED_TRACE(free);
    ResetMachines();
    AddMachine('e', WithId(1), DriveOptions{true, free});
    Run({u"--auto", u"--filename", u"J"});
    EXPECT_EQ(!NothingStored(0), free == 4000u);
  }
}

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
  EXPECT_EQ(RunningStoreWorkers(), 0);
  EXPECT_EQ(Device(1).busy, 0);
}

TEST_F(UnattendedStoreTest, ExistingFileIsReplacedAndTheDriveFinished) {
  const std::string job = MakeJob(100);
  WriteJob(job);
  MachineFirmware& firmware = AddMachine('e', WithId(1));
  std::ofstream(Machine(0).Drive().rootPath + "/LORQUEN/J") << std::string(5000, 'x');
  Run({u"--auto", u"--filename", u"J"});
  EXPECT_EQ(Stored(0, "J"), job + std::string(100, '*'));
  const auto controls = firmware.Controls();
  EXPECT_NE(std::find(controls.begin(), controls.end(), 0x2D5004u), controls.end());
}

TEST_F(UnattendedStoreTest, SecondCopyStoresNothing) {
  WriteJob(MakeJob(500));
  MachineFirmware& firmware = AddMachine('e', WithId(1));
  HANDLE first = CreateMutexW(nullptr, FALSE, kSingleInstanceMutex);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Run({u"--auto", u"--filename", u"J"}), StartOutcome::AnotherCopyRuns);
  EXPECT_TRUE(NothingStored(0));
  EXPECT_TRUE(firmware.Commands().empty());  // not even scanned
  CloseHandle(first);
  EXPECT_EQ(Run({u"--auto", u"--filename", u"J"}), StartOutcome::Stored);
  EXPECT_FALSE(NothingStored(0));
}
