// Preview pictures as PNG files.
#pragma once

#include <string>

#include "preview/preview_image.h"

// False with a reason when the file cannot be written.
bool WritePreviewPng(const PreviewImage& image, const std::string& path, std::string& reason);
