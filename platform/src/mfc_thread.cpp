// MFC worker threads. The thread function's return ends the thread; with m_bAutoDelete
// the thread object is deleted right there, on the worker, as MFC does.
#include "platform/error.h"
#include "platform/file.h"
#include "platform/mfc.h"

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID parameter)
    : m_bAutoDelete(TRUE), m_hThread(nullptr), m_nThreadID(0), proc_(proc), parameter_(parameter) {}

CWinThread::~CWinThread() {
  if (m_hThread != nullptr) CloseHandle(m_hThread);
}

DWORD CWinThread::Run(LPVOID self) {
  auto* thread = static_cast<CWinThread*>(self);
  const UINT code = thread->proc_(thread->parameter_);
  if (thread->m_bAutoDelete) delete thread;
  return code;
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES security) {
  if (proc_ == nullptr || m_hThread != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Started suspended in any case, so m_hThread and m_nThreadID are set before the
  // function can run (and, with auto-delete, end and free this object).
  DWORD id = 0;
  const HANDLE handle =
      ::CreateThread(security, stackSize, &CWinThread::Run, this, CREATE_SUSPENDED, &id);
  if (handle == nullptr) return FALSE;
  m_hThread = handle;
  m_nThreadID = id;
  if ((createFlags & CREATE_SUSPENDED) == 0) ::ResumeThread(handle);
  return TRUE;
}

DWORD CWinThread::ResumeThread() {
  return ::ResumeThread(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int priority) {
  return ::SetThreadPriority(m_hThread, priority);
}

int CWinThread::GetThreadPriority() {
  return ::GetThreadPriority(m_hThread);
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority, UINT stackSize,
                           DWORD createFlags, LPSECURITY_ATTRIBUTES security) {
  auto* thread = new CWinThread(proc, parameter);
  if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize, security)) {
    const DWORD error = GetLastError();
    delete thread;
    SetLastError(error);
    return nullptr;
  }
  thread->SetThreadPriority(priority);
  if ((createFlags & CREATE_SUSPENDED) == 0) thread->ResumeThread();
  return thread;
}
