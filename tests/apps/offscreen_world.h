#pragma once
// A World that draws offscreen with the shipped assets, as `runner --screenshot` does, for the
// tests that look at the game's pictures. Renderer is null where no OpenGL ES 3.0 context exists.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/platform/standard_systems.h"
#include "engine/render/png_writer.h"
#include "engine/render/renderer.h"
#include "game/core/quorv.h"
#include "tests/test_support.h"

namespace test {

struct Offscreen_World {
    std::unique_ptr<engine::World> World;
    engine::Renderer* Renderer = nullptr;
};

inline Offscreen_World Make_Offscreen_World(const std::filesystem::path& data_dir,
                                            engine::Ad_Mode ads = engine::Ad_Mode::None) {
    engine::World_Options o;
    o.Ads = ads;
    o.Assets_Root = RUNNER_SOURCE_ASSETS_DIR;
    o.Data_Dir = data_dir;
    o.Headless = false;
    Offscreen_World w;
    w.World = std::make_unique<engine::World>(o);
    engine::App_Options ao;
    ao.Screenshot = "unused.png";  // offscreen, as the runner's screenshot option
    engine::Add_Standard_Systems(*w.World, ao);
    w.Renderer = w.World->Get_System<engine::Renderer>();
    return w;
}

// Steps one frame, keeps its picture as <name>.png among the test artefacts and returns it.
inline engine::Image_Data Shot(engine::World& world, engine::Renderer& renderer, const std::string& name) {
    engine::Image_Data img;
    renderer.Capture_Next_Frame(&img);
    world.Step(1.0f / 60);
    std::string error;
    EXPECT_TRUE(engine::Write_Png(std::filesystem::path(RUNNER_ARTEFACT_DIR) / (name + ".png"), img, error))
        << error;
    return img;
}

// Share of the pixels in a box (fractions of the picture) for which is(r, g, b) holds.
template <class Pred>
double Share(const engine::Image_Data& img, float x0, float y0, float x1, float y1, Pred is) {
    const int ax = static_cast<int>(x0 * img.Width), bx = static_cast<int>(x1 * img.Width);
    const int ay = static_cast<int>(y0 * img.Height), by = static_cast<int>(y1 * img.Height);
    size_t hits = 0, all = 0;
    for (int y = ay; y < by; ++y)
        for (int x = ax; x < bx; ++x) {
            const size_t i = (static_cast<size_t>(y) * img.Width + x) * 4;
            ++all;
            if (is(img.Rgba[i], img.Rgba[i + 1], img.Rgba[i + 2])) ++hits;
        }
    return all ? static_cast<double>(hits) / static_cast<double>(all) : 0.0;
}

// The real main scene loaded in an offscreen World, with a data folder of its own named from
// the tag; skipped where no OpenGL ES 3.0 context exists.
class Main_Scene_Shots : public ::testing::Test {
  protected:
    explicit Main_Scene_Shots(std::string tag) : tag_(std::move(tag)) {}
    void SetUp() override {
        Quorv::Clear();
        data_ = std::filesystem::temp_directory_path() / (tag_ + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(data_);
        Offscreen_World w = Make_Offscreen_World(data_);
        world_ = std::move(w.World);
        renderer_ = w.Renderer;
        if (!renderer_) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
        ASSERT_TRUE(world_->Load_Scene_Now("Main").Ok);
        std::filesystem::create_directories(RUNNER_ARTEFACT_DIR);
    }
    void TearDown() override {
        world_.reset();
        Quorv::Clear();
        std::filesystem::remove_all(data_);
    }
    void Step(int frames) { Step_Frames(*world_, frames); }
    engine::Image_Data Shot(const std::string& name) { return test::Shot(*world_, *renderer_, name); }

    Quiet_Log quiet_;
    std::string tag_;
    std::filesystem::path data_;
    std::unique_ptr<engine::World> world_;
    engine::Renderer* renderer_ = nullptr;
};

}  // namespace test
