// The workers that carry a job to one machine. Each is started suspended, deletes its
// thread object at its end, and reports to the machine's notifyWindow with
// WM_TRANSFER_STATUS. The starter counts the thread in (CUsbDevManager::ThreadStarted);
// the worker counts itself out as its last step.
#pragma once

#include "link/transfer_slot.h"
#include "platform/mfc.h"

// Streams the job data through the data slot in acknowledged windows of blocks.
// Argument: TransferSlot*. Result 0, or -1 after an error.
UINT DataSendWorker(LPVOID slot);
// Sends the border job text. Argument: DeviceRecord*. Result 0.
UINT BorderSendWorker(LPVOID record);
// Stores the job data as a file on the machine's drive, asking before it replaces one.
// Argument: TransferSlot*. Result 0, or -1 after an error.
UINT FileStoreWorker(LPVOID slot);

// Starts one of the workers above (or any worker of the records) the way they all start.
bool StartWorker(CUsbDevManager& manager, AFX_THREADPROC worker, LPVOID argument);
