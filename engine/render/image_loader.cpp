#include "engine/render/image_loader.h"

#include "engine/core/natural_order.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/resource_file.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
// Only PNG ships; every other decoder would be code that reads outside files for nothing.
#define STBI_ONLY_PNG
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

std::uint32_t Big_Endian_32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

// stb_image leaves its reason unset on some failures.
std::string Failure_Reason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "damaged image";
}

// stb_image trusts each chunk's declared length: it grows its buffer to a length the file
// does not hold (gigabytes from a few bytes) and copies an empty first data chunk from a null
// buffer. Every chunk must fit in the file, and image data must not begin with an empty chunk.
bool Check_Png_Chunks(std::span<const std::uint8_t> bytes, std::string& error) {
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin())) {
        error = "cannot read image (not a PNG file)";
        return false;
    }
    bool have_data = false;
    for (std::size_t at = 8; bytes.size() - at >= 8;) {
        // The checksum after the data may be cut off at the very end; the data itself may not.
        const std::uint32_t length = Big_Endian_32(bytes.data() + at);
        const bool is_data = std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0;
        if (length > bytes.size() - at - 8) {
            error = "cannot read image (a chunk of " + std::to_string(length) +
                    " bytes runs past the end of the file)";
            return false;
        }
        if (is_data && length == 0 && !have_data) {
            error = "cannot read image (empty first image data chunk)";
            return false;
        }
        have_data = have_data || is_data;
        if (bytes.size() - at - 8 - length < 4) break;
        at += 12 + std::size_t{length};
    }
    return true;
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
    if (!Check_Png_Chunks(bytes, error)) return std::nullopt;
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &n)) {
        error = "cannot read image (" + Failure_Reason() + ")";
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
    if (!image) error = "cannot read image (" + Failure_Reason() + ")";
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
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const Sprite& a, const Sprite& b) { return Natural_Name_Less(a.Name, b.Name); });
    return sprites;
}

std::vector<std::string> List_Sprite_Names(const std::filesystem::path& folder,
                                           std::vector<std::string>& errors) {
    std::vector<std::string> names;
    const auto shown = "\"" + folder.generic_string() + "\"";
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        errors.push_back(shown + ": cannot list sprites (" + ec.message() + ")");
        return names;
    }
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        if (path.extension() != ".png") continue;
        std::error_code type_ec;
        if (!std::filesystem::is_regular_file(path, type_ec)) {
            errors.push_back("\"" + path.generic_string() + "\": not a regular file");
            continue;
        }
        names.push_back(path.stem().string());
    }
    if (ec) errors.push_back(shown + ": cannot list sprites (" + ec.message() + ")");
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return Natural_Name_Less(a, b); });
    return names;
}

}  // namespace engine
