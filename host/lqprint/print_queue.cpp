/*
 * Makes the spool folder and keeps prints one at a time with a file lock in it, held from Join
 * until the destructor closes the descriptor.
 */
#include "print_queue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/prefix.h"

std::string SpoolFolder(std::string& error) {
  std::string folder;
  if (!LqMapWindowsPath(u"C:\\WINDOWS\\system32\\spool\\PRINTERS", folder)) {
    error = "the prefix has no system directory for the spool folder";
    return {};
  }
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  if (failed) {
    error = "the spool folder " + folder + " cannot be made: " + failed.message();
    return {};
  }
  return folder;
}

bool PrintQueue::Join(std::string& error) {
  const std::string folder = SpoolFolder(error);
  if (folder.empty()) return false;
  const std::string path = folder + "/lqprint.lock";
  // Close-on-exec: the queue is this print's, not the output program's it starts.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd_ < 0) {
    error = "the print queue " + path + " cannot be opened";
    return false;
  }
  // Tried without waiting first, so that the message appears only when another print holds the
  // lock.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno == EWOULDBLOCK && ::isatty(STDERR_FILENO)) {
    std::fputs("lqprint: waiting for the print before this one to end\n", stderr);
  }
  // Now waits for the lock; a signal that interrupts the wait only starts it again.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      error = "the print queue " + path + " cannot be joined";
      return false;
    }
  }
  return true;
}

PrintQueue::~PrintQueue() {
  // Closing is what drops the lock; the file itself stays for the next print to lock.
  if (fd_ >= 0) ::close(fd_);  // gives the queue to the next print
}
