// Follows plugs and unplugs while the process has windows to tell.
#pragma once

namespace lq {

// Starts the follower once per process (a thread on a udev monitor of block devices and
// on the mount table), unless machine drives are off. Safe to call from any thread, often.
void StartDriveFollower();

}  // namespace lq
