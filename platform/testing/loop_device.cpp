/*
 * Binds an image file to a free kernel loop device and keeps the device's open descriptor as the
 * mark of being attached, with -1 for nothing bound. Attach gets a number from the control device,
 * opens that node and configures it; Detach clears the binding, and the destructor takes the same
 * path. Vanish needs the descriptor, so it works only between the two.
 */
#include "platform_testing/loop_device.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string Reason(const std::string& what, int err) {
  return what + ": " + std::strerror(err) + " (loop devices need root and /dev/loop-control)";
}

}  // namespace

LoopDevice::~LoopDevice() {
  Detach();
}

bool LoopDevice::Attach(const std::string& imagePath, std::string& why, bool readOnly) {
  const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0) {
    why = Reason("cannot open /dev/loop-control", errno);
    return false;
  }
  const int image = ::open(imagePath.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (image < 0) {
    why = Reason("cannot open " + imagePath, errno);
    ::close(control);
    return false;
  }
  // Another program may take the free device between our asking and binding: ask again.
  for (int attempt = 0; attempt < 20 && fd_ < 0; ++attempt) {
    const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
    if (number < 0) {
      why = Reason("no free loop device", errno);
      break;
    }
    const std::string path = "/dev/loop" + std::to_string(number);
    const int device = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (device < 0) {
      why = Reason("cannot open " + path, errno);
      break;
    }
    loop_config config{};
    config.fd = static_cast<__u32>(image);
    config.info.lo_flags = LO_FLAGS_AUTOCLEAR | (readOnly ? LO_FLAGS_READ_ONLY : 0);
    if (::ioctl(device, LOOP_CONFIGURE, &config) == 0) {
      fd_ = device;
      path_ = path;
    } else {
      // close may change errno, so the bind's error is saved first. EBUSY leads to another
      // attempt; other errors end the search.
      const int err = errno;
      ::close(device);
      if (err != EBUSY) {
        why = Reason("cannot bind " + path, err);
        break;
      }
    }
  }
  ::close(image);
  ::close(control);
  return fd_ >= 0;
}

void LoopDevice::Detach() {
  if (fd_ < 0) return;
  ::ioctl(fd_, LOOP_CLR_FD, 0);
  ::close(fd_);
  // With -1 here the destructor does nothing after an explicit Detach.
  fd_ = -1;
}

bool LoopDevice::Vanish(const std::string& imagePath) {
  // The cut comes first, because the capacity request makes the kernel take the image's size anew.
  return fd_ >= 0 && ::truncate(imagePath.c_str(), 0) == 0 &&
         ::ioctl(fd_, LOOP_SET_CAPACITY, 0) == 0;
}
