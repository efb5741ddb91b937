// A loop device over an image file, for tests that need the kernel's block layer between
// the two sides of a machine's drive. Making one needs root and /dev/loop-control; where
// it cannot be made, Attach says why, so the test can skip with that reason.
#pragma once

#include <string>

class LoopDevice {
 public:
  LoopDevice() = default;
  ~LoopDevice();  // detaches
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  // Binds a free loop device to `imagePath` (read and write, through the page cache of the
  // image, so a write to the image by another program is what the device holds). False
  // with the reason in `why`. The device detaches itself when the last opener closes it,
  // so a test that dies leaves none behind.
  // A read-only device stands for a write-protected medium.
  bool Attach(const std::string& imagePath, std::string& why, bool readOnly = false);
  // Detaches, as the device's cable pulled: the kernel lets handles already open keep the
  // device until they close it.
  void Detach();
  // The medium goes: the image is cut to nothing and the device told its new size, so
  // every later transfer falls off its end.
  bool Vanish(const std::string& imagePath);

  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};
