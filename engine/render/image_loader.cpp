#include "engine/render/image_loader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WARNINGS
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine {
namespace {

std::optional<Image_Data> From_Stb(stbi_uc* pixels, int w, int h) {
    if (!pixels) return std::nullopt;
    Image_Data image;
    image.Width = w;
    image.Height = h;
    image.Rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return image;
}

}  // namespace

std::optional<Image_Data> Load_Image(const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
    auto image = From_Stb(pixels, w, h);
    if (!image) error = file.string() + ": cannot read image (" + stbi_failure_reason() + ")";
    return image;
}

std::optional<Image_Data> Load_Image_From_Memory(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "image too large";
        return std::nullopt;
    }
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    auto image = From_Stb(pixels, w, h);
    if (!image) error = std::string("cannot read image (") + stbi_failure_reason() + ")";
    return image;
}

std::vector<Sprite> Load_Sprites(const std::filesystem::path& folder, std::vector<std::string>& errors) {
    std::vector<Sprite> sprites;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        errors.push_back(folder.string() + ": cannot list sprites (" + ec.message() + ")");
        return sprites;
    }
    for (const auto& entry : it) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".png") continue;
        std::string error;
        if (auto image = Load_Image(entry.path(), error))
            sprites.push_back({entry.path().stem().string(), std::move(*image)});
        else
            errors.push_back(std::move(error));
    }
    std::sort(sprites.begin(), sprites.end(),
              [](const Sprite& a, const Sprite& b) { return a.Name < b.Name; });
    return sprites;
}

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
