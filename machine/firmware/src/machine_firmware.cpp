/*
 * Serves the simulated machine's volume and acts on what is written to its mailbox. A write to
 * slot 0 is a command, a write to slot 2 a data block, and a read of slot 1 gives the current
 * status; other sectors are plain storage. Blocks of a data job gather in a window until a commit
 * confirms them, and the end command closes, decodes and logs the job. The volume calls hold the
 * mutex while the private handlers run, so a log sink must not call back into methods that lock
 * it.
 */
#include "firmware/machine_firmware.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "boot_sector.h"
#include "firmware/stored_files.h"
#include "job_log.h"
#include "status_block.h"

namespace {
constexpr std::uint8_t kPrepareData = 0xF0;
constexpr std::uint8_t kStartData = 0xF1;
constexpr std::uint8_t kStartBorder = 0xF2;
constexpr std::uint8_t kIdentify = 0xF3;
constexpr std::uint8_t kNewId = 0xF4;
constexpr std::uint8_t kCommitWindow = 0xF5;
constexpr std::uint8_t kEndData = 0xF6;
constexpr std::uint8_t kAbortData = 0xF7;
constexpr std::uint8_t kRunFile = 0xF9;
constexpr std::uint8_t kAnswerAgain = 0xFE;

std::string Hex(std::uint8_t b) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", b);
  return text;
}
}  // namespace

MachineFirmware::MachineFirmware(FirmwareConfig config)
    : config_(std::move(config)),
      machineId_(config_.machineId),
      counter_(config_.counter),
      resendDraw_(config_.misbehave.resendSeed) {
  // Makes room for the last slot whatever size is configured: with base sector 64 and stride 8,
  // slot 2 starts at sector 80, byte 40960, so the volume has at least 41472 bytes.
  volumeBytes_ = std::max<std::uint64_t>(config_.volumeBytes, SlotOffset(2) + kSectorBytes);
  sectors_[0] = BootSector(config_.baseSector, config_.slotStride);
  answer_ = WindowStatusBlock(kStatusReady, config_.windowBlocks, counter_);
  shown_ = answer_;
}

std::uint64_t MachineFirmware::SlotOffset(std::uint32_t slot) const {
  // The program computes slot places in 32 bits; the machine agrees.
  const std::uint32_t sector = (slot & 0xFFFFFFu) * config_.slotStride + config_.baseSector;
  // The product is taken in size_t, so the cast is what keeps it to 32 bits. Slot 1 at the default
  // settings is sector 72, offset 36864.
  return static_cast<std::uint32_t>(sector * kSectorBytes);
}

bool MachineFirmware::Admit(std::uint64_t offset, std::size_t length) {
  // Counting comes before the checks, so refused requests count too. The first request is number
  // 1, so a setting of 0 does not match it.
  if (++requests_ == config_.misbehave.dieAtRequest) ::kill(::getpid(), SIGKILL);
  if (vanished_ || offset % kSectorBytes != 0 || length % kSectorBytes != 0) return false;
  // Comparing with the space left avoids adding offset and length, which could wrap for a huge
  // offset; the first half keeps the subtraction from going below zero.
  return offset <= volumeBytes_ && length <= volumeBytes_ - offset;
}

bool MachineFirmware::ReadVolume(std::uint64_t offset, std::span<std::uint8_t> out) {
  std::lock_guard lock(mutex_);
  if (!Admit(offset, out.size())) return false;
  for (std::size_t done = 0; done < out.size(); done += kSectorBytes, offset += kSectorBytes) {
    Sector sector{};
    if (offset == SlotOffset(1)) {
      // The count starts at the configured delay plus one. With a delay of 2 it starts at 3: two
      // reads still give the old status, and the third brings it to 0 and shows the identity.
      if (identityReadsLeft_ > 0 && --identityReadsLeft_ == 0) shown_ = answer_;
      sector = identityReadsLeft_ > 0 ? beforeIdentity_ : shown_;
    } else if (auto it = sectors_.find(offset); it != sectors_.end()) {
      sector = it->second;
    }
    std::copy(sector.begin(), sector.end(), out.begin() + static_cast<std::ptrdiff_t>(done));
  }
  return true;
}

bool MachineFirmware::WriteVolume(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  bool vanishNow = false;
  {
    std::lock_guard lock(mutex_);
    if (!Admit(offset, bytes.size())) return false;
    for (std::size_t done = 0; done < bytes.size(); done += kSectorBytes, offset += kSectorBytes) {
      Sector sector;
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(done), kSectorBytes, sector.begin());
      if (offset == SlotOffset(0)) {
        OnCommand(sector);
      } else if (offset == SlotOffset(2)) {
        OnDataBlock(sector);
      } else if (offset != SlotOffset(1)) {
        // A write to the status slot matches no branch: it succeeds but is dropped, since only the
        // machine decides what that slot shows.
        sectors_[offset] = sector;
      }
    }
    // Checked after the whole request is taken, so the write that reaches the limit still succeeds
    // and the next request is the first to fail.
    const unsigned vanishAfter = config_.misbehave.vanishAfterBlocks;
    if (vanishAfter != 0 && phase_ == Phase::DataJob && jobBlocks_ >= vanishAfter) {
      vanished_ = true;
      vanishNow = true;
      Log("drive vanished");
    }
  }
  // Runs after the lock's scope has ended, so the handler may itself call methods that take the
  // mutex.
  if (vanishNow && vanishHandler_) vanishHandler_();
  return true;
}

bool MachineFirmware::ControlVolume(std::uint32_t code) {
  std::lock_guard lock(mutex_);
  // Offset and length 0 pass the range checks, so this counts the request and fails only for a
  // vanished drive.
  if (!Admit(0, 0)) return false;
  controls_.push_back(code);
  return true;
}

void MachineFirmware::Vanish() {
  {
    std::lock_guard lock(mutex_);
    if (vanished_) return;
    vanished_ = true;
  }
  if (vanishHandler_) vanishHandler_();
}

void MachineFirmware::SetVanishHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  vanishHandler_ = std::move(handler);
}

void MachineFirmware::SetLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(mutex_);
  logSink_ = std::move(sink);
}

void MachineFirmware::Log(const std::string& line) {
  if (logSink_) logSink_(line);
}

// answer_ takes the real status even while the machine is silent; shown_, which the program reads,
// then stays as it is.
void MachineFirmware::Answer(const Sector& status) {
  answer_ = status;
  if (!silent_) shown_ = status;
}

void MachineFirmware::AnswerReady(std::uint8_t code) {
  Answer(WindowStatusBlock(code, config_.windowBlocks, counter_));
}

void MachineFirmware::AnswerIdentity() {
  const Sector identity =
      IdentityBlock(machineId_, config_.kernelVersion, config_.flag, config_.version);
  if (config_.misbehave.identityDelayReads > 0) {
    beforeIdentity_ = shown_;
    identityReadsLeft_ = config_.misbehave.identityDelayReads + 1;
    // Set without touching shown_; ReadVolume puts it on show once the count runs out.
    answer_ = identity;
    return;
  }
  Answer(identity);
}

void MachineFirmware::OnCommand(const Sector& block) {
  FirmwareCommand command;
  command.code = block[1];
  command.sequence = block[511];
  // Always 509 bytes, so the handlers can index the first few without checking the size.
  command.arguments.assign(block.begin() + 2, block.begin() + 511);
  commands_.push_back(command);
  Log("command " + Hex(command.code) + " sequence " + std::to_string(command.sequence));

  const FirmwareMisbehaviour& misbehave = config_.misbehave;
  switch (command.code) {
    case kIdentify:
      AnswerIdentity();
      break;
    case kNewId:
      if (misbehave.refuseNewId) {
        Answer(StatusBlock(kStatusRefused));
        break;
      }
      if (!misbehave.ignoreNewId) machineId_ = command.arguments[0];
      // The reply has the same form either way; under ignoreNewId it still carries the old ID.
      AnswerIdentity();
      break;
    case kPrepareData:
      if (misbehave.refuseJobs) {
        Answer(StatusBlock(kStatusBusy));
        break;
      }
      phase_ = Phase::Prepared;
      Answer(StatusBlock(kStatusIdle));
      break;
    case kStartData:
    case kStartBorder:
      if (misbehave.refuseJobs) {
        Answer(StatusBlock(kStatusBusy));
        break;
      }
      // A start is taken in any phase, prepared or not. It resets the block count, the window and
      // the stopped and silent states, while counter_ and commits_ run on from job to job.
      phase_ = command.code == kStartData ? Phase::DataJob : Phase::BorderJob;
      jobs_.push_back(ReceivedJob{});
      jobs_.back().kind = command.code == kStartData ? ReceivedKind::Data : ReceivedKind::Border;
      jobBlocks_ = 0;
      stopped_ = false;
      silent_ = false;
      window_.clear();
      AnswerReady(kStatusReady);
      break;
    case kCommitWindow:
      OnCommit(command);
      break;
    case kEndData:
      FinishJob(stopped_ ? JobEnd::Stopped : JobEnd::Complete);
      break;
    case kAbortData:
      FinishJob(JobEnd::Aborted);
      break;
    case kRunFile:
      RunStoredFile(command);
      break;
    case kAnswerAgain:
      // This is how the program gets past a stray status: the real answer returns to the slot. A
      // silent machine stays silent.
      if (!silent_) shown_ = answer_;
      break;
    default:
      Log("unknown command " + Hex(command.code));
      break;
  }
}

// Border blocks go straight into the job, as they are not committed. Data blocks wait in the
// window. A block that arrives in another phase, or after the machine has stopped, is only
// counted.
void MachineFirmware::OnDataBlock(const Sector& block) {
  ++dataWrites_;
  if (phase_ == Phase::BorderJob) {
    jobs_.back().bytes.insert(jobs_.back().bytes.end(), block.begin(), block.end());
    return;
  }
  if (phase_ != Phase::DataJob || stopped_) return;
  window_.push_back(block);
  ++jobBlocks_;
  const unsigned stopAfter = config_.misbehave.stopAfterBlocks;
  if (stopAfter != 0 && jobBlocks_ >= stopAfter) {
    // The machine keeps what it took and takes nothing more.
    for (const Sector& taken : window_) {
      jobs_.back().bytes.insert(jobs_.back().bytes.end(), taken.begin(), taken.end());
    }
    window_.clear();
    stopped_ = true;
    Answer(StatusBlock(kStatusIdle));
    Log("stopped taking data after " + std::to_string(jobBlocks_) + " blocks");
  }
}

bool MachineFirmware::DrawResend(unsigned commit) {
  const FirmwareMisbehaviour& misbehave = config_.misbehave;
  // A listed commit returns before the generator is used, so it does not advance the random
  // sequence.
  if (misbehave.resendCommits.count(commit) != 0) return true;
  if (misbehave.resendChance <= 0.0) return false;
  return std::uniform_real_distribution<double>(0.0, 1.0)(resendDraw_) < misbehave.resendChance;
}

void MachineFirmware::OnCommit(const FirmwareCommand& command) {
  // Outside a data job, or once stopped, a commit changes nothing and the slot keeps its last
  // status.
  if (phase_ != Phase::DataJob || stopped_) return;
  ++commits_;
  const FirmwareMisbehaviour& misbehave = config_.misbehave;
  // commits_ is not reset by a new job, so a later job is answered at its start and falls silent
  // again at its first commit.
  if (misbehave.silentFromCommit != 0 && commits_ >= misbehave.silentFromCommit) {
    silent_ = true;
    shown_ = SilentBlock();
    window_.clear();
    return;
  }
  const std::size_t blocks = command.arguments[0];
  const std::uint16_t counter =
      static_cast<std::uint16_t>(command.arguments[1] << 8 | command.arguments[2]);
  // The counter comes high byte first, so 01 02 means 258. Count and counter must both match;
  // otherwise the window is dropped and counter_ stays, so the program has to send the blocks
  // again under the same number. An accepted window moves counter_ on, from 65535 back to 0.
  if (blocks != window_.size() || counter != counter_ || DrawResend(commits_)) {
    Log("window " + std::to_string(commits_) + ": resend");
    window_.clear();
    AnswerReady(kStatusResend);
  } else {
    for (const Sector& block : window_) {
      jobs_.back().bytes.insert(jobs_.back().bytes.end(), block.begin(), block.end());
    }
    window_.clear();
    ++counter_;
    AnswerReady(kStatusReady);
  }
  // Has to follow the real answer: only shown_ is overwritten, and answer_ keeps what the
  // answer-again command brings back.
  if (misbehave.strayAnswers) shown_ = StatusBlock(kStatusStray);
}

void MachineFirmware::FinishJob(JobEnd end) {
  // An end or abort with no job open still gets a ready status, but jobs_ is left alone.
  if (phase_ != Phase::DataJob && phase_ != Phase::BorderJob) {
    phase_ = Phase::Idle;
    AnswerReady(kStatusReady);
    return;
  }
  ReceivedJob& job = jobs_.back();
  if (phase_ == Phase::DataJob && !stopped_) {
    // The last window is closed by the end command itself.
    for (const Sector& block : window_)
      job.bytes.insert(job.bytes.end(), block.begin(), block.end());
  }
  window_.clear();
  job.end = end;
  // An aborted job keeps the bytes it received but has no decoded lines.
  if (end != JobEnd::Aborted) DecodeInto(job);
  Log(DescribeJob(job));
  for (const std::string& line : job.decoded) Log("  " + line);
  phase_ = Phase::Idle;
  // Cleared before AnswerReady, which would otherwise leave the silent block on show.
  silent_ = false;
  AnswerReady(kStatusReady);
}

// Unlike data and border jobs, a run is finished within its own command and leaves phase_ as it
// was. It is recorded in jobs_ even when the file cannot be had.
void MachineFirmware::RunStoredFile(const FirmwareCommand& command) {
  ReceivedJob job;
  job.kind = ReceivedKind::Run;
  job.name = RunRequestName(command.arguments.data(), command.arguments.size());
  const auto path = FindStoredFile(config_.rootPath, job.name);
  const auto bytes = path ? ReadStoredJob(*path) : std::nullopt;
  // A name without a match and a file that gives no job end alike: an aborted entry and a refused
  // status.
  if (!bytes) {
    job.end = JobEnd::Aborted;
    Log("run " + job.name + ": no such file");
    jobs_.push_back(std::move(job));
    Answer(StatusBlock(kStatusRefused));
    return;
  }
  job.bytes = *bytes;
  job.end = JobEnd::Complete;
  DecodeInto(job);
  Log(DescribeJob(job));
  for (const std::string& line : job.decoded) Log("  " + line);
  jobs_.push_back(std::move(job));
  AnswerReady(kStatusReady);
}

// This getter and those below return copies made under the mutex, so an observer on another thread
// can keep the result while requests go on.
std::vector<FirmwareCommand> MachineFirmware::Commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<ReceivedJob> MachineFirmware::Jobs() const {
  std::lock_guard lock(mutex_);
  return jobs_;
}

std::vector<std::uint32_t> MachineFirmware::Controls() const {
  std::lock_guard lock(mutex_);
  return controls_;
}

std::uint8_t MachineFirmware::MachineId() const {
  std::lock_guard lock(mutex_);
  return machineId_;
}

bool MachineFirmware::Vanished() const {
  std::lock_guard lock(mutex_);
  return vanished_;
}

unsigned MachineFirmware::DataWrites() const {
  std::lock_guard lock(mutex_);
  return dataWrites_;
}
