// The checks a stored settings record passes before a job is made from it: the bytes must
// be a record this driver could have written, and every field that the job reads must hold
// a value that the settings page could have given it. Shared by the tools that read a
// printer's stored record and by the print host.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "settings/settings_fields.h"
#include "settings/settings_record.h"

// A sentence saying why the stored bytes are no record of this driver ("it holds only 11
// bytes", ...), or nothing when the driver core would convert them: at least the 12-byte
// header, this driver's signature, and a Size that the stored bytes hold.
std::optional<std::string> StoredRecordDamage(std::span<const BYTE> stored);

struct UnusableField {
  const SettingsField* field;
  FieldError error;
};

// The first field, in the record's order, whose value the page's own limits refuse: the
// model (its limits are needed for the rest), then every field a user sets, through the
// same checks as a value typed for it. The laser delays are looked at only while laser
// timing is on and the automatic output name only while automatic output is on, since the
// page checks them only then and a new record holds 0 and "" there.
std::optional<UnusableField> FindUnusableField(ConstSettingsView record);

// "StampStrength is 1500000000 (allowed: 0..9)".
std::string DescribeUnusableField(ConstSettingsView record, const UnusableField& unusable);
