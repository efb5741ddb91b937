/*
 * Sends data, border and file-store jobs to a simulated machine on drive E: and compares what
 * arrives with what was written. Job data is written before Scan, because the device record takes
 * the job's size and position at the scan. A data or border job then needs a completed handshake
 * before its worker starts. The worker reports to the window while the case goes on, so a case
 * waits for a report, or for busy to drop to 0, before it looks at the results. Parsing of the
 * position command is checked apart, on plain bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "command/scramble.h"
#include "link/job_intake.h"
#include "link/job_start.h"
#include "link/transfer_workers.h"
#include "platform/fault.h"
#include "platform/msgbox.h"
#include "support/link_fixture.h"

namespace {
// The argument is how many 512-byte blocks the machine takes before it expects a commit. With a
// window of one block, three commits carry the counters 0xFFFE, 0xFFFF and 0x0000, so a short job
// is enough to cross the wrap.
FirmwareConfig Window(BYTE blocks) {
  FirmwareConfig config;
  config.machineId = 1;
  config.windowBlocks = blocks;
  config.counter = 0xFFFE;  // the counter wraps during the job
  return config;
}

// Builds the bytes the machine should end up with: 1000 bytes give 1000 / 512 + 1 = 2 blocks, the
// last 24 bytes being "*". A size that divides evenly still gains a block, so 1536 bytes give four
// blocks and the fourth is padding alone.
std::vector<std::uint8_t> Padded(const std::string& job) {
  std::vector<std::uint8_t> bytes(job.begin(), job.end());
  const std::size_t blocks = job.size() / 512 + 1;
  bytes.resize(blocks * 512, '*');
  return bytes;
}

// Keeps arrival order and repeats, so a case can compare the whole sequence or read the last code
// with back(), which needs at least one command.
std::vector<BYTE> CommandCodes(const MachineFirmware& firmware) {
  std::vector<BYTE> codes;
  for (const FirmwareCommand& command : firmware.Commands()) codes.push_back(command.code);
  return codes;
}

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string, so
// a match with non-empty text also shows that the file exists.
std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

using TransferTest = LinkTest;

// The job fills 2 blocks of a 4-block window, so no window is ever full: the command list has no
// 0xF5 and the window gets no progress report between start and end.
TEST_F(TransferTest, JobShorterThanAWindowEndsWithoutCommit) {
  const std::string job = MakeJob(1000);
  WriteJob(job);
  MachineFirmware& firmware = AddMachine('e', Window(4));
  ASSERT_EQ(Scan(), 1);
  DeviceRecord& device = Device(1);
  EXPECT_EQ(device.jobDataSize, 1000u);
  ASSERT_EQ(StartDataJob(device), kHandshakeDone);
  ASSERT_TRUE(window_->WaitFor(kTransferDataSent));
  // The final report can arrive before the worker has released the record, so the idle state is
  // waited for and not read at once.
  ASSERT_TRUE(Eventually([&] { return device.busy == 0 && device.linkState == kLinkIdle; }));
  EXPECT_EQ(window_->Codes(), (std::vector<WPARAM>{kTransferStarted, kTransferDataSent}));
  EXPECT_EQ(CommandCodes(firmware), (std::vector<BYTE>{0xF3, 0xF0, 0xF1, 0xF6}));
  const ReceivedJob received = firmware.Jobs().back();
  EXPECT_EQ(received.end, JobEnd::Complete);
  EXPECT_EQ(received.bytes, Padded(job));  // the second block ends with 24 "*"
  ASSERT_FALSE(received.decoded.empty());  // what the machine reads of it
  EXPECT_NE(received.decoded[0].find("POS"), std::string::npos);
}

// 1500 bytes make 3 blocks, and with a window of one block each is followed by its own 0xF5
// commit, the last one included.
TEST_F(TransferTest, WindowOfOneCommitsEveryBlock) {
  const std::string job = MakeJob(1500);
  WriteJob(job);
  MachineFirmware& firmware = AddMachine('e', Window(1));
  ASSERT_EQ(Scan(), 1);
  DeviceRecord& device = Device(1);
  ASSERT_EQ(StartDataJob(device), kHandshakeDone);
  ASSERT_TRUE(window_->WaitFor(kTransferDataSent));
  std::vector<std::uint16_t> counters;
  for (const FirmwareCommand& command : firmware.Commands()) {
    if (command.code != 0xF5) continue;
    EXPECT_EQ(command.arguments[0], 1);
    // The counter travels high byte first, so arguments 0xFF and 0xFE give 0xFFFE. The cast brings
    // the promoted int back to 16 bits for the comparison.
    counters.push_back(
        static_cast<std::uint16_t>(command.arguments[1] << 8 | command.arguments[2]));
  }
  EXPECT_EQ(counters, (std::vector<std::uint16_t>{0xFFFE, 0xFFFF, 0x0000}));
  EXPECT_EQ(firmware.Jobs().back().bytes, Padded(job));
  // Progress counts whole blocks, padding included, which is why the last value is 1536 for a job
  // of 1500 bytes.
  std::vector<DWORD> progress;
  for (const Report& report : window_->Reports()) {
    if (report.code == kTransferWindowSent) progress.push_back(report.bytesDone);
  }
  EXPECT_EQ(progress, (std::vector<DWORD>{512, 1024, 1536}));
}

// 5000 bytes make 10 blocks, sent in windows of 4, 4 and 2. A repeated window is committed again
// and that commit has a number too, so asking again at commits 1 and 2 repeats the first window
// twice: 2 * 4 = 8 writes on top of the 10.
TEST_F(TransferTest, ResendAfterACommitRepeatsTheSameBytes) {
  const std::string job = MakeJob(5000, 7);
  WriteJob(job);
  FirmwareConfig config = Window(4);
  config.misbehave.resendCommits = {1, 2};
  MachineFirmware& firmware = AddMachine('e', config);
  ASSERT_EQ(Scan(), 1);
  ASSERT_EQ(StartDataJob(Device(1)), kHandshakeDone);
  ASSERT_TRUE(window_->WaitFor(kTransferDataSent));
  EXPECT_EQ(firmware.Jobs().back().bytes, Padded(job));
  EXPECT_EQ(firmware.DataWrites(), 10u + 8u);  // the first window went three times
}

// A window can hold more bytes than were read from the file. In the first case 4 blocks are 2048
// bytes but the file gave 1948, and in the second it gave 1536 with a fourth block of padding.
// Stepping back by the window's full size would therefore miss the place where the window began.
TEST_F(TransferTest, ResendOfTheLastWindowGoesBackOnlyAsFarAsTheFileMoved) {
  struct Case {
    const char* name;
    std::size_t size;
  };
  // The last window ends with a short block, or with the block of padding alone.
  for (const Case& c : {Case{"short block", 4 * 512 - 100}, Case{"padding block", 3 * 512},
                        Case{"second window", 7 * 512 + 1}}) {
    SCOPED_TRACE(c.name);
    // The report window keeps what it received, so without a fresh one a wait in a later case
    // could be met by a report of the case before.
    ResetMachines();
    const std::string job = MakeJob(c.size, 3);
    WriteJob(job);
    FirmwareConfig config = Window(4);
    config.misbehave.resendCommits = {1, 2};
    MachineFirmware& firmware = AddMachine('e', config);
    ASSERT_EQ(Scan(), 1);
    ASSERT_EQ(StartDataJob(Device(1)), kHandshakeDone);
    // This waits on the machine's own view of the job, since the bytes are complete once its end
    // is no longer Open.
    ASSERT_TRUE(Eventually(
        [&] { return !firmware.Jobs().empty() && firmware.Jobs().back().end != JobEnd::Open; }));
    EXPECT_EQ(firmware.Jobs().back().bytes, Padded(job));
    ASSERT_TRUE(Eventually([&] { return Device(1).busy == 0; }));
  }
}

// The machine slips in an answer that does not belong to the command. The sender has to ask again
// with 0xFE and still deliver the 5 blocks unchanged; how often it asks is left open.
TEST_F(TransferTest, StrayAnswerIsAskedAgain) {
  const std::string job = MakeJob(2048);
  WriteJob(job);
  FirmwareConfig config = Window(2);
  config.misbehave.strayAnswers = true;
  MachineFirmware& firmware = AddMachine('e', config);
  ASSERT_EQ(Scan(), 1);
  ASSERT_EQ(StartDataJob(Device(1)), kHandshakeDone);
  ASSERT_TRUE(window_->WaitFor(kTransferDataSent));
  const std::vector<BYTE> codes = CommandCodes(firmware);
  EXPECT_NE(std::find(codes.begin(), codes.end(), 0xFE), codes.end());
  EXPECT_EQ(firmware.Jobs().back().bytes, Padded(job));
}

// The job would take 21 blocks, but the machine stops it after 3, in the middle of the second
// window. The sender still closes with 0xF6 and reports the data as sent, so only the machine's
// record shows Stopped. The write count is held below 20 and not to an exact number, as the sender
// learns of the stop with some delay.
TEST_F(TransferTest, StatusZeroEndsTheJobAsComplete) {
  WriteJob(MakeJob(20 * 512));
  FirmwareConfig config = Window(2);
  config.misbehave.stopAfterBlocks = 3;
  MachineFirmware& firmware = AddMachine('e', config);
  ASSERT_EQ(Scan(), 1);
  ASSERT_EQ(StartDataJob(Device(1)), kHandshakeDone);
  ASSERT_TRUE(window_->WaitFor(kTransferDataSent));
  EXPECT_EQ(CommandCodes(firmware).back(), 0xF6);
  EXPECT_EQ(firmware.Jobs().back().end, JobEnd::Stopped);
  EXPECT_LT(firmware.DataWrites(), 20u);
}

// The machine stops answering at the second commit, so the job cannot end by itself.
TEST_F(TransferTest, CancelAbortsAJobTheMachineNoLongerAnswers) {
  WriteJob(MakeJob(8 * 512));
  FirmwareConfig config = Window(2);
  config.misbehave.silentFromCommit = 2;
  MachineFirmware& firmware = AddMachine('e', config);
  ASSERT_EQ(Scan(), 1);
  DeviceRecord& device = Device(1);
  ASSERT_EQ(StartDataJob(device), kHandshakeDone);
  // Four writes are two full windows of 2 blocks. Cancelling from here on meets a sender whose
  // next commit gets no answer.
  ASSERT_TRUE(Eventually([&] { return firmware.DataWrites() >= 4; }));
  device.cancelRequested = 1;
  ASSERT_TRUE(window_->WaitFor(kTransferCancelled));
  // The worker clears the cancel request itself; left set, it would cancel the next job on this
  // record.
  ASSERT_TRUE(Eventually([&] { return device.busy == 0 && device.cancelRequested == 0; }));
  EXPECT_EQ(CommandCodes(firmware).back(), 0xF7);
  EXPECT_EQ(firmware.Jobs().back().end, JobEnd::Aborted);
}

// The drive goes away after 2 of the 4 blocks in the first window, so the error comes from a block
// write and not from a commit. The record must still return to idle.
TEST_F(TransferTest, VanishingMachineEndsTheJobWithAWriteError) {
  WriteJob(MakeJob(8 * 512));
  FirmwareConfig config = Window(4);
  config.misbehave.vanishAfterBlocks = 2;
  AddMachine('e', config);
  ASSERT_EQ(Scan(), 1);
  ASSERT_EQ(StartDataJob(Device(1)), kHandshakeDone);
  ASSERT_TRUE(window_->WaitFor(kTransferWriteError));
  ASSERT_TRUE(Eventually([&] { return Device(1).busy == 0; }));
  EXPECT_EQ(Device(1).linkState, kLinkIdle);
}

// The handshake is called directly and no worker starts, so the handshake itself has to put the
// link state back to idle when it fails.
TEST_F(TransferTest, RefusingMachineFailsTheHandshake) {
  WriteJob(MakeJob(600));
  FirmwareConfig config = Window(4);
  config.misbehave.refuseJobs = true;
  AddMachine('e', config);
  ASSERT_EQ(Scan(), 1);
  EXPECT_EQ(DataJobHandshake(Device(1)), kHandshakeNoAnswer);
  EXPECT_EQ(Device(1).linkState, kLinkIdle);
}

// 3145851 bytes make 6145 blocks: 48 full windows of 128 and one last block with 123 bytes of the
// job. The fixed seed makes the same windows repeat on each run.
TEST_F(TransferTest, SeveralMegabytesWithRandomResendsArriveByteForByte) {
  const std::string job = MakeJob(3 * 1024 * 1024 + 123, 11);
  WriteJob(job);
  FirmwareConfig config = Window(128);
  config.misbehave.resendChance = 0.25;
  config.misbehave.resendSeed = 5;
  MachineFirmware& firmware = AddMachine('e', config);
  ASSERT_EQ(Scan(), 1);
  ASSERT_EQ(StartDataJob(Device(1)), kHandshakeDone);
  ASSERT_TRUE(window_->WaitFor(kTransferDataSent, 60));
  const ReceivedJob received = firmware.Jobs().back();
  // Sizes are compared first, and the contents through EXPECT_TRUE, so that a mismatch does not
  // print the vectors.
  ASSERT_EQ(received.bytes.size(), Padded(job).size());
  EXPECT_TRUE(received.bytes == Padded(job));
  EXPECT_GT(firmware.DataWrites(), received.bytes.size() / 512);  // some windows went twice
}

// A border job is padded with zeros where a data job has "*", but it follows the same rule for
// whole blocks: 1024 bytes fill two, and a third of zeros follows, 1536 in total.
TEST_F(TransferTest, BorderTextOfTwoWholeBlocksEndsWithABlockOfZeros) {
  MachineFirmware& firmware = AddMachine('e', Window(4));
  ASSERT_EQ(Scan(), 1);
  DeviceRecord& device = Device(1);
  device.borderCommand = std::string(1024, 'B');
  ASSERT_EQ(BorderJobHandshake(device), kHandshakeDone);
  // The worker reports to this window, so it has to be set before the worker starts.
  device.notifyWindow = window_->Handle();
  ASSERT_TRUE(StartWorker(*manager_, BorderSendWorker, &device));
  ASSERT_TRUE(window_->WaitFor(kTransferBorderSent));
  EXPECT_EQ(window_->Codes(), (std::vector<WPARAM>{kTransferBorderStarted, kTransferBorderSent}));
  const ReceivedJob received = firmware.Jobs().back();
  EXPECT_EQ(received.kind, ReceivedKind::Border);
  ASSERT_EQ(received.bytes.size(), 1536u);
  EXPECT_EQ(std::string(received.bytes.begin(), received.bytes.begin() + 1024),
            device.borderCommand);
  EXPECT_TRUE(std::all_of(received.bytes.begin() + 1024, received.bytes.end(),
                          [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(device.linkState, kLinkIdle);
}

// The destination names only drive and file; the file lands in the drive's LORQUEN directory. The
// stored copy is not padded to blocks: it is the 700000 bytes plus a fixed trailer of 100 "*".
TEST_F(TransferTest, StoredFileIsTheJobAndAHundredStars) {
  const std::string job = MakeJob(700000);  // more than two chunks
  WriteJob(job);
  AddMachine('e', Window(4));
  ASSERT_EQ(Scan(), 1);
  StartFileStore(Device(1), u"E:\\JOB.TXT");
  ASSERT_TRUE(window_->WaitFor(kTransferFileStored));
  EXPECT_EQ(ReadHost(Machine(0).Drive().rootPath + "/LORQUEN/JOB.TXT"),
            job + std::string(100, '*'));
  EXPECT_EQ(window_->Codes(), (std::vector<WPARAM>{kTransferStoreStarted, kTransferChunkStored,
                                                   kTransferFileStored}));
  EXPECT_EQ(window_->Reports()[3].bytesDone, 700000u);
}

// A store that does not complete leaves nothing: a partial job ending in the trailer would
// look whole to the machine.
TEST_F(TransferTest, CancelledStoreLeavesNoPartialJob) {
  WriteJob(MakeJob(700000));
  AddMachine('e', Window(4));
  ASSERT_EQ(Scan(), 1);
  // The request is set before the worker starts, so the outcome does not depend on how fast the
  // copy runs.
  Device(1).cancelRequested = 1;
  StartFileStore(Device(1), u"E:\\JOB.TXT");
  ASSERT_TRUE(window_->WaitFor(kTransferCancelled));
  ASSERT_TRUE(Eventually([&] { return Device(1).busy == 0; }));
  EXPECT_FALSE(std::filesystem::exists(Machine(0).Drive().rootPath + "/LORQUEN/JOB.TXT"));
  EXPECT_FALSE(std::filesystem::exists(Machine(0).Drive().rootPath + "/LQSTORE.TMP"));
  EXPECT_EQ(Device(1).cancelRequested, 0);
}

TEST_F(TransferTest, StoreThatDoesNotCompleteKeepsTheEarlierFile) {
  const struct {
    const char* name;
    bool cancel;
    WPARAM code;
  } cases[] = {{"cancelled", true, kTransferCancelled},
               {"write fails", false, kTransferWriteError}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMachines();
    WriteJob(MakeJob(700000));
    AddMachine('e', Window(4));
    ASSERT_EQ(Scan(), 1);
    const std::string stored = Machine(0).Drive().rootPath + "/LORQUEN/JOB.TXT";
    std::ofstream(stored) << "earlier job";
    // The earlier file makes the store ask whether to overwrite, and the answer must be yes for
    // the copy to begin at all.
    LqSetMessageBoxResponder([](const LqMessageBox&) { return IDYES; });
    Device(1).cancelRequested = c.cancel ? 1 : 0;
    // Armed after Scan, so that the scan's own writes to the drive are not counted.
    if (!c.cancel) LqFailNth(LqFault::FileWrite, 2);  // the second chunk
    StartFileStore(Device(1), u"E:\\JOB.TXT");
    ASSERT_TRUE(window_->WaitFor(c.code));
    ASSERT_TRUE(Eventually([&] { return Device(1).busy == 0; }));
    // Faults and responder are put back once the worker has ended; sooner, the worker could still
    // run into the change.
    LqResetFaults();
    LqSetMessageBoxResponder(nullptr);
    EXPECT_EQ(ReadHost(stored), "earlier job");
    EXPECT_FALSE(std::filesystem::exists(Machine(0).Drive().rootPath + "/LQSTORE.TMP"));
  }
}

TEST_F(TransferTest, ExistingStoredFileIsReplacedOnlyWhenTheUserSaysSo) {
  WriteJob(MakeJob(300));
  AddMachine('e', Window(4));
  ASSERT_EQ(Scan(), 1);
  const std::string stored = Machine(0).Drive().rootPath + "/LORQUEN/A.TXT";
  std::ofstream(stored) << "old";
  std::vector<std::string> asked;
  int answer = IDNO;
  // The responder reads answer by reference, so changing the variable is enough to change the next
  // reply. The text is narrowed character by character, which is lossless for this ASCII message.
  LqSetMessageBoxResponder([&](const LqMessageBox& box) {
    asked.push_back(std::string(box.text.begin(), box.text.end()));
    return answer;
  });
  StartFileStore(Device(1), u"E:\\A.TXT");
  ASSERT_TRUE(window_->WaitFor(kTransferDeclined));
  EXPECT_EQ(ReadHost(stored), "old");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Device 001 has a file with same name.\nOverwrite?");
  answer = IDYES;
  // The declined report can come before the worker lets go of the record, and a second store needs
  // it idle.
  ASSERT_TRUE(Eventually([&] { return Device(1).busy == 0; }));
  StartFileStore(Device(1), u"E:\\A.TXT");
  ASSERT_TRUE(window_->WaitFor(kTransferFileStored));
  // 300 bytes of job and 100 of trailer; nothing of the old text is kept.
  EXPECT_EQ(ReadHost(stored).size(), 400u);
}

// The name would climb out of the drive's directory. It has to be refused as an open error before
// a file is created, either beside the drive or in LORQUEN.
TEST_F(TransferTest, StoreNameThatIsNoPlainFileNameWritesNothing) {
  WriteJob(MakeJob(300));
  AddMachine('e', Window(4));
  ASSERT_EQ(Scan(), 1);
  StartFileStore(Device(1), u"E:\\..\\..\\evil");
  ASSERT_TRUE(window_->WaitFor(kTransferOpenError));
  EXPECT_FALSE(Exists("drives/evil"));
  EXPECT_TRUE(std::filesystem::is_empty(Machine(0).Drive().rootPath + "/LORQUEN"));
}

// Scan takes the job files in: copies get the drive letter as prefix, so each machine has its own.
// The sign in "POS-15" is dropped, giving 15.
TEST_F(TransferTest, IntakeCopiesTheJobFilesAndReadsThePosition) {
  WriteJob("POS-15,20,300,400,1;IN;");
  WriteText("drive_c/WINDOWS/system32/lqborderheadertempfile", "H");
  WriteText("drive_c/WINDOWS/system32/lqbordertempfile", "B");
  AddMachine('e', Window(4));
  ASSERT_EQ(Scan(), 1);
  DeviceRecord& device = Device(1);
  EXPECT_EQ(device.jobDataPath, u"C:\\WINDOWS\\system32\\E_lqdatatempfile");
  EXPECT_EQ(device.borderDataPath, u"C:\\WINDOWS\\system32\\E_lqbordertempfile");
  EXPECT_TRUE(Exists("drive_c/WINDOWS/system32/E_lqborderheadertempfile"));
  const LONG expected[5] = {15, 20, 300, 400, 1};
  EXPECT_TRUE(std::equal(expected, expected + 5, device.jobPosition));
  EXPECT_EQ(device.sizeChanged, 1);
  // Destroying the manager deletes the data copy, while the border copy stays.
  manager_.reset();  // the data copy goes with the program
  EXPECT_FALSE(Exists("drive_c/WINDOWS/system32/E_lqdatatempfile"));
  EXPECT_TRUE(Exists("drive_c/WINDOWS/system32/E_lqbordertempfile"));
}

// Plain and scrambled bytes may alternate within one command, as the mixed case shows. Missing
// fields stay 0, a command without its "S" yields no values, and a number too large for LONG is
// held at INT32_MAX while the fields after it are still read.
TEST(JobPosition, PlainScrambledAndShort) {
  auto scrambled = [](std::string text) {
    for (char& c : text) c = static_cast<char>(ScrambleCommandByte(static_cast<std::uint8_t>(c)));
    return text;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::array<LONG, 5> position;
  };
  const Case cases[] = {
      {"plain", "POS1,22,333,4444,2;IN;", {1, 22, 333, 4444, 2}},
      {"scrambled", scrambled("POS5,6,7,8,1;"), {5, 6, 7, 8, 1}},
      {"negative read without its sign", "POS-12,-3,4,5,0;", {12, 3, 4, 5, 0}},
      {"mixed", "P" + scrambled("OS9,") + "8," + scrambled("7,6,5;"), {9, 8, 7, 6, 5}},
      {"cut short", "POS12,3", {12, 3, 0, 0, 0}},
      {"no S", "PO12,3,4,5,6;", {0, 0, 0, 0, 0}},
      {"too many digits", "POS99999999999999,1,1,1,1;", {INT32_MAX, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from zeros means that an expected 0 also covers a field the parser left untouched.
    LONG position[5] = {};
    ParseJobPosition(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size(), position);
    EXPECT_TRUE(std::equal(c.position.begin(), c.position.end(), position));
  }
}

TEST_F(TransferTest, ReportsStillQueuedWhenTheMachinesGoAreReadWhileTheirRecordsLive) {
  // A window busy elsewhere takes the border job's reports only after the worker ended and
  // the case moves on; they point into the manager of the case, which must still be there.
  AddMachine('e', Window(4));
  ASSERT_EQ(Scan(), 1);
  DeviceRecord& device = Device(1);
  device.borderCommand = "BORDER";
  ASSERT_EQ(BorderJobHandshake(device), kHandshakeDone);
  constexpr std::chrono::milliseconds kHeld(400);
  // Holding must begin before the worker starts, or the window could read the reports at once and
  // the case would show nothing.
  window_->HoldReports(kHeld);
  device.notifyWindow = window_->Handle();
  ASSERT_TRUE(StartWorker(*manager_, BorderSendWorker, &device));
  // This replaces the manager that owns the record, so the device reference must not be used from
  // here on; the next job fetches its record with Device(1).
  ResetMachines();
  std::this_thread::sleep_for(kHeld);  // the held window reads its reports in this time
  // The fresh window and manager serve the next case.
  const std::string job = MakeJob(700);
  WriteJob(job);
  MachineFirmware& firmware = AddMachine('e', Window(4));
  ASSERT_EQ(Scan(), 1);
  ASSERT_EQ(StartDataJob(Device(1)), kHandshakeDone);
  ASSERT_TRUE(window_->WaitFor(kTransferDataSent));
  EXPECT_EQ(firmware.Jobs().back().bytes, Padded(job));
}
