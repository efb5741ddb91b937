// Runs of pixels in 1-bit rows: most significant bit first, 0 ink, 1 white. Pixel x of a
// row is bit x mod 8, counted from the top, of byte x / 8. Callers clip a run to the stored
// row first; these functions touch only the bytes that hold the run's bits, and work many
// bytes at a time, never bit by bit.
#pragma once

#include "platform/types.h"

// The byte with its bit order reversed: bit 7 becomes bit 0.
BYTE ReverseByteBits(BYTE b);

// Copies pixels x to x + n - 1 of `row` to `destination`, starting at bit `destinationBit`
// (0..7) of its first byte. The bits before the start in the first byte and after the run
// in the last byte become 1; no other byte is touched.
void CopyBitRun(BYTE* destination, int destinationBit, const BYTE* row, int x, int n);

// The same with the run reversed: pixel x + n - 1 lands first, pixel x last.
void CopyBitRunReversed(BYTE* destination, int destinationBit, const BYTE* row, int x, int n);

// Inverts n bits of `row` from pixel x, in place.
void InvertBitRun(BYTE* row, int x, int n);

// True when the n bits from pixel x are all 1 (white); true for n <= 0.
bool IsWhiteRun(const BYTE* row, int x, int n);
