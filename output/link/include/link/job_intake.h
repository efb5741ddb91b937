// A machine's own copies of the job files, made when the machine is added, and the job
// position read from the data file.
#pragma once

#include <cstddef>

#include "link/device_record.h"

inline constexpr char16_t kJobDataName[] = u"lqdatatempfile";
inline constexpr char16_t kBorderHeaderName[] = u"lqborderheadertempfile";
inline constexpr char16_t kBorderDataName[] = u"lqbordertempfile";

void JobIntake(DeviceRecord& record);

// Reads the five values of the job's "POS" command (plain or scrambled) from the first
// bytes of the data file; no "S" leaves them all 0. Signs are not read.
void ParseJobPosition(const BYTE* bytes, std::size_t count, LONG (&position)[5]);
