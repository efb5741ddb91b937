// What an IPP job asks of the laser: the printer's stored settings, with the job's own
// "Field=Value" pairs (the lqusb-options job attribute, the same pairs as lqprint -o) on top.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using SettingsPairs = std::vector<std::pair<std::string, std::string>>;

// The pairs of an lqusb-options value, split at blanks: "VectFirst=1 Layer1.VPower=80".
// False, with the pair that is not FIELD=VALUE named in `error`.
bool ParseSettingsPairs(std::string_view text, SettingsPairs& pairs, std::string& error);

// The fields every IPP job prints with, ahead of the job's own: nobody sits at a server's
// window, so the output program stores the job unattended, as JOB<id>.LQ unless the job
// names the file itself (AutoOutputName=...).
SettingsPairs UnattendedFields(int jobId);
