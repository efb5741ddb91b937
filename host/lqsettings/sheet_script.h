// A settings session written down, one command a line, carried out on an open sheet as the
// messages a person's clicks and typing produce:
//   page N | page TITLE      switch to page N (from 1) or the page of that title
//   click ID                 click the control
//   type ID TEXT             put the focus on the control and type TEXT over its text
//   leave ID                 move the focus away from the control
//   select ID VALUE          choose the list entry that carries VALUE
//   devmode FIELD=VALUE      the core's own page: Color (1, 2) or PrintQuality (dpi)
//   answer ok|cancel|yes|no  the answer to the next message box
//   show [ID]                print the current page's controls (or one)
//   apply | ok | cancel      the sheet's buttons
//   # ...                    a comment
#pragma once

#include <iosfwd>
#include <string>

#include "platform/devmode.h"
#include "property_sheet.h"

// Runs the commands until the end or until the sheet closes. False with a sentence naming
// the line for a command that is wrong or cannot be carried out.
bool RunSheetScript(PropertySheet& sheet, DEVMODEW& publicDevMode, std::istream& in,
                    std::ostream& out, std::string& error);
