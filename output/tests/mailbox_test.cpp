/*
 * Tests the exchange with a machine through its slots: command numbering, slot positions, the
 * signature check, waiting for a status and ejecting. Some tests drive CVepFile directly, others
 * go through Scan and the device record, with a simulated firmware that logs the commands, data
 * writes and volume controls it receives. The wait rules are checked on a bare DeviceRecord, where
 * no machine changes the status during a wait.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "link/mailbox_layout.h"
#include "link/vep_file.h"
#include "platform/file.h"
#include "platform/sync.h"
#include "platform/volume.h"
#include "support/link_fixture.h"

namespace {
FirmwareConfig WithId(BYTE id) {
  FirmwareConfig config;
  config.machineId = id;
  return config;
}
}  // namespace

using MailboxTest = LinkTest;

TEST_F(MailboxTest, SequenceNumbersWrapFrom100To1AndAnswerAgainRepeatsTheNext) {
  MachineFirmware& firmware = AddMachine('e', WithId(2));
  ASSERT_EQ(Scan(), 1);
  DeviceRecord& device = Device(2);
  const BYTE ready = kCmdAnswerAgain;
  const BYTE end = kCmdEndData;
  // The first command is number 0 and the 101st is number 100, so the next number is 1; 0 is not
  // used again.
  for (int k = 0; k < 101; ++k) ASSERT_TRUE(SendCommand(device, &end, 1));
  ASSERT_TRUE(SendCommand(device, &ready, 1));
  ASSERT_TRUE(SendCommand(device, &end, 1));
  ASSERT_TRUE(SendCommand(device, &ready, 1));

  const auto commands = firmware.Commands();
  ASSERT_EQ(commands.size(), 1u + 104u);  // the probe's identity request first
  EXPECT_EQ(commands[0].code, kCmdIdentify);
  EXPECT_EQ(commands[0].sequence, 0);
  EXPECT_EQ(commands[1].sequence, 0);
  EXPECT_EQ(commands[2].sequence, 1);
  EXPECT_EQ(commands[101].sequence, 100);
  EXPECT_EQ(commands[102].sequence, 1);  // answer again: the number of the next command
  EXPECT_EQ(commands[103].sequence, 1);
  // The end command before this took 1, so the second answer-again shows 2.
  EXPECT_EQ(commands[104].sequence, 2);
}

TEST_F(MailboxTest, SlotsLieWhereTheSignatureSectorSays) {
  FirmwareConfig config = WithId(1);
  // Slot n lies at sector 100 + n * 1, so the data slot, 2, is sector 102.
  config.baseSector = 100;
  config.slotStride = 1;
  MachineFirmware& firmware = AddMachine('e', config);
  CVepFile mailbox;
  ASSERT_TRUE(mailbox.OpenMailbox(u'E'));
  EXPECT_EQ(mailbox.BaseSector(), 100u);
  EXPECT_EQ(mailbox.SlotStride(), 1u);
  EXPECT_TRUE(mailbox.IsLocked());
  const BYTE block[kMailboxBlockBytes] = {};
  ASSERT_TRUE(mailbox.WriteSlot(kDataSlot, block, kMailboxBlockBytes));
  EXPECT_EQ(firmware.DataWrites(), 1u);  // sector 102 is the firmware's data slot
  // A zero count returns before the buffer or the drive is touched, so the null buffer below is
  // allowed.
  EXPECT_TRUE(mailbox.WriteSlot(kDataSlot, block, 0));
  EXPECT_EQ(mailbox.ReadSlot(kStatusSlot, nullptr, 0), 0u);
  EXPECT_TRUE(mailbox.IsIdle());
}

TEST_F(MailboxTest, DriveWithoutSignatureIsNoMachine) {
  // A volume image whose boot sector carries another name.
  WriteText("drives/f/x", "");
  // The f: link is the drive's folder; the f:: file stands for its raw volume, which OpenMailbox
  // reads.
  std::filesystem::create_directory_symlink("../drives/f", PrefixFile("dosdevices/f:"));
  WriteText("dosdevices/f::", std::string(3, '\xEB') + "MSDOS5.0" + std::string(4096, '\0'));
  CVepFile mailbox;
  EXPECT_FALSE(mailbox.OpenMailbox(u'F'));
  CVepFile missing;
  // G: has no device at all, so here the open fails before a signature is read.
  EXPECT_FALSE(missing.OpenMailbox(u'G'));
}

TEST_F(MailboxTest, StatusBlockWithByteZeroClearLeavesTheStatus) {
  FirmwareConfig config = WithId(1);
  config.misbehave.silentFromCommit = 1;
  config.windowBlocks = 1;
  WriteJob(MakeJob(2000));
  AddMachine('e', config);
  ASSERT_EQ(Scan(), 1);
  DeviceRecord& device = Device(1);
  ASSERT_EQ(StartDataJob(device), 0);  // the first window meets a machine gone quiet
  ASSERT_TRUE(Eventually([&] { return device.machineStatus == kStatusRefused; }));
  // The worker keeps the monitor reading; status 2 stays as it was planted.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(device.machineStatus, kStatusRefused);
  // The worker is still waiting for the silent machine, so it takes a cancel to end it.
  device.cancelRequested = 1;
  EXPECT_TRUE(window_->WaitFor(kTransferCancelled));
}

TEST_F(MailboxTest, WaitStatusRules) {
  struct Case {
    const char* name;
    BYTE expected;
    BYTE status;
    bool present;
    bool cancel;
    bool result;
  };
  // Status 4 with 4 expected holds even for an absent machine, so a match counts before presence
  // does. An expected 1 also accepts 5 and 8. Status 10 satisfies even an expected 0, while 2 and
  // an unexpected 4 fail.
  const Case cases[] = {
      {"the status itself", 0, 0, true, false, true},
      {"the status itself, gone", 4, 4, false, false, true},
      {"0 while 1 is shown waits out its tries", 0, 1, true, false, false},
      {"1 accepts 5", 1, 5, true, false, true},
      {"1 accepts 8", 1, 8, true, false, true},
      {"0 does not accept 5", 0, 5, true, false, false},
      {"refused", 1, 2, true, false, false},
      {"busy", 0, 4, true, false, false},
      {"3 keeps waiting", 1, 3, true, false, false},
      {"above 9 ends it", 0, 10, true, false, true},
      {"not present", 1, 3, false, false, false},
      {"cancelled", 1, 3, true, true, false},
  };
  DeviceRecord device;
  // Manual-reset, so a signal left behind by a wait would still show in the check after it.
  device.pollEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.machineStatus = c.status;
    device.present = c.present;
    device.cancelRequested = c.cancel;
    EXPECT_EQ(WaitStatus(device, c.expected, 10, 5), c.result);
    EXPECT_EQ(WaitForSingleObject(device.pollEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  }
  CloseHandle(device.pollEvent);
}

TEST_F(MailboxTest, WaitStatusSeesTheMachineAnswer) {
  AddMachine('e', WithId(4));
  ASSERT_EQ(Scan(), 1);
  DeviceRecord& device = Device(4);
  const BYTE prepare = kCmdPrepareData;
  ASSERT_TRUE(SendCommand(device, &prepare, 1));
  // Plants a status other than idle, so that the wait can succeed only through a fresh reading
  // from the machine.
  device.machineStatus = kStatusReady;
  EXPECT_TRUE(WaitStatus(device, kStatusIdle, 20, 100));
  // 26 and 0 name no record, so both calls fail.
  EXPECT_FALSE(manager_->SendCommand(26, &prepare, 1));
  EXPECT_FALSE(manager_->WaitStatus(0, kStatusIdle, 20, 1));
}

TEST_F(MailboxTest, EjectReleasesTheDriveAndCloseAfterwardsDoesNothing) {
  MachineFirmware& firmware = AddMachine('e', WithId(1));
  auto mailbox = std::make_unique<CVepFile>();
  ASSERT_TRUE(mailbox->OpenMailbox(u'E'));
  mailbox->ReleaseDrive();
  EXPECT_FALSE(mailbox->IsLocked());
  mailbox->RetakeDrive();
  EXPECT_TRUE(mailbox->IsLocked());
  mailbox->FinishWrite();
  ASSERT_TRUE(mailbox->Eject());
  EXPECT_FALSE(mailbox->IsOpen());
  EXPECT_FALSE(Exists("dosdevices/e:"));
  // Eject has already closed the handle, so this finds the null handle and returns.
  mailbox->Close();
  const std::vector<std::uint32_t> expected = {IOCTL_STORAGE_RESET_DEVICE, FSCTL_DISMOUNT_VOLUME,
                                               IOCTL_STORAGE_MEDIA_REMOVAL};
  std::vector<std::uint32_t> seen;
  for (std::uint32_t code : firmware.Controls()) {
    // Lock and unlock requests are dropped, which leaves the reset from FinishWrite and then the
    // two requests of Eject, in order.
    if (code != FSCTL_LOCK_VOLUME && code != FSCTL_UNLOCK_VOLUME) seen.push_back(code);
  }
  EXPECT_EQ(seen, expected);
}
