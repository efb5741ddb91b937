#include "platform/text.h"
#include "window_tree.h"

namespace lq {

namespace {
// A class this layer does not know keeps its text and nothing else.
const ControlClass kPlainClass{u"", DefWindowProcW,
                               [](const Node&) { return std::unique_ptr<ControlState>(); }};
}  // namespace

const ControlClass& FindControlClass(std::u16string_view name) {
  static const ControlClass* const kClasses[] = {
      &kButtonClass,   &kStaticClass, &kEditClass,    &kProgressClass, &kListBoxClass,
      &kComboBoxClass, &kUpDownClass, &kToolTipClass, &kListViewClass, &kHeaderClass};
  for (const ControlClass* type : kClasses) {
    if (LqEqualNoCase(type->name, name)) return *type;
  }
  return kPlainClass;
}

}  // namespace lq
