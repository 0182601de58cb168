#pragma once
// RGBA pixels out as a PNG file, for screenshots and test artefacts.
#include <filesystem>
#include <string>

#include "engine/render/draw_list.h"

namespace engine {

// Fills error with the file and the reason when it cannot.
bool Write_Png(const std::filesystem::path& file, const Image_Data& image, std::string& error);

}  // namespace engine
