#include "engine/render/image_loader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WARNINGS
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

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

}  // namespace engine
