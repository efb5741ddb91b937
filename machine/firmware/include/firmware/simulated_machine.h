// A simulated machine on a drive of a prefix: the drive's root folder with LORQUEN, the
// removable flag, and the volume endpoint at dosdevices/<letter>:: through which the
// firmware serves the volume. The same object runs inside tests and in lqmachine.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "firmware/machine_firmware.h"

struct DriveOptions {
  bool removable = true;
  // Caps the free space the drive reports (dosdevices/<letter>:.free).
  std::optional<std::uint64_t> freeBytes;
};

struct SimulatedDrive {
  std::string prefix;
  char letter = 'e';       // lower case
  std::string rootPath;    // host folder of the drive's root
  std::string linkPath;    // dosdevices/<letter>:
  std::string volumePath;  // dosdevices/<letter>::
};

// Makes drives/<letter>/LORQUEN, the letter's link, its flags. False when the prefix
// cannot be written or the letter is taken by something else.
bool CreateSimulatedDrive(const std::string& prefix, char letter, const DriveOptions& options,
                          SimulatedDrive& drive);
// The paths of a drive, without making anything. False for a letter outside a..z.
bool PlanSimulatedDrive(const std::string& prefix, char letter, SimulatedDrive& drive);
// Whether a machine serves the drive now, in this process or another.
bool SimulatedDriveServed(const std::string& prefix, char letter);
std::string AlreadyServedReason(char letter);
// Takes the letter away (link and flags); the drive's folder stays.
void RemoveDriveLetter(const SimulatedDrive& drive);

class SimulatedMachine {
 public:
  SimulatedMachine(std::string prefix, char letter, FirmwareConfig config,
                   DriveOptions options = {});
  ~SimulatedMachine();  // stops

  SimulatedMachine(const SimulatedMachine&) = delete;
  SimulatedMachine& operator=(const SimulatedMachine&) = delete;

  // Creates the drive and serves its volume; false with a reason when it cannot.
  bool Start(std::string& reason);
  // Stops serving and removes the endpoint; the drive's letter and folder stay.
  void Stop();
  // The machine is pulled out: connections close, the endpoint and the letter go.
  void Unplug();

  MachineFirmware& Firmware() { return *firmware_; }
  const SimulatedDrive& Drive() const { return drive_; }

 private:
  struct Serving;
  std::string prefix_;
  char letter_;
  DriveOptions options_;
  SimulatedDrive drive_;
  std::unique_ptr<MachineFirmware> firmware_;
  std::unique_ptr<Serving> serving_;
};
