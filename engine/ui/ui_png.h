#pragma once
// Reads an image file into RGBA pixels (stb_image); used by the UI's sprites.
#include <filesystem>
#include <string>

#include "engine/render/draw_list.h"

namespace engine::ui_detail {
bool Load_Image_File(const std::filesystem::path& file, Image_Data& out, std::string& error);
}  // namespace engine::ui_detail
