/*
 * Checks a stored settings record in two stages. StoredRecordDamage looks at the raw bytes, and
 * FindUnusableField then looks at the values through a view, which brings no length to check
 * against. DescribeUnusableField words the result of the second stage.
 */
#include "settings/record_checks.h"

#include "platform/unidrv.h"
#include "settings/byte_order.h"

std::optional<std::string> StoredRecordDamage(std::span<const BYTE> stored) {
  // Size and Signature lie in this header, so the length test has to precede the two loads.
  if (stored.size() < sizeof(OEM_DMEXTRAHEADER)) {
    return "it holds only " + std::to_string(stored.size()) + " bytes";
  }
  const DWORD size = LoadU32(stored.data() + SettingsOffset::Size);
  const DWORD signature = LoadU32(stored.data() + SettingsOffset::Signature);
  if (signature != kSettingsSignature) return "its signature is not this driver's";
  if (size < sizeof(OEM_DMEXTRAHEADER) || size > stored.size()) {
    return "its size field says " + std::to_string(size) + " bytes but " +
           std::to_string(stored.size()) + " are stored";
  }
  return std::nullopt;
}

std::optional<UnusableField> FindUnusableField(ConstSettingsView record) {
  for (const SettingsField& field : SettingsFields()) {
    if (field.offset == SettingsOffset::ModelIndex) {
      // ModelIndex is read-only and would be skipped below, yet the limits of layer values depend
      // on it.
      if (!FindModelLimits(record.ModelIndex())) {
        return UnusableField{&field, FieldError::UnknownModel};
      }
      continue;
    }
    if (field.readOnly) continue;
    const bool delay = field.offset == SettingsOffset::LaserOnDelay ||
                       field.offset == SettingsOffset::LaserOffDelay;
    if (delay && record.LaserTimingEnabled() == 0) continue;
    if (field.offset == SettingsOffset::AutoOutputName && record.AutoOutput() == 0) continue;
    // The value is formatted and put through the same check as typed text. Delays and an output
    // name whose switch is off never get here.
    const FieldError error = CheckSettingsField(record, field, FormatSettingsField(record, field));
    if (error != FieldError::None) return UnusableField{&field, error};
  }
  return std::nullopt;
}

std::string DescribeUnusableField(ConstSettingsView record, const UnusableField& unusable) {
  const SettingsField& field = *unusable.field;
  return std::string(field.name) + " is \"" + FormatSettingsField(record, field) + "\" (" +
         std::string(FieldErrorText(unusable.error)) +
         "; allowed: " + FieldLimitText(field, record.ModelIndex()) + ")";
}
