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

// Starts the page's program and waits for its end. True only when it was started and ended
// with exit code 0: a program that never ran (no line, no shell token, a start that failed,
// a system version without a way to start it) took no job on.
bool StartJobProgram(const PageContext& page);
