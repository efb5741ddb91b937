#include "settings/settings_devmode.h"

#include <array>
#include <cstring>
#include <optional>

#include "platform/error.h"
#include "platform/sysinfo.h"
#include "settings/bounded_text.h"
#include "settings/identify_model.h"
#include "settings/model_table.h"
#include "settings/settings_record.h"

namespace {

// The driver core always hands a public DEVMODE when it asks for defaults. Without one the
// defaults are those of a printer that declares no colour: the core's own default, dmColor 1.
SHORT ColorOf(const DEVMODEW* publicDevMode) {
  return publicDevMode != nullptr ? publicDevMode->dmColor : DMCOLOR_MONOCHROME;
}

DWORD SystemMajorVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return 0;
  return info.dwMajorVersion;
}

void FillDefaultLayers(SettingsView record, SHORT color) {
  for (std::size_t k = 0; k < kPenLayerCount; ++k) {
    PenLayerView layer = record.Layer(k);
    layer.SetOrder(static_cast<std::int32_t>(k));
    LayerMode mode = LayerMode::VECT;
    if (k == 0 && color == DMCOLOR_MONOCHROME) mode = Layer0MonochromeDefault(record.ModelIndex());
    layer.SetMode(mode);
    layer.SetVPower(100);
    layer.SetVQuality(3);
    layer.SetVMin(60);
    layer.SetVMax(800);
    layer.SetRPower(100);
    layer.SetRSpeed(60);
    layer.SetRStep(2);
    layer.SetGPower(100);
    layer.SetGSpeed(40);
    layer.SetGStep(2);
  }
}

}  // namespace

DWORD FillDefaultSettings(HANDLE printer, BYTE* recordOut, const DEVMODEW* publicDevMode) {
  SettingsView record(recordOut);
  SHORT color = ColorOf(publicDevMode);

  record.SetSize(kSettingsRecordSize);
  record.SetSignature(kSettingsSignature);
  record.SetVersion(kSettingsVersion);
  const std::optional<std::int32_t> model = IdentifyModel(printer);
  if (!model) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  record.SetModelIndex(*model);
  record.SetOsMajorVersion(SystemMajorVersion());
  record.SetColorMode(color);
  record.SetVectOrderEnabled(0);
  FillDefaultLayers(record, color);

  record.SetVectFirst(0);
  record.SetInnerFirst(0);
  record.SetPathOptimize(0);
  record.SetEndToEnd(0);
  record.SetCenterToCenter(0);
  record.SetSuperpositionEnabled(0);
  WCHAR length[kWideTextChars];
  FormatTextW(length, kWideTextChars, u"%d", 0);
  record.SetSuperpositionLength(length);

  record.SetLaserTimingEnabled(0);
  record.SetLaserOnDelay(0);
  record.SetLaserOffDelay(0);

  record.SetGradeLevel(2);
  record.SetGradeGradient(32);
  record.SetGradeTopDepth(20);

  record.SetUnionObjects(0);
  record.SetUnidirectional(0);
  record.SetTopToBottom(1);
  record.SetRastExtension(0);
  record.SetRastOffset(0);
  record.SetNegative(0);
  record.SetMirror(0);

  char coefficient[kNarrowTextChars];
  FormatTextA(coefficient, kNarrowTextChars, "%.2f", 1.0);
  record.SetCoefficientX(coefficient);
  record.SetCoefficientY(coefficient);

  record.SetCoefficientDefault(1);
  record.SetRotaryEnabled(0);
  record.SetRollEnabled(0);
  record.SetRollAuto(1);
  record.SetRollLength(0);
  record.SetHomeAfterWork(0);
  record.SetZTracking(1);
  record.SetAutoOutput(0);
  record.SetAutoOutputName(u"");

  record.SetStampOutput(0);
  record.SetStampStrength(0);
  record.SetLocating(0);
  return kSettingsRecordSize;
}

DWORD ConvertSettings(BYTE* recordOut, HANDLE printer, const BYTE* recordIn,
                      const DEVMODEW* publicDevMode) {
  if (publicDevMode == nullptr || recordIn == nullptr || recordOut == nullptr) return 0;

  ConstSettingsView in(recordIn);
  if (in.Signature() != ConstSettingsView(recordOut).Signature()) {
    return FillDefaultSettings(printer, recordOut, publicDevMode);
  }

  // The record in may share the buffer with the record out, and filling the defaults would
  // then destroy it: take its bytes first. Its own Size says how many there are; never
  // more than a record of ours holds.
  DWORD taken = in.Size() < kSettingsRecordSize ? in.Size() : kSettingsRecordSize;
  std::array<BYTE, kSettingsRecordSize> copy;
  std::memcpy(copy.data(), recordIn, taken);

  if (FillDefaultSettings(printer, recordOut, publicDevMode) == 0) return 0;
  SettingsView out(recordOut);
  DWORD outSize = out.Size();
  std::memcpy(recordOut, copy.data(), taken < outSize ? taken : outSize);
  out.SetSize(kSettingsRecordSize);
  out.SetVersion(kSettingsVersion);
  return taken;
}

namespace {

// A conversion that gave nothing because the defaults could not be built.
bool DefaultsMissing(DWORD converted) {
  return converted == 0 && GetLastError() == ERROR_NOT_ENOUGH_MEMORY;
}

}  // namespace

HRESULT DevMode(DWORD mode, POEMDMPARAM param) {
  if (param == nullptr || mode < OEMDM_SIZE || mode > OEMDM_MERGE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return E_FAIL;
  }
  if (mode != OEMDM_SIZE && param->pOEMDMOut != nullptr && param->cbBufSize < kSettingsRecordSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return E_FAIL;
  }

  auto* out = static_cast<BYTE*>(param->pOEMDMOut);
  auto* in = static_cast<const BYTE*>(param->pOEMDMIn);
  switch (mode) {
    case OEMDM_SIZE:
      param->cbBufSize = kSettingsRecordSize;
      return S_OK;
    case OEMDM_DEFAULT:
      // Defaults need somewhere to go; reporting success without writing them would leave
      // the core with a record that was never built.
      if (out == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return E_FAIL;
      }
      param->cbBufSize = FillDefaultSettings(param->hPrinter, out, param->pPublicDMIn);
      return param->cbBufSize != 0 ? S_OK : E_OUTOFMEMORY;
    case OEMDM_CONVERT:
      SetLastError(ERROR_SUCCESS);  // a record of size 0 also converts to 0 bytes
      param->cbBufSize = ConvertSettings(out, param->hPrinter, in, param->pPublicDMIn);
      return DefaultsMissing(param->cbBufSize) ? E_OUTOFMEMORY : S_OK;
    default:  // OEMDM_MERGE
      SetLastError(ERROR_SUCCESS);
      if (DefaultsMissing(ConvertSettings(out, param->hPrinter, in, param->pPublicDMIn))) {
        return E_OUTOFMEMORY;
      }
      if (out != nullptr) {
        SettingsView record(out);
        record.SetSize(kSettingsRecordSize);
        record.SetSignature(kSettingsSignature);
        record.SetVersion(kSettingsVersion);
      }
      return S_OK;
  }
}
