#pragma once
// Reads a file the game did not write (a scene, an image, a sound, a font) whole into memory.
// Only regular files are read, and only up to a size limit for their kind: a folder, a FIFO or
// a device at a resource's name is refused at once instead of blocking the start or filling
// memory without end.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Limits per kind of resource: far above anything shipped, far below what would hurt.
inline constexpr std::size_t Scene_File_Limit = std::size_t{16} << 20;
inline constexpr std::size_t Image_File_Limit = std::size_t{32} << 20;
inline constexpr std::size_t Sound_File_Limit = std::size_t{64} << 20;
inline constexpr std::size_t Font_File_Limit = std::size_t{32} << 20;

// True for a resource path that is absolute or climbs out with "..": such a path is refused,
// so data can never name a file outside the assets folder.
bool Resource_Path_Escapes(std::string_view path);

// The file's bytes, or nothing with error set to the path and the reason.
std::optional<std::string> Read_Resource_File(const std::filesystem::path& file, std::size_t max_bytes,
                                              std::string& error);

}  // namespace engine
