// A prefix for whole print jobs: the printer MODEL-00(USB), the output program in the system
// directory, a fast clock, and lqmachine processes serving machines on its drives.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform_testing/temp_prefix.h"

inline const std::string kPrinter = "MODEL-00(USB)";
// What output writes after the job data of every stored file.
inline const std::string kTrailer(100, '*');

// The names in a host folder.
std::set<std::string> Names(const std::string& folder);

class MachinePrefixTest : public TempPrefixTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // lqmachine serving machine `id` on the removable drive `letter`, until the test ends,
  // with the extra arguments.
  ChildProcess& StartMachine(char letter, int id, const std::vector<std::string>& extra = {});
  // Waits (real time) until the machine's volume endpoint is served (a connection, no
  // request).
  bool Serving(char letter) const;

  // lqprint printing the demo page with automatic output under `jobName`, keeping the job in
  // the prefix's file `saved`, with the extra arguments; its output goes to `said`.
  std::unique_ptr<ChildProcess> StartPrint(const std::string& jobName, const std::string& saved,
                                           const std::string& said,
                                           const std::vector<std::string>& extra = {});

  std::set<std::string> SystemDirectory() const;
  // The spooler's folder keeps its queue and no delivery report once lqprint has ended.
  std::set<std::string> SpoolFolder() const;
  std::set<std::string> Stored(char letter) const;
  std::string Landed(char letter, const std::string& jobName) const;

 private:
  std::vector<std::unique_ptr<ChildProcess>> machines_;
};
