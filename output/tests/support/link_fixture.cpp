/*
 * Gives transfer workers a live window to report to and tests a prefix with simulated machines to
 * send to. The start helpers put the window's handle into the device record and launch a worker on
 * its slot; its reports come to Procedure on the window's own thread, which copies them, releases
 * the worker and stores them. Tests read the stored reports from their own thread, so these are
 * guarded by lock_. The window must be destroyed before the manager, whose records the queued
 * reports point into.
 */
#include "link_fixture.h"

#include <chrono>
#include <filesystem>
#include <random>

#include "link/job_start.h"
#include "link/transfer_workers.h"
#include "platform/window.h"

ReportWindow::ReportWindow() {
  std::mutex ready;
  std::condition_variable created;
  thread_ = std::thread([&] {
    // Created on the thread that runs the loop, since a window's messages are delivered only to
    // its creating thread.
    HWND window = LqCreateMessageWindow(&ReportWindow::Procedure);
    // Messages that arrive before this find no object, and Procedure answers them with 0.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    {
      std::lock_guard guard(ready);
      window_ = window;
      threadId_ = GetCurrentThreadId();
    }
    created.notify_all();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    // A window can be destroyed only by the thread that made it.
    DestroyWindow(window);
  });
  std::unique_lock guard(ready);
  created.wait(guard, [&] { return window_ != nullptr; });
}

// The quit message goes to the thread's queue and ends its loop; the join then makes sure no
// report is being handled while the members go away.
ReportWindow::~ReportWindow() {
  PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
  thread_.join();
}

LRESULT ReportWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ReportWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return 0;
  if (message == kHoldReports) {
    // Sleeping here blocks the window's only thread, so reports posted meanwhile stay queued and
    // their workers get no acknowledgement.
    std::this_thread::sleep_for(std::chrono::milliseconds(wParam));
    return 0;
  }
  if (message == WM_DEVICES_CHANGED) {
    std::lock_guard guard(self->lock_);
    ++self->devicesChanged_;
    return 0;
  }
  if (message != WM_TRANSFER_STATUS) return 0;
  auto* status = reinterpret_cast<StatusRecord*>(lParam);
  if (status == nullptr) return -1;
  // Only these two codes carry a byte count; the others are kept with 0.
  const bool progress = wParam == kTransferWindowSent || wParam == kTransferChunkStored;
  Report report{wParam, status->deviceId, progress ? status->bytesDone.load() : 0};
  // Everything is read before the worker is let go.
  if (progress) {
    // From here the worker may change the record, so only the copy is used. The event may be null,
    // in which case nobody is waiting.
    if (HANDLE event = status->ackEvent) SetEvent(event);
  }
  self->Keep(report);
  return 0;
}

void ReportWindow::Keep(const Report& report) {
  {
    std::lock_guard guard(lock_);
    reports_.push_back(report);
  }
  arrived_.notify_all();
}

// Looks at what has already arrived before it waits, so a code reported earlier succeeds at once.
// It cannot be used to wait for a second report of the same code.
bool ReportWindow::WaitFor(WPARAM code, int seconds) {
  std::unique_lock guard(lock_);
  return arrived_.wait_for(guard, std::chrono::seconds(seconds), [&] {
    for (const Report& report : reports_) {
      if (report.code == code) return true;
    }
    return false;
  });
}

// Only neighbouring repeats are folded: sent, sent, stored, sent gives sent, stored, sent.
std::vector<WPARAM> ReportWindow::Codes() const {
  std::lock_guard guard(lock_);
  std::vector<WPARAM> codes;
  for (const Report& report : reports_) {
    // Progress repeats as often as the job needs; its first report stands for all.
    if ((report.code == kTransferWindowSent || report.code == kTransferChunkStored) &&
        !codes.empty() && codes.back() == report.code) {
      continue;
    }
    codes.push_back(report.code);
  }
  return codes;
}

std::vector<Report> ReportWindow::Reports() const {
  std::lock_guard guard(lock_);
  return reports_;
}

int ReportWindow::DevicesChanged() const {
  std::lock_guard guard(lock_);
  return devicesChanged_;
}

// Tests the condition before the clock, so it runs at least once even with zero seconds. It is
// called on the caller's thread about every 2 ms and should be cheap.
bool Eventually(const std::function<bool()>& condition, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void LinkTest::SetUp() {
  TempPrefixTest::SetUp();
  // Protocol waits shrink twenty-fold, no further: the handshake's 2 s of polling and the
  // second a window's progress report has to be read in must stay well above the scheduling
  // delays of a loaded machine running sanitizer builds.
  WriteText("setup.conf", "time_scale=0.05\nlanguage=0x0409\n");
  manager_ = std::make_unique<CUsbDevManager>();
  window_ = std::make_unique<ReportWindow>();
}

void LinkTest::TearDown() {
  // The window goes first: the reports still queued for it point into the manager, and it
  // reads each one as it takes it. Workers that report later find no window.
  window_.reset();
  manager_.reset();
  machines_.clear();
  TempPrefixTest::TearDown();
}

// Starts over within one test: the drives are emptied, while the prefix and its setup.conf stay.
void LinkTest::ResetMachines() {
  window_.reset();  // first, as at the end of a test
  manager_.reset();
  machines_.clear();
  std::filesystem::remove_all(PrefixFile("drives"));
  manager_ = std::make_unique<CUsbDevManager>();
  window_ = std::make_unique<ReportWindow>();
}

// Posted, not sent, so the caller goes on at once and the window falls asleep when it reaches the
// message.
void ReportWindow::HoldReports(std::chrono::milliseconds duration) {
  PostMessageW(window_, kHoldReports, static_cast<WPARAM>(duration.count()), 0);
}

// The machines are held by pointer, so the returned reference stays good when the vector grows,
// until the machines are cleared.
MachineFirmware& LinkTest::AddMachine(char letter, FirmwareConfig config, DriveOptions options) {
  auto machine = std::make_unique<SimulatedMachine>(prefix_, letter, std::move(config), options);
  std::string reason;
  EXPECT_TRUE(machine->Start(reason)) << reason;
  machines_.push_back(std::move(machine));
  return machines_.back()->Firmware();
}

void LinkTest::WriteJob(const std::string& bytes) const {
  WriteText("drive_c/WINDOWS/system32/lqdatatempfile", bytes);
}

// The standard fixes the sequence of mt19937, so equal seeds give equal jobs. The header takes 19
// bytes, so a size of 500 adds 481 letters; a size below 19 cuts the header.
std::string LinkTest::MakeJob(std::size_t size, unsigned seed) {
  std::string job = "POS10,20,300,400,0;";
  std::mt19937 draw(seed);
  while (job.size() < size) job += static_cast<char>('A' + draw() % 26);
  job.resize(size);
  return job;
}

// The handshake runs on the calling thread, and if it fails its code is returned and no worker
// starts.
int LinkTest::StartDataJob(DeviceRecord& device) {
  const int handshake = DataJobHandshake(device);
  if (handshake != kHandshakeDone) return handshake;
  // Set before the worker starts, so that its first report already has a window to go to.
  device.notifyWindow = window_->Handle();
  TransferSlot& slot = slots_.For(device);
  slot.device = &device;
  EXPECT_TRUE(StartWorker(*manager_, DataSendWorker, &slot));
  return handshake;
}

// Unlike a data job this starts without a handshake here; the destination travels to the worker in
// the slot.
void LinkTest::StartFileStore(DeviceRecord& device, const std::u16string& destination) {
  device.notifyWindow = window_->Handle();
  TransferSlot& slot = slots_.For(device);
  slot.device = &device;
  slot.destinationPath = destination;
  EXPECT_TRUE(StartWorker(*manager_, FileStoreWorker, &slot));
}

// Both must hold at the same moment: the busy mark cleared and the link back to idle.
bool LinkTest::WaitIdle(DeviceRecord& device, int seconds) {
  return Eventually([&] { return device.busy == 0 && device.linkState == kLinkIdle; }, seconds);
}
