/*
 * Hides chosen standard items among the print system's document options by adding OPTIF_HIDE to
 * their flags; other flag bits and unlisted items stay as they are.
 */
#include "ui/common_ui.h"

namespace {

bool IsHidden(BYTE publicField) {
  switch (publicField) {
    case DMPUB_NONE:
    case DMPUB_COPIES_COLLATE:
    case DMPUB_DEFSOURCE:
    case DMPUB_ICMMETHOD:
    case DMPUB_ICMINTENT:
    case DMPUB_NUP:
    case DMPUB_PAGEORDER:
      return true;
    default:
      return false;
  }
}

}  // namespace

void HideCoreDocumentItems(POPTITEM items, DWORD count) {
  if (items == nullptr) return;
  for (DWORD i = 0; i < count; ++i) {
    if (IsHidden(items[i].DMPubID)) items[i].Flags |= OPTIF_HIDE;
  }
}
