#include "engine/render/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

bool Write_Png(const std::filesystem::path& file, const Image_Data& image, std::string& error) {
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Rgba.size() != static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 4) {
        error = file.string() + ": no image to write";
        return false;
    }
    // Written beside and renamed, so a failed write never leaves half a file.
    std::filesystem::path temp = file;
    temp += ".part";
    if (!stbi_write_png(temp.c_str(), image.Width, image.Height, 4, image.Rgba.data(), image.Width * 4)) {
        error = file.string() + ": cannot write PNG";
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = file.string() + ": cannot write PNG (" + ec.message() + ")";
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
