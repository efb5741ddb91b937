// The border job's laser settings, kept per user in the program's profile section
// "Border Settings", and the border job text they give.
#pragma once

#include <string>

#include "platform/types.h"

struct BorderSettings {
  int power = 0;
  int quality = 3;
  int minSpeed = 60;
  int maxSpeed = 800;
};

// The stored values; a missing one takes its start value.
BorderSettings LoadBorderSettings();
void SaveBorderSettings(const BorderSettings& settings);

// "CNP;CA%d;CMV%d;PZ%d;VS%d;PW%d,1;SP1;" for the settings.
std::string BorderPenGroup(const BorderSettings& settings);
