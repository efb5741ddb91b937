// Starting the program that takes a page's job on: the output program, or with stamp
// output the outside stamp utility; the page waits until it ends.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "render/page_context.h"

inline constexpr std::size_t kProgramLineChars = 260;

inline constexpr WCHAR kStampUtilityLine[] =
    u"c:\\program files\\utilities-usb\\ace.exe c:\\stamp.bmp --no-mass-storage --no-save "
    u"--output-once";

// The file name as one command-line argument: unchanged when it needs no quotes, otherwise
// quoted with its backslashes and quotes escaped so that splitting gives it back exactly.
// False when the result does not fit.
bool QuoteArgument(const WCHAR* text, WCHAR* out, std::size_t capacity);

// The application (empty for the stamp utility) and the command line of the page's
// program. False when the line cannot be built whole; then nothing is started.
bool BuildJobProgram(const PageContext& page, WCHAR (&application)[kProgramLineChars],
                     WCHAR (&commandLine)[kProgramLineChars]);

// The token of the submitting user's shell process ("explorer.exe" in the user's session,
// running as the user), or null.
HANDLE GetShellToken();

void StartJobProgram(const PageContext& page);
