/*
 * Turns the argument list into a MachineOptions, writing each value straight into the field it
 * belongs to. Flags are handled first, then every option that takes a value passes one membership
 * test and one check that a value follows, before a chain of comparisons picks its parser. The
 * small parsers report success as a bool, and a single place at the end of the loop turns a
 * failure into the reason text. Parsing stops at the first error, so after a false return the
 * options are partly filled and should not be used.
 */
#include "machine_options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <sstream>

#include "preview/machine_units.h"

// Shown on standard output for --help and after the reason on standard error for a bad command
// line. The defaults quoted here are plain text: a change to the initial values in MachineOptions,
// such as drive 'e' or resolution 1000, has to be repeated here.
const char kMachineUsage[] =
    "usage: lqmachine --list [--prefix P]\n"
    "       lqmachine [--prefix P] [--drive e] [--id N] [--flag N] [--kernel TEXT]\n"
    "                 [--version TEXT] [--window N] [--counter N] [--base SECTOR]\n"
    "                 [--stride N] [--fixed] [--free BYTES] [--log FILE]\n"
    "                 [--preview DIR [--preview-model N] [--preview-resolution Q]]\n"
    "                 [--run-jobs] [--misbehave WHAT[,WHAT...]]\n"
    "Serves one simulated laser machine on a removable drive of the prefix until stopped\n"
    "(Ctrl-C or kill); jobs stored on it land in the drive's LORQUEN folder.\n"
    "  --list             instead, show the machines plugged into this computer (removable\n"
    "                     USB disks): their drive letters in the prefix, where each is\n"
    "                     mounted, and whether you may open it; then the simulated machines\n"
    "                     of the prefix (ID, version) and the files stored on each\n"
    "  --prefix P         the prefix (default: $LQ_PREFIX, else ~/.lqusb)\n"
    "  --drive L          the drive letter (default e); one machine a drive\n"
    "  --id N             the machine's ID, 0..255 (default 1)\n"
    "  --flag N           the identity's flag byte, 0..255\n"
    "  --kernel TEXT      the kernel version it reports, five characters\n"
    "  --version TEXT     the firmware version it reports, five characters\n"
    "  --window N         blocks it takes between acknowledgements, 1..255\n"
    "  --counter N        its job counter, 0..65535\n"
    "  --base SECTOR      the sector of its first mailbox slot\n"
    "  --stride N         sectors between its mailbox slots\n"
    "  --fixed            a fixed drive instead of a removable one\n"
    "  --free BYTES       the free space its drive reports\n"
    "  --log FILE         append what it is asked and does to FILE (default: standard output)\n"
    "  --preview DIR      draw every job it receives as DIR/job-N-KIND.png\n"
    "  --preview-model N  the model index the pictures and runs assume (default 0)\n"
    "  --preview-resolution Q  the page resolution they assume (default 1000)\n"
    "  --run-jobs         run every job it receives for the time its moves take (by the\n"
    "                     motion model of lqjob estimate, scaled by the prefix's\n"
    "                     time_scale), one after another, and log its start and end\n"
    "  --misbehave WHAT   misbehaviours, comma-separated:\n"
    "      resend=K[:K...]  resend-chance=P  seed=N  silent=K  stray\n"
    "      stop=BLOCKS  vanish=BLOCKS  refuse  refuse-id  ignore-id  identity-delay=READS\n"
    "      die=REQUESTS (the process ends at once at that volume request, as at a power cut)\n"
    "  -h, --help         this text\n";

namespace {
// Gatekeeper for the comparison chain in ParseMachineOptions: a value option missing from this
// table is refused as unknown before its branch is reached, so a new one must be added in both
// places.
const std::string kValueOptions[] = {
    "--prefix",   "--drive",  "--id",      "--flag",          "--kernel",
    "--version",  "--window", "--counter", "--base",          "--stride",
    "--free",     "--log",    "--preview", "--preview-model", "--preview-resolution",
    "--misbehave"};

// Accepts plain decimal digits within low..high, both ends included, and leaves value untouched on
// failure. Parsing goes through an unsigned type, so "-1" is refused, as are an empty text and one
// too large for 64 bits. The bounds are cast to unsigned as well and must not be negative.
template <typename T>
bool Number(const std::string& text, T& value, T low, T high) {
  unsigned long long parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The end pointer has to reach the end of the text; otherwise "12x" would pass as 12.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  // Compared before the narrowing cast below: for an 8-bit field, 256 would otherwise turn into 0
  // and look valid.
  if (parsed < static_cast<unsigned long long>(low) ||
      parsed > static_cast<unsigned long long>(high)) {
    return false;
  }
  value = static_cast<T>(parsed);
  return true;
}

// A probability from 0 to 1, ends included. Unlike Number, it may change value even when it
// returns false, because the stream writes there before the range is checked.
bool Chance(const std::string& text, double& value) {
  std::istringstream in(text);
  in >> value;
  // Reading "0.5" runs into the end of the text and sets eof; "0.5x" stops at the x, leaves eof
  // unset and is refused.
  return !in.fail() && in.eof() && value >= 0.0 && value <= 1.0;
}

// Handles one item of the comma-separated list, either a bare name or name=value. Each item adds
// to what earlier ones set, so several misbehaviours can be combined. An unknown name returns
// false.
bool Misbehaviour(const std::string& item, FirmwareMisbehaviour& m) {
  const auto equals = item.find('=');
  // Without an '=' the position is npos, and substr then returns the whole item as the name.
  const std::string name = item.substr(0, equals);
  const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
  // The assignment itself yields true, so setting the flag and reporting success are one
  // statement.
  if (name == "stray") return m.strayAnswers = true;
  if (name == "refuse") return m.refuseJobs = true;
  if (name == "refuse-id") return m.refuseNewId = true;
  if (name == "ignore-id") return m.ignoreNewId = true;
  // The counts below start at 1, so 0 is refused as a bad value; only the seed further down may be
  // 0.
  if (name == "silent") return Number(value, m.silentFromCommit, 1u, ~0u);
  if (name == "stop") return Number(value, m.stopAfterBlocks, 1u, ~0u);
  if (name == "vanish") return Number(value, m.vanishAfterBlocks, 1u, ~0u);
  if (name == "identity-delay") return Number(value, m.identityDelayReads, 1u, ~0u);
  if (name == "die") return Number(value, m.dieAtRequest, 1u, ~0u);
  if (name == "seed") return Number(value, m.resendSeed, 0u, ~0u);
  if (name == "resend-chance") return Chance(value, m.resendChance);
  // The commit numbers are separated by colons because the comma already separates the items:
  // "resend=3:7" inserts 3 and then 7.
  if (name == "resend") {
    std::istringstream list(value);
    std::string commit;
    while (std::getline(list, commit, ':')) {
      unsigned k = 0;
      if (!Number(commit, k, 1u, ~0u)) return false;
      m.resendCommits.insert(k);
    }
    return !m.resendCommits.empty();
  }
  return false;
}

// The length is counted in bytes, so a character that takes several bytes in UTF-8 counts more
// than once.
bool FiveCharacters(const std::string& text, std::string& value) {
  if (text.size() != 5) return false;
  value = text;
  return true;
}
}  // namespace

bool ParseMachineOptions(const std::vector<std::string>& args, MachineOptions& options,
                         std::string& reason) {
  FirmwareConfig& f = options.firmware;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--fixed") {
      options.driveOptions.removable = false;
      continue;
    }
    // These are only noted, and parsing goes on: a faulty option after --help still ends in an
    // error. main() looks at help before list.
    if (option == "--help" || option == "-h" || option == "--list") {
      (option == "--list" ? options.list : options.help) = true;
      continue;
    }
    if (option == "--run-jobs") {
      options.runJobs = true;
      continue;
    }
    if (std::find(std::begin(kValueOptions), std::end(kValueOptions), option) ==
        std::end(kValueOptions)) {
      reason = "unknown option " + option;
      return false;
    }
    if (i + 1 >= args.size()) {
      reason = option + " needs a value";
      return false;
    }
    // The next argument is taken whatever it looks like, so "--log --fixed" logs to a file named
    // --fixed. Advancing i here keeps the loop from reading the value as an option.
    const std::string& value = args[++i];
    bool ok = true;
    if (option == "--prefix") {
      options.prefix = value;
    } else if (option == "--drive") {
      ok = value.size() == 1 && std::isalpha(static_cast<unsigned char>(value[0]));
      if (ok) options.drive = value[0];
    } else if (option == "--id") {
      // Number deduces one type from the field and both bounds, which is why the bounds are
      // spelled with the field's exact type; a plain 0 would not compile here.
      ok = Number(value, f.machineId, std::uint8_t{0}, std::uint8_t{255});
    } else if (option == "--flag") {
      ok = Number(value, f.flag, std::uint8_t{0}, std::uint8_t{255});
    } else if (option == "--kernel") {
      ok = FiveCharacters(value, f.kernelVersion);
    } else if (option == "--version") {
      ok = FiveCharacters(value, f.version);
    } else if (option == "--window") {
      ok = Number(value, f.windowBlocks, std::uint8_t{1}, std::uint8_t{255});
    } else if (option == "--counter") {
      ok = Number(value, f.counter, std::uint16_t{0}, std::uint16_t{65535});
    } else if (option == "--base") {
      ok = Number(value, f.baseSector, 1u, 0x7FFFFFu);
    } else if (option == "--stride") {
      ok = Number(value, f.slotStride, std::uint16_t{1}, std::uint16_t{65535});
    } else if (option == "--free") {
      std::uint64_t bytes = 0;
      ok = Number(value, bytes, std::uint64_t{0}, ~std::uint64_t{0});
      if (ok) options.driveOptions.freeBytes = bytes;
    } else if (option == "--log") {
      options.logPath = value;
    } else if (option == "--preview") {
      options.previewFolder = value;
    } else if (option == "--preview-model") {
      // main() dereferences the units looked up for this model and resolution without testing
      // them, so the ranges here and in the next branch must stay within what MachineUnitsForModel
      // accepts.
      ok = Number(value, options.previewModel, 0, kHighestModelIndex);
    } else if (option == "--preview-resolution") {
      ok = Number(value, options.previewResolution, 1, 100000);
    } else if (option == "--misbehave") {
      // Stops at the first bad item; the reason then quotes the whole list, not the item at fault.
      std::istringstream list(value);
      std::string item;
      while (ok && std::getline(list, item, ',')) ok = Misbehaviour(item, f.misbehave);
    }
    if (!ok) {
      // For example "bad value for --id: 256".
      reason = "bad value for " + option + ": " + value;
      return false;
    }
  }
  return true;
}
