// What a simulated machine is: where its mailbox lies on the volume, how it identifies
// itself, its window of data blocks, and the ways it can be told to misbehave.
#pragma once

#include <cstdint>
#include <set>
#include <string>

struct FirmwareMisbehaviour {
  // Commits (counted from 1 over the machine's life) answered with a resend request.
  std::set<unsigned> resendCommits;
  // Every commit is answered with a resend request with this chance (0..1), drawn from
  // a generator seeded with resendSeed, so a run can be repeated.
  double resendChance = 0.0;
  unsigned resendSeed = 1;
  // From this commit on (0: never) the machine stops answering commits at all.
  unsigned silentFromCommit = 0;
  // Commits are first answered with a stray status above 9; the real answer only comes
  // when the machine is asked to answer again.
  bool strayAnswers = false;
  // After this many data blocks of a job (0: never) the machine reports status 0.
  unsigned stopAfterBlocks = 0;
  // Job starts (data and border) are answered with status 4 (busy).
  bool refuseJobs = false;
  // A new ID is refused with status 2.
  bool refuseNewId = false;
  // A new ID is acknowledged but the machine keeps reporting its old one.
  bool ignoreNewId = false;
  // After this many data blocks of a job (0: never) the drive vanishes: every later
  // request of the volume fails.
  unsigned vanishAfterBlocks = 0;
  // The identity report shows only after this many reads of the status slot.
  unsigned identityDelayReads = 0;
  // At this volume request (counted from 1 over the machine's life; 0: never) the process
  // serving the machine ends at once, as a machine whose power is cut: for tests of what a
  // dead machine leaves behind. Only lqmachine's own process should be told so.
  unsigned dieAtRequest = 0;
};

struct FirmwareConfig {
  std::uint32_t baseSector = 64;
  std::uint16_t slotStride = 8;
  std::uint8_t machineId = 1;
  std::uint8_t flag = 0;
  std::string kernelVersion = "K1.03";  // 5 characters each
  std::string version = "2.9.2";
  std::uint8_t windowBlocks = 8;
  std::uint16_t counter = 0;
  // Host folder of the drive's root; stored jobs are kept in its LORQUEN folder.
  std::string rootPath;
  // The volume's size: requests beyond it are refused, so what the firmware keeps of the
  // sectors written to it never outgrows it. It always holds the mailbox's slots.
  std::uint64_t volumeBytes = 16u << 20;
  FirmwareMisbehaviour misbehave;
};
