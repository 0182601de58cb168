#pragma once
// RGBA pixels out as a PNG file, for screenshots and test artefacts. A PNG goes only to a new
// file in an existing folder or over a regular file; a link, folder, FIFO or device at the
// name is refused and left as it is.
#include <filesystem>
#include <string>

#include "engine/render/draw_list.h"

namespace engine {

// Whether Write_Png may write file as things stand; fills error with the file and the reason
// when not. Callers check before a long run so a bad name fails at once.
bool Can_Write_Png(const std::filesystem::path& file, std::string& error);

// Writes a temporary file beside file and renames it over, so a failed write never leaves half
// a file. Fills error with the file and the reason when it cannot.
bool Write_Png(const std::filesystem::path& file, const Image_Data& image, std::string& error);

}  // namespace engine
