/*
 * Shows a system-modal error box in the current language: the text is the string at textBase plus
 * the variant, so a message's variants need consecutive ids.
 */
#include "render/plugin/page_error.h"

#include "platform/msgbox.h"
#include "settings/bounded_text.h"
#include "settings/texts.h"

void ShowPageError(UINT textBase) {
  const UINT variant = TextVariant();
  // Japanese systems take the English caption's slot.
  const UINT captionId = variant == 0 ? 27 : (variant == 1 ? 28 : 30);
  WCHAR caption[kTextChars] = {};
  CopyTextW(caption, kTextChars, LoadText(captionId));
  MessageBoxW(nullptr, LoadText(textBase + variant), caption,
              MB_ICONERROR | MB_SYSTEMMODAL | MB_SETFOREGROUND);
}
