/*
 * Decodes an image file with stb_image and copies the pixels into the caller's Image_Data.
 */
#include "engine/ui/ui_png.h"

// Private copy of the decoder (static functions), so it cannot clash with another one.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cstring>

namespace engine::ui_detail {

bool Load_Image_File(const std::filesystem::path& file, Image_Data& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image deliver RGBA whatever the file holds, so the buffer size below
    // uses 4 and not channels.
    stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        // A failure returns before out is touched, so its earlier pixels and Version stay.
        error = "cannot read image \"" + file.generic_string() + "\": " + (why ? why : "unknown error");
        return false;
    }
    out.Width = w;
    out.Height = h;
    out.Rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    std::memcpy(out.Rgba.data(), pixels, out.Rgba.size());
    // The decoder owns its buffer, which can be released only after the copy.
    stbi_image_free(pixels);
    ++out.Version;
    return true;
}

}  // namespace engine::ui_detail
