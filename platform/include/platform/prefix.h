// The prefix: the folder that holds this computer's Windows namespace, named by LQ_PREFIX
// (default ~/.lqusb). drive_c/ is C:, dosdevices/ maps drive letters, registry/ and
// printers/ hold the registry and the spooler's printers, setup.conf the platform settings.
// Drive letters map through dosdevices/<letter>: (lower case), a link to the drive's root.
// "\\.\X:\name" is X:\name; a volume device ("\\.\X:", see volume.h) and network paths
// name no folder (ERROR_PATH_NOT_FOUND).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

// Host path of the prefix folder, without a trailing slash.
LQ_PLATFORM_API std::string LqPrefixPath();

// Maps a Windows path ("C:\WINDOWS\system32\x", "c:/stamp.bmp") onto the host. Each existing
// component is matched case-insensitively; missing ones keep the spelling given, so the
// result can name a file about to be created. Fails with ERROR_PATH_NOT_FOUND when the
// drive is not mapped, ERROR_INVALID_NAME for a path that is not absolute or climbs out
// of its drive ("..").
LQ_PLATFORM_API bool LqMapWindowsPath(std::u16string_view windowsPath, std::string& hostPath);

// A value of setup.conf ("key=value" lines, '#' comments), read afresh at every call.
LQ_PLATFORM_API std::optional<std::string> LqSetupValue(std::string_view key);

// Replaces a host file atomically: written beside it, flushed, then renamed over it.
LQ_PLATFORM_API bool LqWriteFileAtomically(const std::string& hostPath, std::string_view bytes);
