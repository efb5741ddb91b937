// Access tokens carry the user and the session of the process they were opened from. A
// user's security identifier is the host user id under the NT authority (S-1-5-<uid>),
// written into the caller's buffer byte by byte.
#include <cstring>

#include "handle_table.h"
#include "platform/error.h"
#include "platform/process.h"
#include "process_table.h"

namespace {

// Sizes the SID both in the space GetTokenInformation asks for and in the copy WriteSid makes, so
// the two cannot disagree.
constexpr DWORD kSidBytes = 12;  // revision, count, authority[6], one sub-authority

// Puts the sub-authority out least significant byte first whatever the host's byte order: uid 1000
// (0x3E8) becomes E8 03 00 00. `out` needs room for kSidBytes and may be unaligned.
void WriteSid(BYTE* out, DWORD uid) {
  const BYTE sid[kSidBytes] = {1,
                               1,
                               0,
                               0,
                               0,
                               0,
                               0,
                               5,
                               static_cast<BYTE>(uid & 0xFF),
                               static_cast<BYTE>((uid >> 8) & 0xFF),
                               static_cast<BYTE>((uid >> 16) & 0xFF),
                               static_cast<BYTE>((uid >> 24) & 0xFF)};
  std::memcpy(out, sid, kSidBytes);
}

}  // namespace

// The token is a snapshot: session and uid are copied from the process table now and stay as they
// are after the process ends. The requested access is ignored.
BOOL OpenProcessToken(HANDLE process, DWORD, HANDLE* token) {
  if (token == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD pid = 0;
  // The current-process handle is a pseudo handle, so it is turned into a pid before the handle
  // table is searched.
  if (process == GetCurrentProcess()) {
    pid = GetCurrentProcessId();
  } else {
    auto object = lq::Find<lq::ProcessObject>(process, lq::HandleKind::Process);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    pid = object->pid;
  }
  const auto identity = lq::FindProcess(pid);
  if (!identity) {
    SetLastError(ERROR_ACCESS_DENIED);  // the process has ended
    return FALSE;
  }
  *token = LqCreateSessionToken(identity->session, identity->uid);
  return TRUE;
}

HANDLE LqCreateSessionToken(DWORD sessionId, DWORD userId) {
  auto object = std::make_shared<lq::TokenObject>();
  object->session = sessionId;
  object->uid = userId;
  return lq::InsertHandle(lq::HandleKind::Token, object);
}

// `*needed` is written before the size test, so a caller can ask with a null buffer, allocate and
// call again. With a 16-byte TOKEN_USER the user query needs 16 + 12 = 28 bytes.
BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID buffer, DWORD size,
                         LPDWORD needed) {
  auto object = lq::Find<lq::TokenObject>(token, lq::HandleKind::Token);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (needed == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* bytes = static_cast<BYTE*>(buffer);
  if (kind == TokenSessionId) {
    *needed = sizeof(DWORD);
    if (buffer == nullptr || size < sizeof(DWORD)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    std::memcpy(bytes, &object->session, sizeof(DWORD));
    return TRUE;
  }
  if (kind == TokenUser) {
    *needed = static_cast<DWORD>(sizeof(TOKEN_USER)) + kSidBytes;
    if (buffer == nullptr || size < *needed) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    TOKEN_USER user{};
    // The SID lies right behind the structure in the caller's own buffer. The pointer is absolute,
    // so it still refers to the old place if the buffer is copied elsewhere.
    user.User.Sid = reinterpret_cast<PSID>(bytes + sizeof(TOKEN_USER));
    std::memcpy(bytes, &user, sizeof user);
    WriteSid(bytes + sizeof(TOKEN_USER), object->uid);
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// Byte 1 holds the number of sub-authorities, each four bytes after an eight-byte head: one gives
// 8 + 4 = 12.
DWORD GetLengthSid(PSID sid) {
  if (sid == nullptr) return 0;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(sid);
  return 8 + 4 * static_cast<DWORD>(bytes[1]);
}

BOOL EqualSid(PSID a, PSID b) {
  if (a == nullptr || b == nullptr) return FALSE;
  const DWORD length = GetLengthSid(a);
  // Lengths are compared first, which keeps memcmp from reading past the shorter SID.
  return length == GetLengthSid(b) && std::memcmp(a, b, length) == 0 ? TRUE : FALSE;
}
