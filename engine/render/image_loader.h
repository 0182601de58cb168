#pragma once
// Images from files for the renderer and the UI: PNG (and the other formats stb_image
// reads) to RGBA pixels, and a folder of sprites by name.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

// An image whose header claims more than this is refused before it is decoded: a small
// file may otherwise unpack to gigabytes.
inline constexpr int Image_Max_Side = 8192;
inline constexpr std::size_t Image_Max_Decoded_Bytes = std::size_t{64} << 20;  // as RGBA, 8 bits each

// Fills error with the file and the reason when it cannot.
std::optional<Image_Data> Load_Image(const std::filesystem::path& file, std::string& error);
std::optional<Image_Data> Load_Image_From_Memory(std::span<const std::uint8_t> bytes, std::string& error);

struct Sprite {
    std::string Name;  // file name without extension
    Image_Data Image;
};
// Every .png directly in the folder, in natural name order (engine/core/natural_order.h:
// "x9" before "x10"); entries that fail are named in errors.
std::vector<Sprite> Load_Sprites(const std::filesystem::path& folder, std::vector<std::string>& errors);
// The names (without extension) of the same sprites in the same order, without reading them.
std::vector<std::string> List_Sprite_Names(const std::filesystem::path& folder,
                                           std::vector<std::string>& errors);

}  // namespace engine
