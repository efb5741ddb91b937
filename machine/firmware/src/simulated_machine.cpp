/*
 * Joins a firmware object to a drive letter and serves its volume to programs. Requests reach the
 * server, pass through an adapter that turns the firmware's yes or no into Windows error codes,
 * and end in the one firmware object, which outlives each start and stop. The serving state exists
 * only between a successful Start and the next Stop, and its presence is what tells whether the
 * machine runs.
 */
#include "firmware/simulated_machine.h"

#include <cctype>
#include <cstring>

#include "platform/error.h"
#include "platform/volume_endpoint.h"

namespace {
// The volume requests of the endpoint, handed to the firmware.
class FirmwareVolume : public LqVolumeHandler {
 public:
  explicit FirmwareVolume(MachineFirmware& firmware) : firmware_(firmware) {}

  DWORD Read(std::uint64_t offset, std::uint32_t length,
             std::vector<std::uint8_t>& bytes) override {
    // The firmware fills the buffer in place, so it needs its full length beforehand; a refused
    // read hands back no bytes.
    bytes.resize(length);
    if (firmware_.ReadVolume(offset, bytes)) return ERROR_SUCCESS;
    bytes.clear();
    return Refusal();
  }
  DWORD Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    return firmware_.WriteVolume(offset, bytes) ? ERROR_SUCCESS : Refusal();
  }
  DWORD Control(DWORD code, std::span<const std::uint8_t>) override {
    return firmware_.ControlVolume(code) ? ERROR_SUCCESS : Refusal();
  }

 private:
  // Asked after the failure, so a request that fails once the machine has vanished reports a lost
  // device, not a bad parameter.
  DWORD Refusal() const {
    return firmware_.Vanished() ? ERROR_DEVICE_NOT_CONNECTED : ERROR_INVALID_PARAMETER;
  }
  MachineFirmware& firmware_;
};
}  // namespace

std::string AlreadyServedReason(char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  return "drive " + std::string(1, upper) +
         ": is already served by another machine; stop that one or choose another drive";
}

bool SimulatedDriveServed(const std::string& prefix, char letter) {
  SimulatedDrive drive;
  return PlanSimulatedDrive(prefix, letter, drive) && LqVolumeServed(drive.volumePath);
}

struct SimulatedMachine::Serving {
  explicit Serving(MachineFirmware& firmware) : volume(firmware), server(volume) {}
  // The server works on this volume, so the volume is declared first: it is built before the
  // server and destroyed after it.
  FirmwareVolume volume;
  LqVolumeServer server;
};

SimulatedMachine::SimulatedMachine(std::string prefix, char letter, FirmwareConfig config,
                                   DriveOptions options)
    : prefix_(std::move(prefix)), letter_(letter), options_(options) {
  SimulatedDrive planned;
  CreateSimulatedDrive(prefix_, letter_, options_, planned);
  drive_ = planned;
  config.rootPath = drive_.rootPath;
  firmware_ = std::make_unique<MachineFirmware>(std::move(config));
  // The handler owns a copy of the paths and so does not reach back into this object.
  const SimulatedDrive drive = drive_;
  firmware_->SetVanishHandler([drive] { RemoveDriveLetter(drive); });
}

SimulatedMachine::~SimulatedMachine() {
  Stop();
}

bool SimulatedMachine::Start(std::string& reason) {
  if (serving_) return true;
  // Asked before anything is created, so a drive that another machine serves keeps its option
  // files as they are.
  if (LqVolumeServed(drive_.volumePath)) {
    reason = AlreadyServedReason(letter_);
    return false;
  }
  if (!CreateSimulatedDrive(prefix_, letter_, options_, drive_)) {
    reason = "cannot make drive " + std::string(1, letter_) + ": in " + prefix_;
    return false;
  }
  // Held locally until the server runs; a failed start destroys it, leaves serving_ empty and lets
  // Start be called again.
  auto serving = std::make_unique<Serving>(*firmware_);
  if (!serving->server.Start(drive_.volumePath)) {
    reason =
        "cannot serve " + drive_.volumePath + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  serving_ = std::move(serving);
  return true;
}

void SimulatedMachine::Stop() {
  if (!serving_) return;
  serving_->server.Stop();
  serving_.reset();
}

void SimulatedMachine::Unplug() {
  // The firmware vanishes while the server is still up; then connections are dropped, the server
  // stops and the letter goes.
  firmware_->Vanish();
  if (serving_) serving_->server.DropConnections();
  Stop();
  RemoveDriveLetter(drive_);
}
