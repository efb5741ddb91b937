/*
 * Registers one device scheme with PAPPL, whose listing offers a single device when the prefix has
 * removable drives and whose opening accepts that device's URI alone. The remaining callbacks
 * carry no data: reads return nothing, writes count the bytes as taken, and the status reports no
 * reasons.
 */
#include "machine_scheme.h"

#include <pappl/pappl.h>

#include <cstring>
#include <string>

#include "platform/drive.h"
#include "platform/text.h"

namespace {

// "E:, F:" for the prefix's removable drives.
std::string RemovableDrives() {
  // Room for 26 roots of four characters, "E:\" with its null, and the null that ends the list:
  // 105.
  std::u16string roots(26 * 4 + 1, u'\0');
  const DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(roots.size()), roots.data());
  std::string drives;
  if (length == 0 || length >= roots.size()) return drives;
  // Steps over each root and its null; an empty root ends the list.
  for (const char16_t* root = roots.c_str(); *root != u'\0';
       root += std::char_traits<char16_t>::length(root) + 1) {
    if (GetDriveTypeW(root) != DRIVE_REMOVABLE) continue;
    drives += (drives.empty() ? "" : ", ") + LqToUtf8(std::u16string_view(root, 2));
  }
  return drives;
}

bool ListMachines(pappl_device_cb_t found, void* data, pappl_deverror_cb_t, void*) {
  const std::string drives = RemovableDrives();
  if (drives.empty()) return false;
  const std::string info = "Laser machines on " + drives;
  return found(info.c_str(), kMachinesUri, "MFG:Lorquen;MDL:Laser machine;CMD:LQUSB;", data);
}

bool OpenMachines(pappl_device_t* device, const char* uri, const char*) {
  if (std::strcmp(uri, kMachinesUri) == 0) return true;
  papplDeviceError(device, "Unknown device \"%s\"; the machines are %s.", uri, kMachinesUri);
  return false;
}

void CloseMachines(pappl_device_t*) {}

ssize_t ReadMachines(pappl_device_t*, void*, size_t) {
  return 0;
}

// The job reaches the machines through the output program, never through these bytes.
ssize_t WriteMachines(pappl_device_t*, const void*, size_t bytes) {
  // Claiming every byte keeps a caller from taking the discarded data for a failed write.
  return static_cast<ssize_t>(bytes);
}

pappl_preason_t MachineStatus(pappl_device_t*) {
  return PAPPL_PREASON_NONE;
}

}  // namespace

void AddMachineScheme() {
  papplDeviceAddScheme("lqusb", PAPPL_DEVTYPE_CUSTOM_LOCAL, ListMachines, OpenMachines,
                       CloseMachines, ReadMachines, WriteMachines, MachineStatus, nullptr);
}
