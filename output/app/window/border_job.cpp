// Border mode: the four boxes of the border settings and the border job on the ticked
// machines.
#include <array>
#include <string>
#include <vector>

#include "border_settings.h"
#include "link/job_start.h"
#include "link/transfer_workers.h"
#include "main_window.h"
#include "output_strings.h"
#include "platform/combobox.h"
#include "platform/mfc.h"
#include "window_texts.h"

namespace {
std::vector<int> Steps(std::initializer_list<std::array<int, 3>> runs) {
  std::vector<int> values;
  for (const auto& [from, to, step] : runs) {
    for (int v = from; v <= to; v += step) values.push_back(v);
  }
  return values;
}

// Fills a box with its entries, each carrying its value, selecting the stored one; an
// editable box shows a value it does not offer as typed text.
void Fill(HWND dialog, int id, const std::vector<int>& values, int stored, bool editable) {
  const HWND box = GetDlgItem(dialog, id);
  bool found = false;
  for (const int value : values) {
    const std::string digits = std::to_string(value);
    const std::u16string text(digits.begin(), digits.end());
    const LRESULT at = SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(at), value);
    if (value == stored) {
      SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
      found = true;
    }
  }
  if (!found && editable) SetDlgItemInt(dialog, id, static_cast<UINT>(stored), TRUE);
}

// The whole of a machine's copy of a border file up to its first zero byte; false when
// it cannot be read.
bool ReadWhole(const std::u16string& path, std::string& out) {
  CFile file;
  if (path.empty() || !file.Open(path.c_str(), CFile::modeRead)) return false;
  try {
    const auto length = static_cast<std::size_t>(file.GetLength());
    std::string bytes(length + 1, '\0');
    bytes.resize(file.Read(bytes.data(), static_cast<UINT>(length)));
    out = bytes.substr(0, bytes.find('\0'));
    file.Close();
  } catch (CFileException* error) {
    error->Delete();
    return false;
  }
  return true;
}
}  // namespace

void COutputDlg::FillBorderBoxes() {
  const BorderSettings stored = LoadBorderSettings();
  borderPower_ = stored.power;
  borderQuality_ = stored.quality;
  borderMinSpeed_ = stored.minSpeed;
  borderMaxSpeed_ = stored.maxSpeed;
  Fill(window_, kBorderPower, Steps({{0, 9, 1}, {10, 100, 10}}), stored.power, true);
  Fill(window_, kBorderQuality, Steps({{0, 6, 1}}), stored.quality, false);
  Fill(window_, kBorderMinSpeed, Steps({{24, 144, 12}}), stored.minSpeed, true);
  Fill(window_, kBorderMaxSpeed,
       Steps({{1, 9, 1}, {10, 90, 10}, {100, 450, 50}, {500, 1700, 100}, {1800, 3800, 200}}),
       stored.maxSpeed, true);
}

void COutputDlg::BorderJob() {
  if (!SyncTicks()) {
    ShowError(window_, IDS_CHOOSE_DEVICE);
    return;
  }
  // Typed values are taken as they are, a text that is no number as 0, and kept.
  const auto read = [&](int id) {
    return static_cast<int>(GetDlgItemInt(window_, id, nullptr, FALSE));
  };
  const BorderSettings settings{read(kBorderPower), read(kBorderQuality), read(kBorderMinSpeed),
                                read(kBorderMaxSpeed)};
  borderPower_ = settings.power;
  borderQuality_ = settings.quality;
  borderMinSpeed_ = settings.minSpeed;
  borderMaxSpeed_ = settings.maxSpeed;
  SaveBorderSettings(settings);
  const std::string pens = BorderPenGroup(settings);
  for (DeviceRecord* device = manager_.FirstChosen(); device != nullptr;
       device = manager_.NextChosen(device)) {
    std::string header;
    std::string outline;
    if (!ReadWhole(device->borderHeaderPath, header) ||
        !ReadWhole(device->borderDataPath, outline)) {
      return;
    }
    device->borderCommand = header + pens + outline;
  }
  manager_.startGate = 1;
  for (DeviceRecord* device = manager_.FirstChosen(); device != nullptr;
       device = manager_.NextChosen(device)) {
    if (device->busy || device->linkState != kLinkIdle || device->borderCommand.empty()) continue;
    const int handshake = BorderJobHandshake(*device);
    if (handshake != kHandshakeDone) {
      ShowStatus(device, static_cast<WPARAM>(handshake), 0);
      continue;
    }
    device->notifyWindow = window_;
    StartWorker(manager_, BorderSendWorker, device);
  }
  manager_.startGate = 0;
}
