/*
 * Implements the Static control: its window procedure keeps an image handle and its type in a
 * per-window StaticState, reached through WithState. The set messages go through SetImage, the get
 * messages read the handle back, and Describe reports what kind of image is present.
 */
#include "platform/static_control.h"

#include <string>

#include "window_tree.h"

namespace {

struct StaticState : lq::ControlState {
  HANDLE image = nullptr;
  UINT imageType = IMAGE_BITMAP;

  void Describe(LqWindowState& out) const override {
    if (image == nullptr) return;
    out.state.emplace_back(imageType == IMAGE_ICON ? "icon" : "bitmap",
                           std::u16string(u"resource"));
  }
};

// The previous handle goes back to the sender, or null the first time. The control only stores
// handles and does not free the one it gives up.
LRESULT SetImage(HWND control, UINT type, HANDLE image) {
  return lq::WithState<StaticState>(control, LRESULT{0}, [&](lq::Node&, StaticState& state) {
    state.imageType = type;
    return reinterpret_cast<LRESULT>(std::exchange(state.image, image));
  });
}

LRESULT StaticProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case STM_SETICON:
      return SetImage(control, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
    case STM_SETIMAGE:
      if (wParam != IMAGE_ICON && wParam != IMAGE_BITMAP) return 0;
      return SetImage(control, static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam));
    case STM_GETICON:
    case STM_GETIMAGE:
      return lq::WithState<StaticState>(control, LRESULT{0}, [](lq::Node&, StaticState& state) {
        return reinterpret_cast<LRESULT>(state.image);
      });
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONUP:
      // A click reaches the parent only for controls created with SS_NOTIFY.
      if ((static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & SS_NOTIFY) != 0) {
        lq::NotifyCommand(control, STN_CLICKED);
      }
      return 0;
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace

const lq::ControlClass lq::kStaticClass{u"Static", StaticProcedure, lq::MakeState<StaticState>};
