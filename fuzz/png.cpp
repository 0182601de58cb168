// Images (sprites) from the assets folder.
#include "engine/render/image_loader.h"
#include "fuzz/fuzz_support.h"

// Decodes the input as an image: a refusal is only logged, but a decoded image must match its own
// dimensions.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet_Log();
    std::string error;
    const auto image = engine::Load_Image_From_Memory(fuzz::Bytes(data, size), error);
    if (!image) {
        engine::Log::Info(error);
        return 0;
    }
    // Widened before multiplying, as int could overflow; 2 by 3 pixels need 24 entries.
    const std::size_t expected = std::size_t(image->Width) * std::size_t(image->Height) * 4;
    if (image->Width <= 0 || image->Height <= 0 || image->Rgba.size() != expected)
        fuzz::Broken("pixels do not match the image's size");
    return 0;
}
