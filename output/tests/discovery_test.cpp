/*
 * Tests how the manager finds machines on drives, gives them IDs and keeps its device, free and
 * chosen lists. The tests plant simulated machines with AddMachine, run Scan directly or a
 * drive-change or eject worker on its own thread, and check the records that Device returns. A
 * Responder answers the message boxes, so a test can tell whether a question was asked as well as
 * what followed from the answer. Worker results are awaited through the window's DevicesChanged
 * count before the records are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/drive_workers.h"
#include "link/transfer_workers.h"
#include "link/vep_file.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "support/link_fixture.h"

namespace {
FirmwareConfig WithId(BYTE id) {
  FirmwareConfig config;
  config.machineId = id;
  return config;
}

// Answers every box with `answer` and keeps the texts.
struct Responder {
  explicit Responder(int answer) {
    // The callback holds this, so the Responder must stay alive and in place while boxes may
    // appear.
    LqSetMessageBoxResponder([this, answer](const LqMessageBox& box) {
      texts.push_back(LqToUtf8(box.text));
      return answer;
    });
  }
  std::vector<std::string> texts;
};

std::u16string Text(const WCHAR* text) {
  return std::u16string(text);
}
}  // namespace

using DiscoveryTest = LinkTest;

TEST_F(DiscoveryTest, OnlyRemovableDrivesAndNeverTheFirst) {
  AddMachine('a', WithId(1));  // the first drive of the list
  AddMachine('d', WithId(2), DriveOptions{false, {}});
  AddMachine('e', WithId(3));
  // Only E: counts, and its record is picked by the machine's ID, 3, not by its drive.
  EXPECT_EQ(Scan(), 1);
  EXPECT_EQ(manager_->FirstDevice(), &Device(3));
  EXPECT_EQ(manager_->NextDevice(&Device(3)), nullptr);
  EXPECT_EQ(manager_->currentDevice, &Device(3));
  EXPECT_FALSE(Device(1).listed);
  EXPECT_FALSE(Device(2).listed);
}

TEST_F(DiscoveryTest, IdentityFillsTheRecord) {
  FirmwareConfig config = WithId(7);
  config.flag = 1;
  config.kernelVersion = "K1.20";
  config.version = "2.9.\xE9";  // a byte above 0x7F is widened with its sign
  config.windowBlocks = 16;
  config.counter = 0x1234;
  config.misbehave.identityDelayReads = 1;  // the probe sees the ready status first
  AddMachine('e', config);
  ASSERT_EQ(Scan(), 1);
  DeviceRecord& device = Device(7);
  EXPECT_EQ(device.driveLetter, u'E');
  // The ID is padded to three digits and followed by a space.
  EXPECT_EQ(Text(device.idText), u"007 ");
  EXPECT_EQ(Text(device.kernelVersion), u"K1.20");
  // 0xE9 as a signed char is -23, which widens to 0xFFE9; index 4 follows the four characters of
  // "2.9.".
  EXPECT_EQ(device.version[4], static_cast<WCHAR>(0xFFE9));
  EXPECT_EQ(device.flag, 1);
  EXPECT_EQ(device.windowBlocks, 16);
  EXPECT_EQ(device.machineCounter, 0x1234);
  EXPECT_TRUE(device.present);
  EXPECT_EQ(device.commandSeq, 0u);
  EXPECT_EQ(device.selectedFile, -1);
  // Record 7 has left the free list, whose head is still 1.
  EXPECT_EQ(manager_->FreeId(), 1);
}

TEST_F(DiscoveryTest, SameIdTwiceAsksAndReassignsTheFirstFreeId) {
  AddMachine('e', WithId(3));
  MachineFirmware& second = AddMachine('f', WithId(3));
  Responder yes(IDYES);
  EXPECT_EQ(Scan(), 2);
  // One box asks and the next announces the reassignment, both with the old ID.
  ASSERT_EQ(yes.texts.size(), 2u);
  EXPECT_EQ(yes.texts[0], "Device 3 conflicted, reassign?");
  EXPECT_EQ(yes.texts[1], "Reassign the device ID: 3");
  EXPECT_EQ(Device(3).driveLetter, u'E');
  // The machine on E: keeps 3, and the one on F: gets 1, the first free ID.
  EXPECT_EQ(Device(1).driveLetter, u'F');
  EXPECT_TRUE(Device(1).listed);
  EXPECT_EQ(second.MachineId(), 1);
  // The new ID goes to the machine as the argument of command 0xF4, with sequence 0.
  EXPECT_EQ(second.Commands().back().code, 0xF4);
  EXPECT_EQ(second.Commands().back().arguments[0], 1);
  EXPECT_EQ(second.Commands().back().sequence, 0);
}

TEST_F(DiscoveryTest, DeclinedConflictLeavesTheSecondMachineOut) {
  AddMachine('e', WithId(3));
  AddMachine('f', WithId(3));
  Responder no(IDNO);
  EXPECT_EQ(Scan(), 1);
  EXPECT_EQ(no.texts.size(), 1u);
  EXPECT_EQ(Device(3).driveLetter, u'E');
  EXPECT_FALSE(Device(1).listed);
}

TEST_F(DiscoveryTest, MachineKeepingATakenIdIsNotTakenForTheOther) {
  AddMachine('e', WithId(3));
  FirmwareConfig stubborn = WithId(3);
  stubborn.misbehave.ignoreNewId = true;
  AddMachine('f', stubborn);
  Responder yes(IDYES);
  // The user agreed, but the machine still answers with 3. Accepting it would put two machines on
  // one record.
  EXPECT_EQ(Scan(), 1);
  EXPECT_EQ(Device(3).driveLetter, u'E');
  EXPECT_FALSE(Device(1).listed);
}

TEST_F(DiscoveryTest, UnnumberedMachineGetsAFreeIdWithoutQuestion) {
  struct Case {
    const char* name;
    FirmwareConfig config;
    int found;
  };
  FirmwareConfig zero = WithId(0);
  // IDs run from 1 to 25, so 0 and 26 both count as no ID.
  FirmwareConfig above = WithId(26);
  FirmwareConfig refusing = WithId(0);
  refusing.misbehave.refuseNewId = true;
  for (const Case& c :
       {Case{"ID 0", zero, 1}, Case{"ID 26", above, 1}, Case{"refuses", refusing, 0}}) {
    SCOPED_TRACE(c.name);
    ResetMachines();
    MachineFirmware& firmware = AddMachine('e', c.config);
    // Would decline a reassignment, so a machine that is found shows that no question was
    // involved.
    Responder none(IDNO);
    EXPECT_EQ(Scan(), c.found);
    EXPECT_TRUE(none.texts.empty());
    if (c.found != 0) {
      EXPECT_EQ(firmware.MachineId(), 1);
      EXPECT_TRUE(Device(1).listed);
    }
  }
}

TEST_F(DiscoveryTest, BusyMachineReappearsOnAnotherLetterInItsRecord) {
  AddMachine('e', WithId(5));
  ASSERT_EQ(Scan(), 1);
  DeviceRecord& device = Device(5);
  device.busy = 1;
  manager_->DropMachineOnDrive(u'E');
  EXPECT_FALSE(device.present);
  EXPECT_TRUE(device.listed);  // a busy machine stays in the list

  Machine(0).Unplug();
  AddMachine('g', WithId(5));
  Responder none(IDNO);
  // The probe meets ID 5 on a record that is listed but not present, so the machine is taken back
  // without a question about a conflict.
  EXPECT_EQ(manager_->ProbeDrive(u'G'), 5);
  EXPECT_TRUE(none.texts.empty());
  EXPECT_TRUE(manager_->AddDevice(5));
  EXPECT_EQ(device.driveLetter, u'G');
  EXPECT_TRUE(device.present);
  EXPECT_EQ(manager_->FirstDevice(), &device);
  // AddDevice must not list the record a second time.
  EXPECT_EQ(manager_->NextDevice(&device), nullptr);
  device.busy = 0;
}

TEST_F(DiscoveryTest, RemovedRecordGoesToTheEndOfTheFreeList) {
  AddMachine('e', WithId(1));
  AddMachine('f', WithId(2));
  ASSERT_EQ(Scan(), 2);
  EXPECT_EQ(manager_->FreeId(), 3);
  manager_->DropMachine(&Device(1));
  EXPECT_FALSE(Device(1).listed);
  EXPECT_EQ(manager_->FirstDevice(), &Device(2));
  EXPECT_EQ(manager_->FreeId(), 3);  // record 1 waits behind 3 .. 25
  // Takes records 3 to 25 out of the free list, which leaves only record 1 to be found.
  for (BYTE id = 3; id <= 25; ++id) Device(id).listLink.Unlink();
  EXPECT_EQ(manager_->FreeId(), 1);
}

TEST_F(DiscoveryTest, ChosenListKeepsItsOrder) {
  AddMachine('e', WithId(1));
  AddMachine('f', WithId(2));
  ASSERT_EQ(Scan(), 2);
  manager_->Choose(&Device(2));
  manager_->Choose(&Device(1));
  std::vector<BYTE> order;
  // The callback captures nothing, so it reaches the local vector through this static pointer.
  static std::vector<BYTE>* seen;
  seen = &order;
  manager_->ForEachChosen(nullptr,
                          [](HWND, DeviceRecord* record) { seen->push_back(record->deviceId); });
  EXPECT_EQ(order, (std::vector<BYTE>{2, 1}));
  manager_->Unchoose(&Device(2));
  EXPECT_EQ(manager_->FirstChosen(), &Device(1));
  EXPECT_EQ(manager_->NextChosen(&Device(1)), nullptr);
  EXPECT_EQ(manager_->FindByDrive(u'F'), &Device(2));
  EXPECT_EQ(manager_->FindByDrive(u'G'), nullptr);
  // Only the low byte of the ID counts: 0x101 becomes 1. 26 lies past the last record.
  EXPECT_EQ(manager_->DeviceById(0x101), &Device(1));
  EXPECT_EQ(manager_->DeviceById(26), nullptr);
}

TEST_F(DiscoveryTest, DriveChangesFollowArrivalAndRemoval) {
  ASSERT_EQ(Scan(), 0);
  AddMachine('f', WithId(9));
  // Bit 0 of the mask is A:, so bit 5 is F:. The worker runs on its own thread, hence the wait for
  // its report before the record is read.
  ASSERT_TRUE(
      StartWorker(*manager_, DriveChangeWorker,
                  new DriveChange{manager_.get(), DBT_DEVICEARRIVAL, 1u << 5, window_->Handle()}));
  ASSERT_TRUE(Eventually([&] { return window_->DevicesChanged() == 1; }));
  EXPECT_TRUE(Device(9).present);
  EXPECT_EQ(Device(9).driveLetter, u'F');

  ASSERT_TRUE(StartWorker(
      *manager_, DriveChangeWorker,
      new DriveChange{manager_.get(), DBT_DEVICEREMOVECOMPLETE, 1u << 5, window_->Handle()}));
  ASSERT_TRUE(Eventually([&] { return window_->DevicesChanged() == 2; }));
  EXPECT_FALSE(Device(9).listed);
  EXPECT_EQ(manager_->FirstDevice(), nullptr);
}

TEST_F(DiscoveryTest, MachineSeenAgainOnItsOwnDriveIsNoConflict) {
  AddMachine('e', WithId(6));
  ASSERT_EQ(Scan(), 1);
  // IDYES would allow a reassignment, so the empty list of texts proves that none was offered.
  Responder none(IDYES);
  ASSERT_TRUE(
      StartWorker(*manager_, DriveChangeWorker,
                  new DriveChange{manager_.get(), DBT_DEVICEARRIVAL, 1u << 4, window_->Handle()}));
  ASSERT_TRUE(Eventually([&] { return window_->DevicesChanged() == 1; }));
  EXPECT_TRUE(none.texts.empty());
  EXPECT_EQ(manager_->FirstDevice(), &Device(6));
  EXPECT_EQ(manager_->NextDevice(&Device(6)), nullptr);
  EXPECT_TRUE(Device(6).present);
}

TEST_F(DiscoveryTest, EjectThenEjectWorkerTakesTheMachineOut) {
  AddMachine('e', WithId(2));
  ASSERT_EQ(Scan(), 1);
  // Eject removes the drive name and closes the volume but does not touch the record; the test
  // checks that after the worker's report.
  ASSERT_TRUE(Device(2).mailbox.load()->Eject());
  ASSERT_TRUE(StartWorker(*manager_, EjectWorker,
                          new EjectRequest{manager_.get(), window_->Handle(), u'E'}));
  ASSERT_TRUE(Eventually([&] { return window_->DevicesChanged() == 1; }));
  EXPECT_FALSE(Device(2).listed);
  EXPECT_FALSE(Exists("dosdevices/e:"));
}

TEST_F(DiscoveryTest, AMachineThatGivesNoIdIsNamedWithWhy) {
  FirmwareConfig mute = WithId(4);
  mute.misbehave.identityDelayReads = 1000;  // never within the probe's reads
  FirmwareConfig refusing = WithId(0);
  refusing.misbehave.refuseNewId = true;
  FirmwareConfig stubborn = WithId(3);
  stubborn.misbehave.ignoreNewId = true;
  struct Case {
    const char* name;
    FirmwareConfig config;
    int answer;
    const char* reason;
  };
  for (const Case& c :
       {Case{"silent", mute, IDYES, "it did not answer when asked which machine it is"},
        Case{"refuses its ID", refusing, IDYES, "it did not take its new ID"},
        Case{"keeps a taken ID", stubborn, IDYES, "it did not take its new ID"},
        Case{"conflict declined", WithId(3), IDNO,
             "its machine ID is another machine's, and it was not given a new one"}}) {
    SCOPED_TRACE(c.name);
    ResetMachines();
    // The machine on E: holds ID 3, which makes the F: machines with the same ID conflict.
    AddMachine('e', WithId(3));
    AddMachine('f', c.config);
    Responder answer(c.answer);
    EXPECT_EQ(Scan(), 1);
    // The machine is left out of the count, but its drive and the reason are kept.
    ASSERT_EQ(manager_->UnidentifiedDrives().size(), 1u);
    EXPECT_EQ(manager_->UnidentifiedDrives()[0].driveLetter, u'F');
    EXPECT_EQ(LqToUtf8(manager_->UnidentifiedDrives()[0].reason), c.reason);
  }
  // A removable drive without a machine's mailbox is no machine at all.
  ResetMachines();
  AddMachine('e', WithId(3)).Vanish();
  EXPECT_EQ(Scan(), 0);
  EXPECT_TRUE(manager_->UnidentifiedDrives().empty());
}
