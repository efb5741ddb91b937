// lqmachine --list: the machines' drives plugged into this computer, as the output program
// will find them.
#pragma once

#include <ostream>

// Brings the prefix's drive letters up to date and lists the drives; returns the exit
// status (0 when the list could be made, even an empty one).
int ListMachineDrives(std::ostream& out);
