// lqoptions: shows and changes a printer's laser settings, in the manner of lpoptions.
//   lqoptions [-p PRINTER]               list the settings by field name (default printer)
//   lqoptions -d PRINTER                 make it the default printer
//   lqoptions -p PRINTER -o Field=Value  change fields (same limits as the settings page)
//   lqoptions -p PRINTER --raw           the stored record's bytes on standard output
//   lqoptions --printers | --models
#include <getopt.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "default_printer.h"
#include "platform/printer_store.h"
#include "platform/text.h"
#include "printer_hints.h"
#include "printer_settings.h"
#include "settings/model_table.h"
#include "settings/settings_fields.h"

namespace {

// Turns the command line into one action on the printers of a prefix: listing, choosing a default,
// or reading and changing one printer's settings record. The main function first gathers all
// options, then tries the actions in a fixed order, and each ends the program with its exit code.
// For a settings request the record is loaded, changed in memory, stored, and then printed, so
// output shows the state after the change. Errors go to standard error through Fail, which keeps
// standard output usable by scripts.
constexpr int kExitFailure = 1;  // the printer or its store let us down
constexpr int kExitUsage = 2;    // the request itself is wrong

// The stream is the caller's choice: requested help goes to standard output, and the reminder
// after a bad option goes to standard error.
void PrintUsage(std::FILE* to) {
  std::fputs(
      "usage: lqoptions [-p PRINTER] [-o FIELD=VALUE]... [--limits | --raw]\n"
      "       lqoptions -d PRINTER\n"
      "       lqoptions --printers\n"
      "       lqoptions --models\n"
      "\n"
      "  -p, --printer NAME     the printer (see --printers; default: $LQ_PRINTER, else the\n"
      "                         one chosen with -d)\n"
      "  -d, --default NAME     make NAME the default printer\n"
      "  -o, --option F=V       set field F to V; may be repeated; nothing is stored\n"
      "                         unless every change is valid\n"
      "  -l, --limits           list the fields with the values each accepts\n"
      "      --raw              write the 1532-byte settings record to standard output\n"
      "      --printers         list the printers of the prefix\n"
      "      --models           list the printer names of every machine model\n"
      "  -h, --help             this text\n"
      "The printers are those of the prefix $LQ_PREFIX (default ~/.lqusb; scripts/prefix\n"
      "makes one).\n",
      to);
}

// Hands the code back so that a caller can report and return in one statement. ApplyChanges
// ignores the result because it goes on to the next change.
int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "lqoptions: %s\n", message.c_str());
  return code;
}

// Prints one line per name, so a model with several names repeats its index. Empty name slots are
// skipped, and the table is built in, so no prefix is needed.
int ListModels() {
  for (std::size_t index = 0; index < kModelTable.size(); ++index) {
    for (std::u16string_view name : kModelTable[index].names) {
      if (!name.empty()) std::printf("%zu\t%s\n", index, LqToUtf8(name).c_str());
    }
  }
  return 0;
}

int ChooseDefault(const std::string& name) {
  std::string error;
  if (!SetDefaultPrinter(name, error)) return Fail(kExitFailure, error);
  std::printf("default printer: \"%s\"\n", name.c_str());
  return 0;
}

int ListPrinters() {
  // A hint that is not empty is treated as failure, so a problem with the prefix is not mistaken
  // for an empty list, which prints nothing and succeeds.
  if (const std::string hint = PrefixHint(); !hint.empty()) return Fail(kExitFailure, hint);
  for (const std::u16string& name : LqListPrinters()) std::printf("%s\n", LqToUtf8(name).c_str());
  return 0;
}

// Limits are worked out from the model index in the record, so the same field can show different
// ranges for different printers. Read-only fields get a remark in place of a range.
void ListFields(const PrinterSettings& settings, bool withLimits) {
  const ConstSettingsView record = settings.record.view();
  std::printf("# printer %s, model %d, %s\n", LqToUtf8(settings.printer).c_str(),
              record.ModelIndex(), settings.stored ? "stored settings" : "defaults");
  for (const SettingsField& field : SettingsFields()) {
    std::string line = std::string(field.name) + "=" + FormatSettingsField(record, field);
    if (withLimits) {
      line += field.readOnly ? "  (read-only)"
                             : "  (" + FieldLimitText(field, record.ModelIndex()) + ")";
    }
    std::printf("%s\n", line.c_str());
  }
}

// Applies every change to the record; reports each bad one. True when all are valid.
bool ApplyChanges(PrinterSettings& settings, const std::vector<std::string>& changes) {
  bool allValid = true;
  for (const std::string& change : changes) {
    // The first equals sign divides the text, so "A=b=c" sets A to "b=c", and "A=" passes an empty
    // value on to SetSettingsField.
    const std::size_t equals = change.find('=');
    if (equals == std::string::npos) {
      Fail(kExitUsage, "\"" + change + "\": expected FIELD=VALUE");
      allValid = false;
      continue;
    }
    const std::string name = change.substr(0, equals);
    const SettingsField* field = FindSettingsField(name);
    if (field == nullptr) {
      Fail(kExitUsage, "\"" + name + "\": no such field (lqoptions -p PRINTER lists them)");
      allValid = false;
      continue;
    }
    const std::string_view value = std::string_view(change).substr(equals + 1);
    const FieldError error = SetSettingsField(settings.record.view(), *field, value);
    if (error != FieldError::None) {
      std::string message = change + ": " + std::string(FieldErrorText(error));
      // The accepted range is added only for these two errors, where another value would help.
      if (error == FieldError::OutOfRange || error == FieldError::NotANumber) {
        message += " (accepts " + FieldLimitText(*field, settings.record.view().ModelIndex()) + ")";
      }
      Fail(kExitUsage, message);
      allValid = false;
    }
  }
  return allValid;
}

}  // namespace

int main(int argc, char** argv) {
  // Long options without a letter need codes of their own; starting at 256 keeps them clear of
  // every character code.
  enum { kRaw = 256, kPrinters, kModels };
  const option longOptions[] = {
      {"printer", required_argument, nullptr, 'p'},
      {"option", required_argument, nullptr, 'o'},
      {"limits", no_argument, nullptr, 'l'},
      {"raw", no_argument, nullptr, kRaw},
      {"printers", no_argument, nullptr, kPrinters},
      {"models", no_argument, nullptr, kModels},
      {"default", required_argument, nullptr, 'd'},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };

  std::string printer;
  // Being optional, it tells a missing -d from one with an empty name. An empty -p, by contrast,
  // counts as none given.
  std::optional<std::string> chosen;
  std::vector<std::string> changes;
  bool raw = false, limits = false, printers = false, models = false;
  // Options are only recorded here, so their order does not matter, except that -h and an unknown
  // option end the program at once. A repeated -p replaces the earlier one, while each -o is
  // added.
  for (int c; (c = getopt_long(argc, argv, "p:o:d:lh", longOptions, nullptr)) != -1;) {
    switch (c) {
      case 'p':
        printer = optarg;
        break;
      case 'o':
        changes.emplace_back(optarg);
        break;
      case 'd':
        chosen = optarg;
        break;
      case 'l':
        limits = true;
        break;
      case kRaw:
        raw = true;
        break;
      case kPrinters:
        printers = true;
        break;
      case kModels:
        models = true;
        break;
      case 'h':
        PrintUsage(stdout);
        return 0;
      default:
        PrintUsage(stderr);
        return kExitUsage;
    }
  }
  if (optind < argc)
    return Fail(kExitUsage, std::string("unexpected argument \"") + argv[optind] + "\"");
  // These two need no printer and come before the other checks, so further options beside them are
  // ignored; --models wins over --printers.
  if (models) return ListModels();
  if (printers) return ListPrinters();
  if (chosen) {
    if (!printer.empty() || !changes.empty() || raw || limits) {
      return Fail(kExitUsage, "-d takes no other options");
    }
    return ChooseDefault(*chosen);
  }
  if (printer.empty()) printer = DefaultPrinter().value_or("");
  if (printer.empty()) {
    return Fail(kExitUsage,
                "which printer? -p NAME, LQ_PRINTER=NAME, or a default chosen with lqoptions -d "
                "NAME (lqoptions --printers lists them)");
  }
  if (raw && limits) return Fail(kExitUsage, "--raw and --limits exclude each other");

  PrinterSettings settings;
  std::string error;
  // Loading comes before the changes because they edit an existing record: fields not named keep
  // their values, and the limits depend on its model.
  if (!LoadPrinterSettings(LqFromUtf8(printer), settings, error)) return Fail(kExitFailure, error);

  if (!changes.empty()) {
    // The bad changes have been reported one by one, and returning here before the store is what
    // makes the request all or nothing.
    if (!ApplyChanges(settings, changes)) return Fail(kExitUsage, "nothing was changed");
    if (!StorePrinterSettings(settings, error)) return Fail(kExitFailure, error);
    // Keeps the heading right when -o and -l are combined: a printer that had defaults until now
    // is listed with "stored settings".
    settings.stored = true;
  }

  if (raw) {
    const std::size_t written =
        std::fwrite(settings.record.data(), 1, SettingsRecord::size(), stdout);
    // The output is buffered, so fwrite can succeed while the device is full. The flush brings
    // such an error out while the exit code can still report it.
    if (written != SettingsRecord::size() || std::fflush(stdout) != 0) {
      return Fail(kExitFailure, "standard output cannot be written");
    }
    return 0;
  }
  // A plain -o succeeds silently; the fields are listed after a change only when -l asks for them.
  if (changes.empty() || limits) ListFields(settings, limits);
  return 0;
}
