/*
 * Runs one start of the program from the single-instance check through the machine scan to the
 * window or the unattended store. InitInstance leaves its result in outcome_, name_ and
 * deliveries_; ExitStatus and RunMessage only translate these, so they are meaningful after it has
 * returned.
 */
#include "output_app.h"

#include <filesystem>
#include <iostream>

#include "link/stored_path.h"
#include "main_window.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/prefix.h"
#include "platform/sync.h"

COutputApp::~COutputApp() {
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

bool COutputApp::TakeSingleInstance() {
  mutex_ = CreateMutexW(nullptr, FALSE, kSingleInstanceMutex);
  // CreateMutexW also succeeds when the mutex exists, so only the error code tells the copies
  // apart, and it must be read before another call changes it. The handle stays in mutex_ either
  // way; after a refusal the destructor closes it.
  if (GetLastError() != ERROR_ALREADY_EXISTS) return true;
  // The running copy's window would come to the front here; this copy has none to show.
  return false;
}

StartOutcome COutputApp::InitInstance(const std::vector<std::u16string>& elements) {
  deliveries_.clear();
  name_.clear();
  // Set ahead of the check so that the early return already carries the right outcome.
  outcome_ = StartOutcome::AnotherCopyRuns;
  if (!TakeSingleInstance()) return outcome_;
  manager_.ScanMachines();
  registryKey_ = kProfileRegistryKey;

  outcome_ = StartOutcome::NothingToDo;
  // A single element is taken for the program path and counts as no arguments.
  if (elements.size() <= 1) {
    // A window nobody can see would wait for ever: without the prefix's display it is not
    // opened, so that whoever started the program is not kept waiting.
    if (std::filesystem::exists(LqPrefixPath() + "/display")) {
      COutputDlg window(manager_, slots_);
      window.DoModal();
    } else {
      std::cerr << "output: no display to show the main window on; to store a job on every "
                   "machine use --auto --filename NAME"
                << std::endl;
    }
    outcome_ = StartOutcome::Interactive;
  } else {
    bool automatic = false;
    for (const std::u16string& element : elements) automatic = automatic || element == u"--auto";
    if (automatic) {
      // The first --filename decides, before or after --auto: "--filename A.LQ --auto" stores
      // A.LQ. With no element after it, the outcome stays NothingToDo.
      for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i] != u"--filename") continue;
        if (i + 1 < elements.size()) {
          name_ = elements[i + 1];
          if (IsPlainFileName(name_)) {
            deliveries_ = UnattendedStore(name_);
            outcome_ = StartOutcome::Stored;
          } else {
            outcome_ = StartOutcome::RefusedName;
          }
        }
        break;
      }
    }
  }
  // UnattendedStore returns only after its workers have ended, so the mutex is held for the whole
  // store. Clearing the member keeps the destructor from closing the handle twice.
  if (mutex_ != nullptr) CloseHandle(mutex_);
  mutex_ = nullptr;
  return outcome_;
}

int COutputApp::ExitStatus() const {
  switch (outcome_) {
    case StartOutcome::AnotherCopyRuns:
      return kExitAnotherCopyRuns;
    case StartOutcome::Interactive:
      return kExitDelivered;
    case StartOutcome::RefusedName:
    case StartOutcome::NothingToDo:
      return kExitBadCommandLine;
    case StartOutcome::Stored:
      break;
  }
  // Machines that failed or were skipped have entries too, so an empty list means that none was
  // found.
  if (deliveries_.empty()) return kExitNoMachine;
  for (const MachineDelivery& delivery : deliveries_) {
    // Skipped counts like Failed: stored, failed, skipped gives 1.
    if (delivery.outcome != DeliveryOutcome::Stored) return kExitMachineFailed;
  }
  return kExitDelivered;
}

std::u16string COutputApp::RunMessage() const {
  switch (outcome_) {
    case StartOutcome::AnotherCopyRuns:
      return u"another copy of output is running; nothing was stored";
    case StartOutcome::Interactive:
      return {};
    case StartOutcome::RefusedName:
      return u"\"" + name_ + u"\" is not a plain file name; nothing was stored";
    case StartOutcome::NothingToDo:
      return u"nothing to do: the command line is --auto --filename NAME";
    case StartOutcome::Stored:
      break;
  }
  return deliveries_.empty() ? u"no machine was found" : u"";
}
