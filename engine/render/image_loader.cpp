#include "engine/render/image_loader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/resource_file.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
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
    const auto bytes = Read_Resource_File(file, Image_File_Limit, error);
    if (!bytes) return std::nullopt;
    auto image =
        Load_Image_From_Memory({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, error);
    if (!image) error = "\"" + file.generic_string() + "\": " + error;
    return image;
}

std::optional<Image_Data> Load_Image_From_Memory(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "image too large";
        return std::nullopt;
    }
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &n)) {
        error = std::string("cannot read image (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    const auto decoded = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (w <= 0 || h <= 0 || w > Image_Max_Side || h > Image_Max_Side || decoded > Image_Max_Decoded_Bytes) {
        error = "image of " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels is over the limit of " + std::to_string(Image_Max_Side) + " pixels a side and " +
                std::to_string(Image_Max_Decoded_Bytes >> 20) + " MiB decoded";
        return std::nullopt;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &n, 4);
    auto image = From_Stb(pixels, w, h);
    if (!image) error = std::string("cannot read image (") + stbi_failure_reason() + ")";
    return image;
}

std::vector<Sprite> Load_Sprites(const std::filesystem::path& folder, std::vector<std::string>& errors) {
    std::vector<Sprite> sprites;
    const auto shown = "\"" + folder.generic_string() + "\"";
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        errors.push_back(shown + ": cannot list sprites (" + ec.message() + ")");
        return sprites;
    }
    // Stepping the iterator by hand: its operator++ throws on a folder that cannot be read on.
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        // Anything named .png is tried, so a folder or a device under that name is reported.
        if (path.extension() != ".png") continue;
        std::string error;
        if (auto image = Load_Image(path, error))
            sprites.push_back({path.stem().string(), std::move(*image)});
        else
            errors.push_back(std::move(error));
    }
    if (ec) errors.push_back(shown + ": cannot list sprites (" + ec.message() + ")");
    std::sort(sprites.begin(), sprites.end(),
              [](const Sprite& a, const Sprite& b) { return a.Name < b.Name; });
    return sprites;
}

}  // namespace engine
