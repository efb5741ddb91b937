// The device scheme lqusb: the laser machines of the prefix. Delivery is the output
// program's unattended store, which puts the job on every machine it finds, so there is one
// device, lqusb://all; listing it names the removable drives the machines would be found on.
// Nothing is written to the device itself: the print callback runs the whole print path.
#pragma once

inline constexpr char kMachinesUri[] = "lqusb://all";

void AddMachineScheme();
