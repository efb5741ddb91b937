// The simulated machines of a prefix, as lqmachine --list shows them after the machines'
// drives: every simulated drive (drives/<letter> of the prefix) with its volume served or
// not, the machine serving it (from the note each lqmachine keeps beside its volume while it
// runs) and the files stored in its LORQUEN.
#pragma once

#include <iosfwd>
#include <string>

#include "firmware/firmware_config.h"

// The note of a running machine: dosdevices/<letter>:.machine.
bool WriteMachineNote(const std::string& prefix, char letter, const FirmwareConfig& config,
                      std::string& error);
void RemoveMachineNote(const std::string& prefix, char letter);

// Lists the simulated drives and machines; the number of machines found.
int ListSimulatedMachines(const std::string& prefix, std::ostream& out);
