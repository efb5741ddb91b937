// The option groups of the "Output" page around the grid: vector order, grade, raster,
// effects, coefficients, rotary or roll, homing, Z-tracking, automatic output, stamp output
// and locating.
#pragma once

#include "platform/types.h"
#include "ui/page_context.h"

// Sets every group's controls from the record.
void InitOptionGroups(PageContext& context, HWND dialog);

// A notification from a control of the groups; false when the control is not theirs.
bool OnOptionGroupCommand(PageContext& context, HWND dialog, int id, WORD code);

// A spin control moved (WM_VSCROLL from 1084, 1093 or 1099); false for another control.
bool OnSpinMoved(PageContext& context, HWND dialog, HWND spin);

// The displays of the raster extension and offset.
void ShowRasterSpinTexts(const PageContext& context, HWND dialog);

// The effect preview: the letter R plain, mirrored, white on black, or both.
UINT EffectPreviewIcon(std::int32_t negative, std::int32_t mirror);
void ShowEffectPreview(HWND dialog, const PageContext& context);
