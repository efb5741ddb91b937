// The machine link through the kernel's block layer: the machine's drive is a loop device
// over its image, as a real machine's USB disk is a block device. The firmware's side
// watches the image from here: it takes each command written into the command slot and
// writes its answers into the status slot, as the machine rewrites the medium underneath.
// Skipped where no loop device can be made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "firmware/machine_firmware.h"
#include "link/drive_workers.h"
#include "link/job_start.h"
#include "link/mailbox_layout.h"
#include "link/status_record.h"
#include "link/transfer_workers.h"
#include "platform/device_change.h"
#include "platform/window.h"
#include "platform_testing/loop_device.h"
#include "support/link_fixture.h"

namespace {

// The firmware on the image: what the program writes into slot 0 reaches it, what it
// answers is written into slot 1. Data blocks are not passed on (a watcher of the image
// cannot tell two writes of one slot apart); these tests need none to arrive.
class ImageFirmware {
 public:
  ImageFirmware(const std::string& image, FirmwareConfig config)
      : firmware_(config), fd_(::open(image.c_str(), O_RDWR | O_CLOEXEC)) {
    Sector boot{};
    firmware_.ReadVolume(0, boot);
    ::pwrite(fd_, boot.data(), boot.size(), 0);
    thread_ = std::thread([this] { Watch(); });
  }
  ~ImageFirmware() {
    Stop();
    ::close(fd_);
  }
  void Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  std::uint64_t Slot(unsigned n) const {
    const FirmwareConfig& config = firmware_.Config();
    return (static_cast<std::uint64_t>(n) * config.slotStride + config.baseSector) * 512;
  }
  // The machine rewrites its status sector.
  void WriteStatus(const Sector& status) const {
    ::pwrite(fd_, status.data(), status.size(), static_cast<off_t>(Slot(1)));
  }
  MachineFirmware& Firmware() { return firmware_; }

 private:
  void Watch() {
    Sector command{};
    Sector shown{};
    while (running_) {
      Sector now{};
      if (::pread(fd_, now.data(), now.size(), static_cast<off_t>(Slot(0))) == 512 &&
          now != command) {
        command = now;
        firmware_.WriteVolume(Slot(0), now);
      }
      Sector status{};
      if (firmware_.ReadVolume(Slot(1), status) && status != shown) {
        shown = status;
        WriteStatus(status);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  MachineFirmware firmware_;
  int fd_;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

// The main window's part of following drives: each volume arrival or removal starts the
// drive-change worker, which reports to the report window.
CUsbDevManager* followingManager = nullptr;
HWND followingReports = nullptr;

LRESULT MainWindow(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_DEVICECHANGE ||
      (wParam != DBT_DEVICEARRIVAL && wParam != DBT_DEVICEREMOVECOMPLETE)) {
    return 0;
  }
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
  if (header->dbch_devicetype != DBT_DEVTYP_VOLUME) return 0;
  const DWORD mask = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(lParam)->dbcv_unitmask;
  StartWorker(
      *followingManager, DriveChangeWorker,
      new DriveChange{followingManager, static_cast<DWORD>(wParam), mask, followingReports});
  return 1;
}

class BlockDeviceLinkTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    image_ = PrefixFile("machine.img");
    WriteText("machine.img", std::string(4096 * 512, '\0'));
    std::string why;
    if (!loop_.Attach(image_, why)) GTEST_SKIP() << "no loop device here: " << why;
    std::filesystem::create_directories(PrefixFile("drive_e/LORQUEN"));
    std::filesystem::create_directory_symlink(PrefixFile("drive_e"), PrefixFile("dosdevices/e:"));
    WriteText("dosdevices/e:.removable", "");
    std::filesystem::create_symlink(loop_.Path(), PrefixFile("dosdevices/e::"));
    followingManager = manager_.get();
    followingReports = window_->Handle();
  }

  // A plug or unplug of drive E: as the platform's follower tells it.
  // The main window lives on this thread, which handles the message while it waits.
  void Broadcast(DWORD event) {
    std::atomic<bool> done{false};
    std::thread follower([&] {
      LqBroadcastVolumeChange(event, 1u << 4);
      done = true;
    });
    MSG message{};
    while (!done) {
      PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
      Sleep(1);
    }
    follower.join();
  }

  std::string image_;
  LoopDevice loop_;
};

}  // namespace

TEST_F(BlockDeviceLinkTest, APluggedMachineIsProbedPolledAndDroppedThroughTheBlockDevice) {
  FirmwareConfig config;
  config.machineId = 4;
  config.kernelVersion = "K2.01";
  ImageFirmware machine(image_, config);
  const HWND window = LqCreateMessageWindow(MainWindow);

  Broadcast(DBT_DEVICEARRIVAL);
  ASSERT_TRUE(Eventually([&] { return window_->DevicesChanged() == 1; }));
  DeviceRecord& device = Device(4);
  ASSERT_TRUE(device.present);
  EXPECT_EQ(device.driveLetter, u'E');
  EXPECT_EQ(std::u16string(device.kernelVersion), u"K2.01");

  // The machine rewrites its status underneath; the next poll sees it.
  machine.Stop();
  for (const BYTE status : std::array<BYTE, 3>{5, 7, 5}) {
    device.machineStatus = 3;  // cannot satisfy the wait
    Sector block{};
    block[0] = 1;
    block[1] = status;
    machine.WriteStatus(block);
    EXPECT_TRUE(WaitStatus(device, status, 10, 400)) << int{status};
  }

  Broadcast(DBT_DEVICEREMOVECOMPLETE);
  ASSERT_TRUE(Eventually([&] { return window_->DevicesChanged() == 2; }));
  EXPECT_FALSE(Device(4).listed);
  DestroyWindow(window);
}

// The medium goes while the job is sent: a block that cannot be written ends the job with
// a write error; a worker waiting for the machine's answer instead waits, as for any
// machine that has gone, until the user cancels. Either way it ends, and the machine is
// no longer present.
TEST_F(BlockDeviceLinkTest, ADeviceGoneInTheMiddleOfATransferEndsIt) {
  WriteJob(MakeJob(512 * 512));
  FirmwareConfig config;
  config.windowBlocks = 4;
  ImageFirmware machine(image_, config);
  const HWND window = LqCreateMessageWindow(MainWindow);
  ASSERT_EQ(Scan(), 1);
  DeviceRecord& device = Device(1);
  ASSERT_EQ(StartDataJob(device), kHandshakeDone);
  ASSERT_TRUE(Eventually([&] { return device.busy != 0; }));
  ASSERT_TRUE(loop_.Vanish(image_));
  loop_.Detach();
  Broadcast(DBT_DEVICEREMOVECOMPLETE);
  ASSERT_TRUE(Eventually([&] { return window_->DevicesChanged() == 1; }));
  EXPECT_FALSE(device.present);
  const auto ended = [&] {
    for (const WPARAM code : window_->Codes()) {
      if (code == kTransferWriteError || code == kTransferCancelled) return true;
    }
    return false;
  };
  if (!Eventually(ended, 2)) device.cancelRequested = 1;  // the user gives up
  ASSERT_TRUE(Eventually(ended));
  ASSERT_TRUE(WaitIdle(device));
  EXPECT_FALSE(device.present);
  DestroyWindow(window);
}
