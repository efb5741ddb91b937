/*
 * Turns the results of a store run into one text and puts it where the starting program asked for
 * it. The path comes from the environment, the text is built in memory, and writing takes both
 * finished, so the steps share no state.
 */
#include "delivery_report.h"

#include "platform/environment.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {
const char* OutcomeWord(DeliveryOutcome outcome) {
  switch (outcome) {
    case DeliveryOutcome::Stored:
      return "stored";
    case DeliveryOutcome::Failed:
      return "failed";
    case DeliveryOutcome::Skipped:
      break;
  }
  return "skipped";
}

// A reason or path on one line: a line break inside would end the line early.
std::string OneLine(std::u16string_view text) {
  std::string line = LqToUtf8(text);
  for (char& c : line) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // turn into spaces.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return line;
}
}  // namespace

std::string FormatDeliveryReport(int status, const std::vector<MachineDelivery>& machines,
                                 std::u16string_view message) {
  std::string text = "lqdelivery 1\n";
  int counts[3] = {};
  for (const MachineDelivery& machine : machines) {
    // The outcome's value is the index, so the order Stored, Failed, Skipped must match the counts
    // printed on the end line.
    ++counts[static_cast<int>(machine.outcome)];
    text += "machine ";
    text += static_cast<char>(machine.driveLetter);
    text += ": " + std::to_string(machine.deviceId) + " " + OutcomeWord(machine.outcome) + " " +
            OneLine(machine.detail) + "\n";
  }
  text += "end " + std::to_string(status) + " stored=" + std::to_string(counts[0]) +
          " failed=" + std::to_string(counts[1]) + " skipped=" + std::to_string(counts[2]);
  if (!message.empty()) text += " " + OneLine(message);
  return text + "\n";
}

std::u16string DeliveryReportPath() {
  const DWORD size = GetEnvironmentVariableW(kDeliveryReportVariable, nullptr, 0);
  if (size == 0) return {};
  std::u16string path(size, u'\0');
  const DWORD length = GetEnvironmentVariableW(kDeliveryReportVariable, path.data(), size);
  // The first call counts the terminating zero, the second does not: an 8-character path gives
  // size 9 and length 8. A length of size or more means the value grew in between.
  if (length == 0 || length >= size) return {};
  path.resize(length);
  return path;
}

bool WriteDeliveryReport(std::u16string_view path, const std::string& text) {
  const std::u16string target(path);
  const std::u16string temporary = target + u".new";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_FLAG_WRITE_THROUGH | FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole =
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
      written == text.size();
  // The file was opened without sharing, so it must be closed before it can be renamed.
  CloseHandle(file);
  if (whole && MoveFileExW(temporary.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileW(temporary.c_str());
  return false;
}
