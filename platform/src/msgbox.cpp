// Message boxes: one responder for the whole process. It is called outside the lock, so a
// responder may itself show a box or install another responder.
#include "platform/msgbox.h"

#include <cstdio>
#include <mutex>

#include "platform/error.h"
#include "platform/text.h"

namespace {

// The low hex digit of a type picks the button set and the third one the default button. MB_YESNO
// | MB_DEFBUTTON2 is 0x104: the masks give 0x4 and 0x100, so the default answer is IDNO.
constexpr UINT kButtonsMask = 0x0000000F;
constexpr UINT kDefaultButtonMask = 0x00000F00;

struct Responder {
  std::mutex mutex;
  LqMessageBoxResponder function;
};

// Allocated once and never deleted, so a box shown while static objects are being destroyed still
// finds a live mutex.
Responder& TheResponder() {
  static auto* responder = new Responder;
  return *responder;
}

std::u16string TextOf(LPCWSTR text) {
  return text == nullptr ? std::u16string() : std::u16string(text, LqWideLength(text));
}

}  // namespace

int LqDefaultAnswer(UINT type) {
  const UINT button = type & kDefaultButtonMask;
  switch (type & kButtonsMask) {
    case MB_OK:
      return IDOK;
    case MB_OKCANCEL:
      return button == MB_DEFBUTTON2 ? IDCANCEL : IDOK;
    case MB_YESNO:
      return button == MB_DEFBUTTON2 ? IDNO : IDYES;
    case MB_YESNOCANCEL:
      if (button == MB_DEFBUTTON2) return IDNO;
      if (button == MB_DEFBUTTON3) return IDCANCEL;
      return IDYES;
    default:
      return 0;  // button sets the system does not use
  }
}

// The swap leaves the previous responder in the parameter, which is returned so that a caller can
// put it back later. An empty function brings back the stderr output and the default answers.
LqMessageBoxResponder LqSetMessageBoxResponder(LqMessageBoxResponder responder) {
  Responder& current = TheResponder();
  std::lock_guard lock(current.mutex);
  std::swap(current.function, responder);
  return responder;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  // Zero doubles as the style check, made even when a responder is installed, so a responder never
  // sees an unknown button set.
  if (LqDefaultAnswer(type) == 0) {
    SetLastError(ERROR_INVALID_MSGBOX_STYLE);
    return 0;
  }
  const LqMessageBox box{owner, TextOf(text), caption == nullptr ? u"Error" : TextOf(caption),
                         type};
  // The copy keeps the function alive for the call even if another thread replaces it meanwhile.
  LqMessageBoxResponder responder;
  {
    Responder& current = TheResponder();
    std::lock_guard lock(current.mutex);
    responder = current.function;
  }
  if (responder) return responder(box);
  std::fprintf(stderr, "%s: %s\n", LqToUtf8(box.caption).c_str(), LqToUtf8(box.text).c_str());
  return LqDefaultAnswer(type);
}
