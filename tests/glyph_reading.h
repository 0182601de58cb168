#pragma once
// Reading text off a picture by shape: glyphs cut apart at empty columns, each stretched from
// its ink box onto a small grid and compared with the game's font as the engine rasterises it,
// against every digit and the "x", and each one's mirror, flip and half turn. For the tests of
// the multiplier labels, on the sprites and on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/ui_font.h"

namespace test::glyphs {

// A coverage picture, 0..1, row 0 at the top.
struct Mask {
    int Width = 0, Height = 0;
    std::vector<float> V;

    Mask() = default;
    Mask(int w, int h) : Width(w), Height(h), V(static_cast<size_t>(w) * h, 0.0f) {}
    float& At(int x, int y) { return V[static_cast<size_t>(y) * Width + x]; }
    float At(int x, int y) const { return V[static_cast<size_t>(y) * Width + x]; }
};

struct Box {
    int X0, Y0, X1, Y1;  // half open
};

// Each glyph is compared on this grid, stretched to it from its own ink box: the two
// rasterisers then need not agree on size or place, only on shape.
constexpr int Grid_W = 40, Grid_H = 56;

inline Mask Crop_To_Grid(const Mask& m, const Box& b) {
    Mask out(Grid_W, Grid_H);
    constexpr int Sub = 4;  // samples per cell and axis, averaged
    const float sx = float(b.X1 - b.X0) / Grid_W, sy = float(b.Y1 - b.Y0) / Grid_H;
    for (int y = 0; y < Grid_H; ++y)
        for (int x = 0; x < Grid_W; ++x) {
            float sum = 0.0f;
            for (int j = 0; j < Sub; ++j)
                for (int i = 0; i < Sub; ++i) {
                    const int px = b.X0 + static_cast<int>((x + (i + 0.5f) / Sub) * sx);
                    const int py = b.Y0 + static_cast<int>((y + (j + 0.5f) / Sub) * sy);
                    sum += m.At(std::min(px, b.X1 - 1), std::min(py, b.Y1 - 1));
                }
            out.At(x, y) = sum / (Sub * Sub);
        }
    return out;
}

constexpr float Ink = 0.3f;  // what counts as ink when boxing a glyph

inline Box Ink_Box(const Mask& m, int x0, int x1) {
    Box b{x1, m.Height, x0, 0};
    for (int y = 0; y < m.Height; ++y)
        for (int x = x0; x < x1; ++x)
            if (m.At(x, y) > Ink)
                b = {std::min(b.X0, x), std::min(b.Y0, y), std::max(b.X1, x + 1), std::max(b.Y1, y + 1)};
    return b;
}

// Soft overlap of two grids: 1 for the same shape, 0 for shapes that share no ink.
inline float Overlap(const Mask& a, const Mask& b) {
    float both = 0.0f, either = 0.0f;
    for (size_t i = 0; i < a.V.size(); ++i) {
        both += std::min(a.V[i], b.V[i]);
        either += std::max(a.V[i], b.V[i]);
    }
    return either > 0.0f ? both / either : 0.0f;
}

inline Mask Transformed(const Mask& m, bool mirror, bool flip) {
    Mask out(m.Width, m.Height);
    for (int y = 0; y < m.Height; ++y)
        for (int x = 0; x < m.Width; ++x)
            out.At(x, y) = m.At(mirror ? m.Width - 1 - x : x, flip ? m.Height - 1 - y : y);
    return out;
}

// One character as the engine bakes it into its glyph atlas.
inline Mask Font_Glyph(const engine::UI_Font& font, char c) {
    std::vector<engine::UI_Glyph_Quad> quads;
    font.Layout(std::string(1, c), {{0.0f, -200.0f}, {200.0f, 0.0f}}, {.Font_Size = font.Bake_Size()}, quads);
    EXPECT_EQ(quads.size(), 1u) << c;
    if (quads.empty()) return Mask(Grid_W, Grid_H);
    const engine::Image_Data& atlas = font.Atlas();
    const int x0 = static_cast<int>(std::lround(quads[0].Uv_Min.x * atlas.Width));
    const int y0 = static_cast<int>(std::lround(quads[0].Uv_Min.y * atlas.Height));
    const int x1 = static_cast<int>(std::lround(quads[0].Uv_Max.x * atlas.Width));
    const int y1 = static_cast<int>(std::lround(quads[0].Uv_Max.y * atlas.Height));
    Mask m(x1 - x0, y1 - y0);
    for (int y = 0; y < m.Height; ++y)
        for (int x = 0; x < m.Width; ++x)
            m.At(x, y) = atlas.Rgba[(static_cast<size_t>(y0 + y) * atlas.Width + x0 + x) * 4 + 3] / 255.0f;
    return Crop_To_Grid(m, Ink_Box(m, 0, m.Width));
}

struct Candidate {
    std::string Name;  // the character, and how it was turned
    char Upright;      // the character it was made from
    Mask Grid;
    bool Turned = false;
};

// Every glyph a label may hold, and each one's mirror, flip and half turn where that is a shape
// of its own: not (nearly) the glyph itself, as an "8" or an "x" turned, nor another glyph, as
// the font's "6" turned is its "9".
inline std::vector<Candidate> Candidates(const engine::UI_Font& font) {
    std::vector<Candidate> out;
    const std::string chars = "x0123456789";
    for (char c : chars) out.push_back({std::string(1, c), c, Font_Glyph(font, c)});
    const size_t upright = out.size();
    const struct {
        const char* Name;
        bool Mirror, Flip;
    } turns[] = {{" mirrored", true, false}, {" upside down", false, true}, {" half turned", true, true}};
    for (size_t i = 0; i < upright; ++i)
        for (const auto& t : turns) {
            Mask turned = Transformed(out[i].Grid, t.Mirror, t.Flip);
            bool known = false;
            for (size_t j = 0; j < upright; ++j) known = known || Overlap(turned, out[j].Grid) > 0.9f;
            if (!known) out.push_back({out[i].Name + t.Name, out[i].Upright, std::move(turned), true});
        }
    return out;
}

// The glyphs of a fill picture, left to right, cut at the columns with no ink.
inline std::vector<Mask> Split_Glyphs(const Mask& fill) {
    std::vector<Mask> glyphs;
    int start = -1;
    for (int x = 0; x <= fill.Width; ++x) {
        bool ink = false;
        for (int y = 0; x < fill.Width && y < fill.Height && !ink; ++y) ink = fill.At(x, y) > Ink;
        if (ink && start < 0) start = x;
        if (!ink && start >= 0) {
            // Specks (an edge's stray pixels) are no glyph.
            const Box b = Ink_Box(fill, start, x);
            if (b.Y1 - b.Y0 > fill.Height / 5 && b.X1 - b.X0 > fill.Height / 10)
                glyphs.push_back(Crop_To_Grid(fill, b));
            start = -1;
        }
    }
    return glyphs;
}

// What a player reads: the closest candidate's character, '?' for a turned shape.
inline char Read_Glyph(const std::vector<Candidate>& candidates, const Mask& grid) {
    float best = -1.0f;
    char read = '?';
    for (const Candidate& c : candidates) {
        const float s = Overlap(grid, c.Grid);
        if (s > best) best = s, read = c.Turned ? '?' : c.Upright;
    }
    return read;
}

inline std::string Read_Text(const std::vector<Candidate>& candidates, const Mask& fill) {
    std::string read;
    for (const Mask& g : Split_Glyphs(fill)) read += Read_Glyph(candidates, g);
    return read;
}

}  // namespace test::glyphs
