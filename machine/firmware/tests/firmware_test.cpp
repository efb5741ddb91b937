/*
 * Exercises the firmware through sector reads and writes alone, as a program on the other side of
 * the drive would. A helper puts commands in slot 0, reads the status from slot 1 and writes job
 * data to slot 2; the tests then compare the status codes, the window counter and the jobs the
 * firmware recorded. Misbehaviour is switched on in the configuration before the machine is built.
 * Reading the status can itself move the firmware on, so the number of reads matters in some
 * tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firmware/machine_firmware.h"

namespace {
constexpr std::uint32_t kBase = 40;
constexpr std::uint16_t kStride = 2;

// Slots lie two sectors apart from sector 40: slot 0 is sector 40, slot 1 sector 42 and slot 2
// sector 44, so Slot(1) is byte 21504.
std::uint64_t Slot(std::uint32_t n) {
  return (n * kStride + kBase) * 512ull;
}

// Drives a firmware the way the program's volume requests do.
class Machine {
 public:
  explicit Machine(FirmwareConfig config = Base()) : firmware(Fixed(std::move(config))) {}

  static FirmwareConfig Base() {
    FirmwareConfig config;
    config.machineId = 7;
    config.flag = 1;
    config.kernelVersion = "K2.01";
    config.version = "3.1.4";
    config.windowBlocks = 2;
    config.counter = 0x01FF;
    return config;
  }

  // The code goes into byte 1 with its arguments after it, byte 0 stays zero and the sequence
  // number fills the last byte. The result tells only whether the write was accepted; the answer
  // has to be read from the status.
  bool Command(std::vector<std::uint8_t> bytes, std::uint8_t sequence = 1) {
    Sector block{};
    std::copy(bytes.begin(), bytes.end(), block.begin() + 1);
    block[511] = sequence;
    return firmware.WriteVolume(Slot(0), block);
  }
  bool Data(std::uint8_t fill) {
    Sector block;
    block.fill(fill);
    return firmware.WriteVolume(Slot(2), block);
  }
  Sector Status() {
    Sector block{};
    EXPECT_TRUE(firmware.ReadVolume(Slot(1), block));
    return block;
  }
  // Reads the status again, which counts as one more read for a delayed report.
  std::uint16_t Counter() {
    const Sector s = Status();
    return static_cast<std::uint16_t>(s[3] << 8 | s[4]);
  }
  void StartData() {
    Command({0xF0});
    Command({0xF1});
  }
  // Announces how many blocks the window held and the counter last seen, high byte first:
  // Commit(2, 0x01FF) sends F5 02 01 FF.
  void Commit(std::uint8_t blocks, std::uint16_t counter) {
    Command({0xF5, blocks, static_cast<std::uint8_t>(counter >> 8),
             static_cast<std::uint8_t>(counter & 0xFF)});
  }

  MachineFirmware firmware;

 private:
  // Overrides the place of the slots in whatever configuration a test passes, so that Slot() and
  // the firmware agree.
  static FirmwareConfig Fixed(FirmwareConfig config) {
    config.baseSector = kBase;
    config.slotStride = kStride;
    return config;
  }
};

std::vector<std::uint8_t> Blocks(std::initializer_list<std::uint8_t> fills) {
  std::vector<std::uint8_t> bytes;
  for (std::uint8_t fill : fills) bytes.insert(bytes.end(), 512, fill);
  return bytes;
}
}  // namespace

TEST(FirmwareVolume, BootSectorCarriesSignatureAndSlotPlace) {
  Machine machine;
  Sector boot{};
  ASSERT_TRUE(machine.firmware.ReadVolume(0, boot));
  EXPECT_EQ(std::string(boot.begin() + 3, boot.begin() + 11), "Lorquen ");
  // Both numbers are stored low byte first and match kBase and kStride.
  EXPECT_EQ(boot[62] | boot[63] << 8 | boot[64] << 16 | boot[65] << 24, 40);
  EXPECT_EQ(boot[66] | boot[67] << 8, 2);
}

TEST(FirmwareVolume, RefusesTransfersThatAreNotWholeSectors) {
  Machine machine;
  std::vector<std::uint8_t> half(256);
  EXPECT_FALSE(machine.firmware.ReadVolume(0, half));
  Sector block{};
  // The length is right here but offset 100 is not on a sector boundary.
  EXPECT_FALSE(machine.firmware.ReadVolume(100, block));
  EXPECT_TRUE(machine.firmware.WriteVolume(512 * 9, block));  // an ordinary sector keeps it
}

TEST(FirmwareVolume, RequestsBeyondTheVolumeAreRefused) {
  FirmwareConfig config = Machine::Base();
  // Sixty-four sectors, so the last one that can be used starts at 63 * 512.
  config.volumeBytes = 64 * 512;
  Machine machine(config);
  Sector block{};
  block[0] = 1;
  const struct {
    std::uint64_t offset;
    bool inside;
  } cases[] = {
      {63 * 512, true},
      {64 * 512, false},
      {1ull << 40, false},
      {~0ull - 511, false},  // an end past 2^64 must not wrap round into the volume
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(machine.firmware.WriteVolume(c.offset, block), c.inside);
    Sector read{};
    EXPECT_EQ(machine.firmware.ReadVolume(c.offset, read), c.inside);
    if (c.inside) {
      EXPECT_EQ(read[0], 1);
    }
  }
  // Starts in the last sector and ends one sector past the volume; a transfer has to fit as a
  // whole.
  std::vector<std::uint8_t> across(2 * 512);
  EXPECT_FALSE(machine.firmware.WriteVolume(63 * 512, across));

  // A volume too small for the mailbox still holds its slots.
  config.volumeBytes = 512;
  Machine small(config);
  // The configured size is one sector, yet slot 2 at sector 44 can be read, while the sector after
  // it is refused.
  EXPECT_TRUE(small.firmware.ReadVolume(Slot(2), block));
  EXPECT_FALSE(small.firmware.ReadVolume(Slot(2) + 512, block));
}

TEST(FirmwareIdentity, ReportsIdKernelFlagAndVersion) {
  Machine machine;
  Sector ready = machine.Status();
  EXPECT_EQ(ready[0], 1);
  EXPECT_EQ(ready[1], 1);
  EXPECT_EQ(ready[2], 2);
  EXPECT_EQ(machine.Counter(), 0x01FF);

  machine.Command({0xF3}, 0);
  const Sector identity = machine.Status();
  EXPECT_EQ(identity[1], 9);
  EXPECT_EQ(identity[2], 7);
  EXPECT_EQ(std::string(identity.begin() + 6, identity.begin() + 11), "K2.01");
  EXPECT_EQ(identity[11], 1);
  EXPECT_EQ(std::string(identity.begin() + 12, identity.begin() + 17), "3.1.4");
}

TEST(FirmwareIdentity, NewIdTakenRefusedOrIgnored) {
  // The reported ID is compared only when the status is 9, since a refusal carries none.
  struct Case {
    const char* name;
    bool refuse;
    bool ignore;
    std::uint8_t status;
    std::uint8_t reported;
  };
  for (const Case& c : {Case{"taken", false, false, 9, 12}, Case{"refused", true, false, 2, 0},
                        Case{"ignored", false, true, 9, 7}}) {
    SCOPED_TRACE(c.name);
    FirmwareConfig config = Machine::Base();
    config.misbehave.refuseNewId = c.refuse;
    config.misbehave.ignoreNewId = c.ignore;
    Machine machine(config);
    machine.Command({0xF4, 12}, 0);
    // One read is kept and used for both checks, so they see the same answer.
    const Sector status = machine.Status();
    EXPECT_EQ(status[1], c.status);
    if (c.status == 9) {
      EXPECT_EQ(status[2], c.reported);
    }
  }
}

TEST(FirmwareIdentity, DelayedReportShowsTheOldStatusFirst) {
  FirmwareConfig config = Machine::Base();
  // Two reads still show the ready status and the third shows the identity, so a program must poll
  // and not trust its first read.
  config.misbehave.identityDelayReads = 2;
  Machine machine(config);
  machine.Command({0xF3}, 0);
  EXPECT_EQ(machine.Status()[1], 1);
  EXPECT_EQ(machine.Status()[1], 1);
  EXPECT_EQ(machine.Status()[1], 9);
}

TEST(FirmwareDataJob, WindowsAreAcknowledgedAndTheEndClosesTheLastOne) {
  Machine machine;
  machine.Command({0xF0});
  // The first command alone leaves the status at 0; data is welcome only after the second one
  // gives 1.
  EXPECT_EQ(machine.Status()[1], 0);
  machine.Command({0xF1});
  EXPECT_EQ(machine.Status()[1], 1);
  machine.Data('a');
  machine.Data('b');
  machine.Commit(2, 0x01FF);
  EXPECT_EQ(machine.Status()[1], 1);
  // From 0x01FF the step to 0x0200 carries into the high byte, which a mistake in the byte order
  // or the carry would show.
  EXPECT_EQ(machine.Counter(), 0x0200);
  // One block in a window of two, with no commit: the end command has to keep it.
  machine.Data('c');
  machine.Command({0xF6});
  const auto jobs = machine.firmware.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].end, JobEnd::Complete);
  EXPECT_EQ(jobs[0].bytes, Blocks({'a', 'b', 'c'}));
}

TEST(FirmwareDataJob, ResendDiscardsTheWindow) {
  struct Case {
    const char* name;
    bool planned;           // the machine asks for it
    std::uint16_t counter;  // what the program says it last saw
    std::uint8_t blocks;
  };
  for (const Case& c : {Case{"planned", true, 0x01FF, 2}, Case{"wrong counter", false, 5, 2},
                        Case{"wrong count", false, 0x01FF, 3}}) {
    SCOPED_TRACE(c.name);
    FirmwareConfig config = Machine::Base();
    // Commits are counted from 1, so this hits the first one and lets the repeat through.
    if (c.planned) config.misbehave.resendCommits = {1};
    Machine machine(config);
    machine.StartData();
    machine.Data('a');
    machine.Data('b');
    machine.Commit(c.blocks, c.counter);
    const Sector status = machine.Status();
    EXPECT_EQ(status[1], 8);
    // The counter has not moved, so the window is sent again under the same number.
    EXPECT_EQ(machine.Counter(), 0x01FF);
    machine.Data('a');
    machine.Data('b');
    machine.Commit(2, 0x01FF);
    EXPECT_EQ(machine.Status()[1], 1);
    machine.Command({0xF6});
    // Two blocks and not four: the first copy of the window was dropped.
    EXPECT_EQ(machine.firmware.Jobs().back().bytes, Blocks({'a', 'b'}));
  }
}

TEST(FirmwareDataJob, StrayAnswerUntilAskedAgain) {
  FirmwareConfig config = Machine::Base();
  config.misbehave.strayAnswers = true;
  Machine machine(config);
  machine.StartData();
  machine.Data('a');
  machine.Data('b');
  machine.Commit(2, 0x01FF);
  EXPECT_EQ(machine.Status()[1], 0x0A);
  // This command asks for the answer again; the commit had been taken all the same, as the counter
  // one higher shows.
  machine.Command({0xFE});
  EXPECT_EQ(machine.Status()[1], 1);
  EXPECT_EQ(machine.Counter(), 0x0200);
}

TEST(FirmwareDataJob, SilenceShowsNothingToReport) {
  FirmwareConfig config = Machine::Base();
  config.misbehave.silentFromCommit = 1;
  Machine machine(config);
  machine.StartData();
  machine.Data('a');
  machine.Data('b');
  machine.Commit(2, 0x01FF);
  EXPECT_EQ(machine.Status()[0], 0);
  // Asking again does not break the silence; the abort below does, and it also closes the job.
  machine.Command({0xFE});
  EXPECT_EQ(machine.Status()[0], 0);
  machine.Command({0xF7});
  EXPECT_EQ(machine.Status()[0], 1);
  EXPECT_EQ(machine.firmware.Jobs().back().end, JobEnd::Aborted);
}

TEST(FirmwareDataJob, StopsTakingDataWithStatusZero) {
  FirmwareConfig config = Machine::Base();
  // The limit falls inside the second window, so the firmware stops without waiting for a commit.
  config.misbehave.stopAfterBlocks = 3;
  Machine machine(config);
  machine.StartData();
  machine.Data('a');
  machine.Data('b');
  machine.Commit(2, 0x01FF);
  machine.Data('c');
  EXPECT_EQ(machine.Status()[1], 0);
  machine.Data('d');
  // The fourth block was not kept, and the end command does not turn the stopped job into a
  // complete one.
  machine.Command({0xF6});
  EXPECT_EQ(machine.firmware.Jobs().back().end, JobEnd::Stopped);
  EXPECT_EQ(machine.firmware.Jobs().back().bytes, Blocks({'a', 'b', 'c'}));
}

TEST(FirmwareDataJob, RefusedJobsAnswerBusy) {
  FirmwareConfig config = Machine::Base();
  config.misbehave.refuseJobs = true;
  Machine machine(config);
  // All three ways to start a job are refused, and none leaves a record behind.
  for (std::uint8_t code : {std::uint8_t{0xF0}, std::uint8_t{0xF1}, std::uint8_t{0xF2}}) {
    machine.Command({code});
    EXPECT_EQ(machine.Status()[1], 4);
  }
  EXPECT_TRUE(machine.firmware.Jobs().empty());
}

TEST(FirmwareDataJob, VanishingFailsEveryLaterRequest) {
  FirmwareConfig config = Machine::Base();
  config.misbehave.vanishAfterBlocks = 1;
  Machine machine(config);
  bool told = false;
  machine.firmware.SetVanishHandler([&] { told = true; });
  machine.StartData();
  // The block that sets off the vanishing is itself still accepted, and the handler has run by the
  // time the write returns. From then on writes, reads and control requests all fail.
  EXPECT_TRUE(machine.Data('a'));
  EXPECT_TRUE(told);
  EXPECT_FALSE(machine.Data('b'));
  Sector block{};
  EXPECT_FALSE(machine.firmware.ReadVolume(Slot(1), block));
  EXPECT_FALSE(machine.firmware.ControlVolume(0x90018));
}

TEST(FirmwareBorderJob, KeepsTheTextUpToItsFirstZero) {
  Machine machine;
  machine.Command({0xF2});
  EXPECT_EQ(machine.Status()[1], 1);
  Sector block{};
  const std::string text = "IN;PU0,0;PD100,0;";
  std::copy(text.begin(), text.end(), block.begin());
  machine.firmware.WriteVolume(Slot(2), block);
  machine.Command({0xF6});
  const ReceivedJob job = machine.firmware.Jobs().back();
  EXPECT_EQ(job.kind, ReceivedKind::Border);
  // The record holds the whole 512-byte block; the text is its first 17 bytes.
  EXPECT_EQ(job.bytes.size(), 512u);
  EXPECT_EQ(std::string(job.bytes.begin(), job.bytes.begin() + 17), text);
}

TEST(FirmwareCommands, KeepsCodesAndSequenceNumbers) {
  Machine machine;
  machine.Command({0xF3}, 0);
  machine.Command({0xF0}, 1);
  machine.Command({0xFE}, 2);
  const auto commands = machine.firmware.Commands();
  // Commands are recorded in the order they came, whether or not they belong to a job.
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].code, 0xF3);
  EXPECT_EQ(commands[0].sequence, 0);
  EXPECT_EQ(commands[2].code, 0xFE);
  EXPECT_EQ(commands[2].sequence, 2);
}
