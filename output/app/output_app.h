// The output program's application object: the start sequence with its single-instance
// rule, the command line, and the unattended store of a job on every machine.
#pragma once

#include <string>
#include <vector>

#include "delivery.h"
#include "link/transfer_slot.h"
#include "link/usb_dev_manager.h"

inline constexpr char16_t kSingleInstanceMutex[] = u"3A93AE06_2751_40E3_8182_6488E146FC7D";
inline constexpr char16_t kProfileRegistryKey[] = u"Lorquen Duzi. Co., Ltd.";

// How a start ended, for the caller's exit status and for tests.
enum class StartOutcome {
  AnotherCopyRuns,  // nothing was scanned or stored
  Interactive,      // no arguments: the main window's branch
  Stored,           // the unattended store ran; Deliveries() says what it stored where
  RefusedName,      // the store name is not a plain file name; nothing was written
  NothingToDo,      // other arguments
};

class COutputApp {
 public:
  COutputApp(CUsbDevManager& manager, TransferSlotTable& slots)
      : manager_(manager), slots_(slots) {}
  ~COutputApp();

  COutputApp(const COutputApp&) = delete;
  COutputApp& operator=(const COutputApp&) = delete;

  // The elements of the command line, scanned from the first one on (a program path in
  // front changes nothing, as it is never an option).
  StartOutcome InitInstance(const std::vector<std::u16string>& elements);

  // Stores the job on every present machine under that name, until the first machine
  // whose job copy or free space fails the checks; returns when every worker ended, with
  // an entry for every present machine in the device manager's order.
  std::vector<MachineDelivery> UnattendedStore(const std::u16string& name);

  const std::u16string& RegistryKey() const { return registryKey_; }

  // How the last InitInstance went, for the exit status and the delivery report.
  const std::vector<MachineDelivery>& Deliveries() const { return deliveries_; }
  int ExitStatus() const;
  // Why the job went nowhere when no machine entry says it; empty otherwise.
  std::u16string RunMessage() const;

 private:
  // False when another copy of the program holds the mutex.
  bool TakeSingleInstance();

  CUsbDevManager& manager_;
  TransferSlotTable& slots_;
  HANDLE mutex_ = nullptr;
  std::u16string registryKey_;
  StartOutcome outcome_ = StartOutcome::NothingToDo;
  std::u16string name_;
  std::vector<MachineDelivery> deliveries_;
};

// The worker of the unattended store for one machine. Argument: TransferSlot*.
UINT AutoStoreWorker(LPVOID slot);
// The count of running AutoStoreWorker threads.
LONG RunningStoreWorkers();
