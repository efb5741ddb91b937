/*
 * Keeps a small key=value note beside each simulated drive and combines those notes with the
 * drives' links to list what a prefix holds. A starting machine writes its note and a stopping one
 * removes it; the listing reads it back by the same path. Whether a machine is running is decided
 * by its volume being served, not by the note, so a leftover note does not make a dead machine
 * appear.
 */
#include "machine_list.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <vector>

#include "firmware/simulated_machine.h"
#include "platform/volume_endpoint.h"

namespace fs = std::filesystem;

namespace {

// The letter is lowered so that E and e reach the same note: with prefix P both give
// P/dosdevices/e:.machine.
std::string NotePath(const std::string& prefix, char letter) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  return prefix + "/dosdevices/" + lower + ":.machine";
}

std::map<std::string, std::string> ReadNote(const std::string& path) {
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    // Split at the first '=', so a value may contain more of them. Lines without one are skipped,
    // and a file that cannot be opened simply yields an empty map.
    const auto equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

}  // namespace

bool WriteMachineNote(const std::string& prefix, char letter, const FirmwareConfig& config,
                      std::string& error) {
  const std::string path = NotePath(prefix, letter);
  std::ofstream out(path, std::ios::trunc);
  out << "id=" << unsigned{config.machineId} << "\nversion=" << config.version
      << "\nkernel=" << config.kernelVersion << "\npid=" << ::getpid() << "\n";
  // Closing flushes the buffer, so the test below also catches errors that show up only when the
  // data is written out, such as a full disk.
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

void RemoveMachineNote(const std::string& prefix, char letter) {
  // A failed removal is not reported; the listing reads a note only for a volume that is served.
  std::error_code ignored;
  fs::remove(NotePath(prefix, letter), ignored);
}

int ListSimulatedMachines(const std::string& prefix, std::ostream& out) {
  int machines = 0;
  bool anyDrive = false;
  for (char letter = 'd'; letter <= 'z'; ++letter) {
    SimulatedDrive drive;
    std::error_code error;
    // A machine's own drive maps its letter elsewhere: to where the disk is mounted.
    if (!PlanSimulatedDrive(prefix, letter, drive) ||
        fs::read_symlink(drive.linkPath, error) != fs::path("../drives") / std::string(1, letter)) {
      continue;
    }
    if (!anyDrive) out << "lqmachine: simulated machines in " << prefix << ":\n";
    anyDrive = true;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const bool removable = fs::exists(drive.linkPath + ".removable", error);
    if (!LqVolumeServed(drive.volumePath)) {
      out << "  drive " << upper << ": " << (removable ? "removable" : "fixed")
          << ", no machine serves it\n";
      continue;
    }
    ++machines;
    const auto note = ReadNote(NotePath(prefix, letter));
    // A missing note or key shows as "?", so a served drive is listed even when its note could not
    // be written.
    const auto value = [&note](const char* key) {
      const auto found = note.find(key);
      return found == note.end() ? std::string("?") : found->second;
    };
    std::vector<std::pair<std::string, std::uintmax_t>> stored;
    // With the error code passed in, a LORQUEN folder that does not exist gives an empty loop and
    // the machine is listed with 0 stored files.
    for (const auto& entry : fs::directory_iterator(drive.linkPath + "/LORQUEN", error)) {
      if (entry.is_regular_file(error)) {
        stored.emplace_back(entry.path().filename().string(), entry.file_size(error));
      }
    }
    // Directory order is unspecified; sorting the pairs by name keeps the listing stable between
    // calls.
    std::sort(stored.begin(), stored.end());
    out << "  machine " << value("id") << " on " << upper << ": ("
        << (removable ? "removable" : "fixed") << "), version " << value("version") << ", kernel "
        << value("kernel") << ", lqmachine " << value("pid") << "; " << stored.size()
        << (stored.size() == 1 ? " stored file" : " stored files") << "\n";
    for (const auto& [name, size] : stored) {
      out << "      " << upper << ":\\LORQUEN\\" << name << "  " << size << " bytes\n";
    }
  }
  if (!anyDrive) out << "lqmachine: no simulated machine's drive in " << prefix << "\n";
  return machines;
}
