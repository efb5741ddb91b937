// One PAPPL driver per printer of the prefix. The prefix holds a printer for every name of
// the model table, and the printer is what the rendering plug-in identifies the model by
// and where its stored laser settings live; so a driver names the prefix printer whose
// model, bed and settings an IPP printer prints with.
#pragma once

#include <pappl/pappl.h>

#include <optional>
#include <string>
#include <vector>

struct PrefixDriver {
  std::string name;         // PAPPL's driver name: "lq-model-00-usb"
  std::string printerName;  // the prefix's printer: "MODEL-00(USB)"
};

// The drivers of the prefix's printers, in the prefix's order.
const std::vector<PrefixDriver>& PrefixDrivers();
// The prefix printer behind a driver name, if any.
std::optional<std::string> PrinterOfDriver(const char* driverName);

// The table papplMainloop takes; lives as long as the process.
std::vector<pappl_pr_driver_t>& PaPPLDriverTable();

// PAPPL's driver callback: the bed as the only medium, the printer's resolution, and the
// job attribute lqusb-options.
bool FillDriver(pappl_system_t* system, const char* driverName, const char* deviceUri,
                const char* deviceId, pappl_pr_driver_data_t* data, ipp_t** attributes,
                void* context);
