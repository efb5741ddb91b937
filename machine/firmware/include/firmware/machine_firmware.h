// The firmware of one simulated machine: it serves the machine's volume sector by sector,
// with the signature in the boot sector and the command, status and data slots behind it,
// answers every command the output program sends, and keeps what it receives.
//
// Volume requests arrive one at a time, in the order the program issued them (the
// endpoint serialises them); observers may look from other threads at any time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "firmware/firmware_config.h"

inline constexpr std::size_t kSectorBytes = 512;
using Sector = std::array<std::uint8_t, kSectorBytes>;

struct FirmwareCommand {
  std::uint8_t code = 0;
  std::uint8_t sequence = 0;            // byte 511
  std::vector<std::uint8_t> arguments;  // bytes 2 .. 510
};

enum class ReceivedKind { Data, Border, Run };

// How logs and preview file names call a received job.
constexpr const char* ReceivedKindName(ReceivedKind kind) {
  switch (kind) {
    case ReceivedKind::Data:
      return "data";
    case ReceivedKind::Border:
      return "border";
    case ReceivedKind::Run:
      return "run";
  }
  return "job";
}
enum class JobEnd { Open, Complete, Aborted, Stopped };

struct ReceivedJob {
  ReceivedKind kind = ReceivedKind::Data;
  JobEnd end = JobEnd::Open;
  std::vector<std::uint8_t> bytes;   // data: the committed blocks, padding included
  std::string name;                  // run: the stored file asked for
  std::vector<std::string> decoded;  // the commands as the machine reads them
  std::string decodeError;           // empty when the whole job was read
};

// The bytes of a received job that hold its commands: a border job up to its first zero byte
// (the rest of its block), data and a stored file whole (the decoder knows their closing "*").
std::span<const std::uint8_t> JobCommandBytes(const ReceivedJob& job);

class MachineFirmware {
 public:
  explicit MachineFirmware(FirmwareConfig config);

  // Volume side. Offsets and lengths are whole sectors; false: the request fails.
  bool ReadVolume(std::uint64_t offset, std::span<std::uint8_t> out);
  bool WriteVolume(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  bool ControlVolume(std::uint32_t code);

  // Pulls the drive: every later request fails. Called by the firmware itself when told
  // to vanish mid-job, or by whoever holds the machine.
  void Vanish();
  void SetVanishHandler(std::function<void()> handler);
  // Receives every log line (commands, job ends, the decoded jobs).
  void SetLogSink(std::function<void(const std::string&)> sink);

  std::vector<FirmwareCommand> Commands() const;
  std::vector<ReceivedJob> Jobs() const;
  std::vector<std::uint32_t> Controls() const;
  std::uint8_t MachineId() const;
  bool Vanished() const;
  // Data blocks written to the data slot since power-on, in every state.
  unsigned DataWrites() const;
  const FirmwareConfig& Config() const { return config_; }

 private:
  enum class Phase { Idle, Prepared, DataJob, BorderJob };

  std::uint64_t SlotOffset(std::uint32_t slot) const;
  // Counts the request; false when it reaches beyond the volume or the drive has vanished.
  bool Admit(std::uint64_t offset, std::size_t length);
  void OnCommand(const Sector& block);
  void OnDataBlock(const Sector& block);
  void OnCommit(const FirmwareCommand& command);
  void FinishJob(JobEnd end);
  void RunStoredFile(const FirmwareCommand& command);
  void Answer(const Sector& status);
  void AnswerReady(std::uint8_t code);
  void AnswerIdentity();
  void Log(const std::string& line);
  bool DrawResend(unsigned commit);

  FirmwareConfig config_;
  mutable std::mutex mutex_;
  std::uint64_t volumeBytes_;
  unsigned requests_ = 0;
  std::map<std::uint64_t, Sector> sectors_;  // written sectors; all others read as zeros
  Sector shown_{};                           // what a read of the status slot returns
  Sector answer_{};                          // the real answer, repeated on request
  Phase phase_ = Phase::Idle;
  bool silent_ = false;
  unsigned identityReadsLeft_ = 0;
  Sector beforeIdentity_{};
  std::uint8_t machineId_;
  std::uint16_t counter_;
  unsigned commits_ = 0;
  unsigned jobBlocks_ = 0;
  unsigned dataWrites_ = 0;
  bool stopped_ = false;
  bool vanished_ = false;
  std::vector<Sector> window_;
  std::vector<FirmwareCommand> commands_;
  std::vector<ReceivedJob> jobs_;
  std::vector<std::uint32_t> controls_;
  std::mt19937 resendDraw_;
  std::function<void()> vanishHandler_;
  std::function<void(const std::string&)> logSink_;
};
