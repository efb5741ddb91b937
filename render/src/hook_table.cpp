/*
 * Builds the table that pairs each hook function with its function index.
 */
#include "render/hook_table.h"

std::array<DRVFN, kHookCount> MakeHookTable(const PluginHooks& hooks) {
  // The order must match kHookFunctionIndexes, because the two are joined by position alone. The
  // casts remove the signatures, so a swapped pair would still compile and be called with the
  // wrong arguments.
  const std::array<PFN, kHookCount> functions = {
      reinterpret_cast<PFN>(hooks.copyBits),          reinterpret_cast<PFN>(hooks.bitBlt),
      reinterpret_cast<PFN>(hooks.stretchBlt),        reinterpret_cast<PFN>(hooks.stretchBltROP),
      reinterpret_cast<PFN>(hooks.textOut),           reinterpret_cast<PFN>(hooks.strokePath),
      reinterpret_cast<PFN>(hooks.strokeAndFillPath), reinterpret_cast<PFN>(hooks.lineTo),
      reinterpret_cast<PFN>(hooks.startPage),         reinterpret_cast<PFN>(hooks.sendPage),
      reinterpret_cast<PFN>(hooks.startDoc),          reinterpret_cast<PFN>(hooks.endDoc),
      reinterpret_cast<PFN>(hooks.nextBand),          reinterpret_cast<PFN>(hooks.startBanding),
  };
  std::array<DRVFN, kHookCount> table{};
  for (std::size_t i = 0; i < kHookCount; ++i) table[i] = {kHookFunctionIndexes[i], functions[i]};
  return table;
}
