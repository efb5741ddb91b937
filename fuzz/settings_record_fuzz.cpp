// The settings record's operations on any stored bytes: the checks a stored record passes,
// the driver core's conversion and merge, every field read back as text and set again, and
// a typed value for one field. Nothing may read or write outside the record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devmode.h"
#include "platform/unidrv.h"
#include "settings/decimal_text.h"
#include "settings/record_checks.h"
#include "settings/settings_devmode.h"
#include "settings/settings_fields.h"
#include "settings/settings_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks a field and the mode, the second is the length of a typed value
  // that follows (at most 32 bytes), the rest is the stored record.
  if (size < 2) return 0;
  const std::uint8_t pick = data[0];
  const std::size_t typedLength = std::min<std::size_t>({size - 2, data[1], 32});
  const std::string_view typed(reinterpret_cast<const char*>(data + 2), typedLength);
  const std::vector<BYTE> stored(data + 2 + typedLength, data + size);

  (void)StoredRecordDamage(stored);
  (void)DecimalPrefixValue(typed);
  (void)ParseDecimal(typed);

  DEVMODEW devmode{};
  devmode.dmColor = static_cast<SHORT>(1 + (pick & 1));
  std::vector<BYTE> out(kSettingsRecordSize, 0);
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.pPublicDMIn = &devmode;
  param.pOEMDMOut = out.data();
  param.cbBufSize = kSettingsRecordSize;
  // The driver core hands over a stored record only when it holds what its Size says.
  std::vector<BYTE> in = stored;
  if (!StoredRecordDamage(in)) {
    param.pOEMDMIn = in.data();
    DevMode((pick & 2) != 0 ? OEMDM_MERGE : OEMDM_CONVERT, &param);
  } else {
    DevMode(OEMDM_DEFAULT, &param);
  }

  SettingsRecord record = SettingsRecord::CopyFrom(out.data());
  if (const std::optional<UnusableField> unusable = FindUnusableField(record.view())) {
    (void)DescribeUnusableField(record.view(), *unusable);
  }
  const auto fields = SettingsFields();
  for (const SettingsField& field : fields) {
    (void)FieldLimitText(field, record.view().ModelIndex());
    (void)CheckSettingsField(record.view(), field, FormatSettingsField(record.view(), field));
  }
  // A value that was taken reads back as a value the same checks take.
  const SettingsField& chosen = fields[pick % fields.size()];
  if (SetSettingsField(record.view(), chosen, typed) == FieldError::None &&
      CheckSettingsField(record.view(), chosen, FormatSettingsField(record.view(), chosen)) !=
          FieldError::None) {
    __builtin_trap();
  }
  return 0;
}
