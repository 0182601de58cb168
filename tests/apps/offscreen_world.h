#pragma once
// A World that draws offscreen with the shipped assets, as `runner --screenshot` does, for the
// tests that look at the game's pictures. Renderer is null where no OpenGL ES 3.0 context exists.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/platform/standard_systems.h"
#include "engine/render/png_writer.h"
#include "engine/render/renderer.h"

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

}  // namespace test
