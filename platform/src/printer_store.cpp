// The printers' stored defaults: the public DEVMODE as "Field=value" lines, the private
// part as raw bytes.
#include "platform/printer_store.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "host_file.h"
#include "platform/error.h"
#include "platform/prefix.h"
#include "platform/text.h"
#include "printer_folder.h"

namespace {

// The flag serves three ends: the bit set in dmFields, the mark for a field already seen, and the
// selector in Store.
struct DevmodeField {
  const char* key;
  DWORD flag;
  int minimum;
  int maximum;
};

// No maximum exceeds 32767, so the cast to SHORT after the range check loses nothing.
constexpr DevmodeField kFields[] = {
    {"PaperWidth", DM_PAPERWIDTH, 1, 32767},     {"PaperLength", DM_PAPERLENGTH, 1, 32767},
    {"PrintQuality", DM_PRINTQUALITY, 1, 32767}, {"Color", DM_COLOR, 1, 2},
    {"Orientation", DM_ORIENTATION, 1, 2},
};

// The carriage return is stripped only at the end, which lets files with CRLF line ends parse.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// A print quality sets both resolutions and therefore two bits of dmFields. Orientation is the
// default branch, so a new row in kFields needs its own case here or its value would land in
// dmOrientation.
void Store(DEVMODEW& devmode, DWORD flag, SHORT value) {
  switch (flag) {
    case DM_PAPERWIDTH:
      devmode.dmPaperWidth = value;
      break;
    case DM_PAPERLENGTH:
      devmode.dmPaperLength = value;
      break;
    case DM_PRINTQUALITY:
      devmode.dmPrintQuality = value;
      devmode.dmYResolution = value;
      devmode.dmFields |= DM_YRESOLUTION;
      break;
    case DM_COLOR:
      devmode.dmColor = value;
      break;
    default:
      devmode.dmOrientation = value;
      break;
  }
  devmode.dmFields |= flag;
}

// Every line must be a known field with a value in its range, each field at most once.
bool ParseDevmode(const std::string& text, DEVMODEW& devmode) {
  std::size_t start = 0;
  DWORD seen = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    // A last line without a newline still counts; start then moves past the end and stops the
    // loop.
    if (end == std::string::npos) end = text.size();
    const std::string_view line = Trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view number = Trim(line.substr(equals + 1));
    const auto field = std::find_if(std::begin(kFields), std::end(kFields),
                                    [&](const DevmodeField& f) { return key == f.key; });
    // One unknown or repeated key rejects the whole text, not just its line.
    if (field == std::end(kFields) || (seen & field->flag) != 0) return false;
    int value = 0;
    // from_chars stops at the first character that is no digit, so the end is compared too: "2100"
    // passes, while "2100x" fails, as do an empty value and one too large for int.
    const auto [rest, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || rest != number.data() + number.size() || value < field->minimum ||
        value > field->maximum) {
      return false;
    }
    seen |= field->flag;
    Store(devmode, field->flag, static_cast<SHORT>(value));
  }
  return true;
}

}  // namespace

std::vector<std::u16string> LqListPrinters() {
  std::vector<std::u16string> names;
  for (const std::string& name : lq::PrinterFolderNames()) names.push_back(LqFromUtf8(name));
  return names;
}

// The result is assembled in locals and `printer` is assigned only at the end, so a failure leaves
// the caller's value untouched.
bool LqLoadPrinter(std::u16string_view name, LqPrinterDefaults& printer) {
  std::string folder;
  std::u16string stored;
  if (!lq::FindPrinterFolder(name, folder, stored)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return false;
  }
  std::string text;
  int err = 0;
  DEVMODEW devmode{};
  // The public part is required: a missing file is reported as invalid data, just like a malformed
  // one. An empty file parses and leaves dmFields at zero.
  if (!lq::ReadWholeFile(folder + "/devmode", text, err) || !ParseDevmode(text, devmode)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  // One unit is held back for the terminator, which the zeroed structure already supplies. With
  // CCHDEVICENAME at 32, a name of 40 units is cut to 31; printer.name keeps it whole.
  const SIZE_T copied = std::min<SIZE_T>(stored.size(), CCHDEVICENAME - 1);
  std::copy_n(stored.begin(), copied, devmode.dmDeviceName);
  // These values are fixed, not read from the file, and add no bits to dmFields.
  devmode.dmSpecVersion = 0x0401;
  devmode.dmSize = sizeof(DEVMODEW);
  devmode.dmDriverExtra = 0;
  devmode.dmScale = 100;
  devmode.dmCopies = 1;

  // The private part is optional. No file leaves this empty, whereas a file of zero length gives a
  // present but empty vector; errors other than ENOENT fail the load.
  std::optional<std::vector<BYTE>> privatePart;
  std::string bytes;
  if (lq::ReadWholeFile(folder + "/private", bytes, err)) {
    privatePart.emplace(bytes.begin(), bytes.end());
  } else if (err != ENOENT) {
    SetLastError(LqErrorFromErrno(err));
    return false;
  }
  printer.name = std::move(stored);
  printer.devmode = devmode;
  printer.privatePart = std::move(privatePart);
  return true;
}

bool LqStorePrivatePart(std::u16string_view name, const std::vector<BYTE>& bytes) {
  std::string folder;
  std::u16string stored;
  if (!lq::FindPrinterFolder(name, folder, stored)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return false;
  }
  // The view carries its length, so zero bytes inside the private part are written too.
  // LqWriteFileAtomically sets the last error if the write fails.
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return LqWriteFileAtomically(folder + "/private", view);
}
