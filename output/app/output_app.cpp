#include "output_app.h"

#include <iostream>

#include "link/stored_path.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/sync.h"

COutputApp::~COutputApp() {
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

bool COutputApp::TakeSingleInstance() {
  mutex_ = CreateMutexW(nullptr, FALSE, kSingleInstanceMutex);
  if (GetLastError() != ERROR_ALREADY_EXISTS) return true;
  // The running copy's window would come to the front here; this copy has none to show.
  return false;
}

StartOutcome COutputApp::InitInstance(const std::vector<std::u16string>& elements) {
  if (!TakeSingleInstance()) return StartOutcome::AnotherCopyRuns;
  manager_.ScanMachines();
  registryKey_ = kProfileRegistryKey;

  StartOutcome outcome = StartOutcome::NothingToDo;
  if (elements.size() <= 1) {
    std::cerr << "output: the main window is not part of this version; use --auto --filename NAME"
              << std::endl;
    outcome = StartOutcome::Interactive;
  } else {
    bool automatic = false;
    for (const std::u16string& element : elements) automatic = automatic || element == u"--auto";
    if (automatic) {
      for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i] != u"--filename") continue;
        if (i + 1 < elements.size()) {
          const std::u16string& name = elements[i + 1];
          if (IsPlainFileName(name)) {
            UnattendedStore(name);
            outcome = StartOutcome::Stored;
          } else {
            outcome = StartOutcome::RefusedName;
          }
        }
        break;
      }
    }
  }
  if (mutex_ != nullptr) CloseHandle(mutex_);
  mutex_ = nullptr;
  return outcome;
}
