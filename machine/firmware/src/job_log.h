// What the machine makes of a job it received: the commands it reads from it.
#pragma once

#include <string>

#include "firmware/machine_firmware.h"

// Fills decoded and decodeError from the job's command bytes.
void DecodeInto(ReceivedJob& job);

// One line: kind, end and size.
std::string DescribeJob(const ReceivedJob& job);
