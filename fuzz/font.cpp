// The UI font (a TrueType file), baked into the glyph atlas and used to lay text out.
#include "engine/ui/ui_font.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet_Log();
    std::string error;
    const std::optional<engine::UI_Font> font =
        engine::UI_Font::Load_From_Memory(fuzz::Bytes(data, size), "Fuzz.ttf", error);
    if (!font) {
        engine::Log::Info(error);
        return 0;
    }
    // Every baked character and one that is not, wrapped into a narrow box.
    static const std::string text = [] {
        std::string s = "Coins: 1234\nLevel 7 ";
        for (int c = 0x20; c < 0x7f; ++c) s += char(c);
        s += "\u00e9\u00fc\u00df\u00ff\u20ac";
        return s;
    }();
    std::vector<engine::UI_Glyph_Quad> quads;
    engine::UI_Text_Layout_Options options;
    options.Font_Size = 32.0f;
    font->Layout(text, engine::UI_Rect{{0.0f, 0.0f}, {200.0f, 400.0f}}, options, quads);
    (void)font->Line_Width(text, 24.0f);
    return 0;
}
