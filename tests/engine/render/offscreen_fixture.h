/*
 * Creates a World with a hidden offscreen window for each test and hands back drawn frames as
 * pixels. SetUp adds the systems before opening the presentation and takes the renderer from the
 * World afterwards; Frame then requests a capture and steps the World to fill it. Pixel and
 * Near_Rgb turn the image into readable colour checks.
 */
#pragma once
// A World drawing offscreen into a small framebuffer, skipped where no GL ES 3.0
// context can be made.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/presentation_systems.h"
#include "engine/platform/screen.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderer.h"

namespace render_test {

struct Rgba {
    // Plain ints, so differences can go negative instead of wrapping, and channels print as
    // numbers.
    int R, G, B, A;
};

inline Rgba Pixel(const engine::Image_Data& img, int x, int y) {
    // Four bytes a pixel, row after row: at width 64, pixel (2, 1) starts at (64 + 2) * 4 = 264.
    // Coordinates are not checked and must lie inside the image.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.Width) + static_cast<size_t>(x)) * 4;
    return {img.Rgba[i], img.Rgba[i + 1], img.Rgba[i + 2], img.Rgba[i + 3]};
}

// The tolerance applies to each channel separately, and alpha is not compared.
MATCHER_P4(Near_Rgb, r, g, b, tolerance, "") {
    return std::abs(arg.R - r) <= tolerance && std::abs(arg.G - g) <= tolerance &&
           std::abs(arg.B - b) <= tolerance;
}

// GoogleTest finds this by the argument's namespace and uses it in failure messages.
inline void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "(" << c.R << ", " << c.G << ", " << c.B << ", " << c.A << ")";
}

class Offscreen : public ::testing::Test {
  protected:
    static constexpr int Width = 64;
    static constexpr int Height = 96;

    // Where the World reads its assets (none: the working folder).
    virtual std::filesystem::path Assets_Root() const { return {}; }

    void SetUp() override {
        engine::World_Options o;
        o.Assets_Root = Assets_Root();
        o.Headless = false;
        world_ = std::make_unique<engine::World>(o);
        // What a window and a renderer draw from; the rest of the run stays out.
        world_->Add_System<engine::Screen>();
        world_->Add_System<engine::Render_Scene>();
        engine::Presentation_Config c;
        c.Width = Width;
        c.Height = Height;
        c.Visible = false;
        c.Offscreen = true;
        std::string error;
        // The skip returns from this SetUp only. A derived SetUp has to test IsSkipped() before it
        // goes on, because renderer_ is still null then.
        if (!engine::Open_Presentation(*world_, c, error))
            GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << error;
        renderer_ = world_->Get_System<engine::Renderer>();
    }

    engine::World& World() { return *world_; }
    engine::Renderer& Renderer() { return *renderer_; }

    engine::Image_Data Frame(float dt = 1.0f / 60.0f) {
        engine::Image_Data img;
        // Requested before the step, since the step draws the frame. A dt of 0 draws without
        // moving time on.
        renderer_->Capture_Next_Frame(&img);
        world_->Step(dt);
        return img;
    }

  private:
    std::unique_ptr<engine::World> world_;
    // Owned by the World, so it is valid only as long as world_ is.
    engine::Renderer* renderer_ = nullptr;
};

}  // namespace render_test
