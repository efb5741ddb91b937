// A prefix with simulated machines on its drives, a fast clock, and a window that
// collects the transfer workers' reports.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "firmware/simulated_machine.h"
#include "link/transfer_slot.h"
#include "link/usb_dev_manager.h"
#include "platform_testing/temp_prefix.h"

struct Report {
  WPARAM code;
  BYTE deviceId;
  DWORD bytesDone;
};

// A message window on a thread of its own, as the main window receives the workers'
// messages: it keeps every report and acknowledges progress (codes 1 and 6).
class ReportWindow {
 public:
  ReportWindow();
  ~ReportWindow();
  HWND Handle() const { return window_; }
  // Waits (real time) until a report with this code arrived; false after the time-out.
  bool WaitFor(WPARAM code, int seconds = 10);
  std::vector<WPARAM> Codes() const;
  std::vector<Report> Reports() const;
  int DevicesChanged() const;
  // Keeps the reports that come next waiting in the queue for that long (real time), as a
  // window busy elsewhere would.
  void HoldReports(std::chrono::milliseconds duration);

 private:
  static constexpr UINT kHoldReports = WM_USER + 1;
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Keep(const Report& report);

  mutable std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<Report> reports_;
  int devicesChanged_ = 0;
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
  std::thread thread_;
};

class LinkTest : public TempPrefixTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A machine on a drive of the prefix, serving until the test ends.
  MachineFirmware& AddMachine(char letter, FirmwareConfig config = {}, DriveOptions options = {});
  SimulatedMachine& Machine(std::size_t index) { return *machines_[index]; }
  // A fresh device manager and report window and no machines, for the next case of a table.
  void ResetMachines();

  // The rendering plug-in's job data file in the system directory.
  void WriteJob(const std::string& bytes) const;
  // A job that starts with its position command, then bytes that follow from the seed.
  static std::string MakeJob(std::size_t size, unsigned seed = 1);

  // Finds the machines of the prefix.
  int Scan() { return manager_->ScanMachines(); }
  DeviceRecord& Device(BYTE id) { return *manager_->DeviceById(id); }

  // The window's side of a data job: handshake, then the worker.
  int StartDataJob(DeviceRecord& device);
  void StartFileStore(DeviceRecord& device, const std::u16string& destination);
  // Waits (real time) until the machine's worker is done with it.
  bool WaitIdle(DeviceRecord& device, int seconds = 20);

  std::unique_ptr<CUsbDevManager> manager_;
  TransferSlotTable slots_;
  std::unique_ptr<ReportWindow> window_;

 private:
  std::vector<std::unique_ptr<SimulatedMachine>> machines_;
};

// Waits (real time) until the condition holds.
bool Eventually(const std::function<bool()>& condition, int seconds = 10);
