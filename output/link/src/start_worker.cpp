/*
 * Starts worker threads and counts each one in the manager.
 */
#include "link/transfer_workers.h"
#include "link/usb_dev_manager.h"

bool StartWorker(CUsbDevManager& manager, AFX_THREADPROC worker, LPVOID argument) {
  CWinThread* thread =
      AfxBeginThread(worker, argument, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
  if (thread == nullptr) return false;
  thread->m_bAutoDelete = TRUE;
  manager.ThreadStarted();
  // Once resumed, the worker may end and delete the thread object, so it must not be touched after
  // this.
  thread->ResumeThread();
  return true;
}
