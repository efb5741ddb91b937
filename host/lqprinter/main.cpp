// lqprinter: the prefix's laser printers as IPP Everywhere printers, so lp, a CUPS queue or
// any application's print dialog reaches the machines. A PAPPL printer application: the
// server and PAPPL's usual sub-commands (add, submit, jobs, cancel, shutdown, ...).
#include <pappl/pappl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "ipp_job.h"
#include "machine_scheme.h"
#include "platform/prefix.h"
#include "prefix_drivers.h"

namespace {

constexpr char kVersion[] = "1.0";

void PrintUsage(void*) {
  std::printf(
      "usage: lqprinter SUB-COMMAND [OPTIONS] [FILE]\n"
      "An IPP printer application for the laser printers of the prefix $LQ_PREFIX (default\n"
      "~/.lqusb; scripts/prefix makes one). Every job is printed through the printer's\n"
      "rendering plug-in, as lqprint prints it, and the output program stores it on every\n"
      "machine found on the prefix's removable drives, as JOB<id>.LQ. A job is completed only\n"
      "when every page reached every machine; otherwise it is aborted, and its\n"
      "job-state-message says why.\n"
      "\n"
      "sub-commands:\n"
      "  server                 run the server (listens on localhost only unless\n"
      "                         -o listen-hostname=NAME; port from -o server-port=N)\n"
      "  drivers                the drivers: one per printer of the prefix\n"
      "  devices                the machines (device lqusb://all)\n"
      "  add -d NAME -m DRIVER -v lqusb://all   add an IPP printer\n"
      "  submit -d NAME [-o lqusb-options='FIELD=VALUE ...'] FILE   print a PDF, SVG, PNG or\n"
      "                         JPEG; the pairs are lqprint's -o settings for this job only\n"
      "  jobs, cancel, printers, status, shutdown, ...   as PAPPL gives them\n"
      "\n"
      "server options (-o NAME=VALUE): server-port, listen-hostname, log-file (\"-\" for\n"
      "standard error), log-level (debug, info, warn, error), spool-directory.\n"
      "State, spool and log live in $LQ_PREFIX/lqprinter/.\n"
      "  -h, --help             this text\n");
}

// Gives back either the pointer kept by the option array or `otherwise` itself, with no copy. A
// caller that passes a temporary string's text must copy the result in the same statement, as
// MakeSystem does for the spool and log paths.
const char* Option(const char* name, int count, cups_option_t* options, const char* otherwise) {
  const char* value = cupsGetOption(name, count, options);
  return value != nullptr ? value : otherwise;
}

pappl_loglevel_t LogLevel(const char* name) {
  if (std::strcmp(name, "debug") == 0) return PAPPL_LOGLEVEL_DEBUG;
  if (std::strcmp(name, "warn") == 0) return PAPPL_LOGLEVEL_WARN;
  if (std::strcmp(name, "error") == 0) return PAPPL_LOGLEVEL_ERROR;
  if (std::strcmp(name, "fatal") == 0) return PAPPL_LOGLEVEL_FATAL;
  // "info" and names not known here both end up at this level.
  return PAPPL_LOGLEVEL_INFO;
}

// `file` is the text of MakeSystem's static string, handed over when the callback was set.
bool SaveState(pappl_system_t* system, void* file) {
  return papplSystemSaveState(system, static_cast<const char*>(file));
}

// Builds the server for papplMainloop: folders first, then the checked port, the system, its
// listeners, drivers and formats, and last the saved state. A null return means failure, with the
// reason on standard error.
pappl_system_t* MakeSystem(int count, cups_option_t* options, void*) {
  static std::string stateFile;  // the save callback keeps the pointer
  const std::string folder = LqPrefixPath() + "/lqprinter";
  std::error_code failed;
  std::filesystem::create_directories(folder + "/spool", failed);
  if (failed) {
    std::fprintf(stderr, "lqprinter: %s cannot be made: %s\n", folder.c_str(),
                 failed.message().c_str());
    return nullptr;
  }
  ::chmod(folder.c_str(), 0700);  // jobs and state are the user's own
  stateFile = folder + "/lqprinter.state";
  const std::string spool = Option("spool-directory", count, options, (folder + "/spool").c_str());
  const std::string log = Option("log-file", count, options, (folder + "/lqprinter.log").c_str());
  const char* portText = Option("server-port", count, options, "0");
  char* end = nullptr;
  const long port = std::strtol(portText, &end, 10);
  // An empty text, trailing characters such as "80x", and numbers out of range are refused; strtol
  // clamps an overflowing number to a long's limits, which the range test catches too. The default
  // 0 leaves the choice of port to PAPPL.
  if (*portText == '\0' || *end != '\0' || port < 0 || port > 65535) {
    std::fprintf(stderr, "lqprinter: server-port takes 0 to 65535, not \"%s\"\n", portText);
    return nullptr;
  }
  pappl_system_t* system = papplSystemCreate(
      PAPPL_SOPTIONS_MULTI_QUEUE | PAPPL_SOPTIONS_WEB_INTERFACE | PAPPL_SOPTIONS_WEB_LOG,
      "Laser printers", static_cast<int>(port), "_print,_universal", spool.c_str(), log.c_str(),
      LogLevel(Option("log-level", count, options, "info")), nullptr, false);
  if (system == nullptr) {
    std::fprintf(stderr, "lqprinter: the server cannot be set up\n");
    return nullptr;
  }
  const char* listen = Option("listen-hostname", count, options, "localhost");
  if (!papplSystemAddListeners(system, listen)) {
    std::fprintf(stderr, "lqprinter: cannot listen on %s port %ld\n", listen, port);
    // The system has not been handed to papplMainloop yet, so it is deleted here.
    papplSystemDelete(system);
    return nullptr;
  }
  std::vector<pappl_pr_driver_t>& drivers = PaPPLDriverTable();
  papplSystemSetPrinterDrivers(system, static_cast<int>(drivers.size()), drivers.data(), nullptr,
                               nullptr, FillDriver, nullptr);
  AddDocumentFormats(system);
  // The saved printers are made again while the state loads, which looks up their drivers, so the
  // driver table and FillDriver must be set before this line.
  papplSystemLoadState(system, stateFile.c_str());
  // PAPPL hands this pointer to SaveState later, so the string must not change once set here.
  papplSystemSetSaveCallback(system, SaveState, stateFile.data());
  return system;
}

// PAPPL's server and its sub-commands meet at a socket in TMPDIR (SNAP_COMMON for root, else
// /run). Placing it in the prefix's folder gives each prefix its own server, as it has its
// own printers and machines.
void MeetInThePrefix() {
  const std::string folder = LqPrefixPath() + "/lqprinter";
  // The limit leaves room for the socket's own file name after the folder, within the 108 bytes
  // that a Unix socket address holds on Linux.
  if (folder.size() > 80) return;  // a socket's path has little room; PAPPL's own place then
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  ::setenv(::getuid() == 0 ? "SNAP_COMMON" : "TMPDIR", folder.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  // Help is looked for in every argument before anything is made, so "lqprinter add -h" prints
  // this program's text rather than PAPPL's and creates no folder.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage(nullptr);
      return 0;
    }
  }
  // Both steps come before papplMainloop: it finds the server's socket through the environment,
  // and it needs the lqusb scheme to list or open the machines.
  MeetInThePrefix();
  AddMachineScheme();
  std::vector<pappl_pr_driver_t>& drivers = PaPPLDriverTable();
  // The sub-commands and the server in MakeSystem get the same table and the same FillDriver, so a
  // driver name means one printer in both.
  return papplMainloop(argc, argv, kVersion, nullptr, static_cast<int>(drivers.size()),
                       drivers.data(), nullptr, FillDriver, nullptr, nullptr, MakeSystem,
                       PrintUsage, nullptr);
}
