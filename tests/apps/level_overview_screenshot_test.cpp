// The levels drawn from above as `runner --overview` draws them: one picture per shipped level
// in <build>/test-artefacts/ (overview_Level_N.png), checked against the scene files: every
// collectable as a marker of its kind's colour, the track's kerbs where the track runs, the
// traps and the enemy marked, the scene's name in the title band. Then the runner's command
// line and its refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/platform/standard_systems.h"
#include "engine/render/image_loader.h"
#include "engine/render/png_writer.h"
#include "engine/render/renderer.h"
#include "engine/track/spline_mesh_tiling.h"
#include "engine/track/spline_path.h"
#include "game/core/level_overview.h"
#include "game/core/quorv.h"
#include "game/gameplay/collectable.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What a level file lays out, counted from its JSON rather than through the game.
struct Laid_Out {
    int Blue = 0, Red = 0, Coins = 0, Traps = 0;
    engine::vec3 Edge_Color{0.0f};
};

void Count(const json& o, Laid_Out& out) {
    const std::string prefab = o.value("prefab", "");
    out.Blue += prefab == "prefabs/Blue_Ball.json";
    out.Red += prefab == "prefabs/Red_Ball.json";
    out.Coins += prefab == "prefabs/Coin.json";
    out.Traps += prefab.ends_with("_Trap.json");
    for (const json& c : o.value("components", json::array()))
        if (c["type"] == "Spline_Mesh_Tiling") {
            const json& e = c["Edge_Color"];
            out.Edge_Color = {e[0].get<float>(), e[1].get<float>(), e[2].get<float>()};
        }
    for (const json& child : o.value("children", json::array())) Count(child, out);
}

Laid_Out Read_Level(const std::string& name) {
    std::ifstream in(fs::path(RUNNER_SOURCE_ASSETS_DIR) / "scenes" / (name + ".json"));
    const json scene = json::parse(in);
    Laid_Out out;
    for (const json& o : scene["objects"]) Count(o, out);
    return out;
}

bool Is(const std::uint8_t* p, Overview_Color c) {
    return std::abs(p[0] - c.R) <= 3 && std::abs(p[1] - c.G) <= 3 && std::abs(p[2] - c.B) <= 3;
}

// Pixels of exactly that marker colour below the title band.
int Marker_Pixels(const engine::Image_Data& img, int header, Overview_Color c) {
    int n = 0;
    for (int y = header; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x)
            n += Is(&img.Rgba[(static_cast<size_t>(y) * img.Width + x) * 4], c);
    return n;
}

// A lit surface of a flat colour: the pixel is that colour scaled, whatever the light.
bool Shade_Of(const std::uint8_t* p, engine::vec3 base) {
    const engine::vec3 px(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
    const float k = glm::dot(px, base) / glm::dot(base, base);
    return k > 0.3f && glm::length(px - glm::min(k * base, engine::vec3(1.0f))) < 0.12f * glm::length(px);
}

class Level_Overview_Shots : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        fs::create_directories(RUNNER_ARTEFACT_DIR);
    }
    void TearDown() override {
        world_.reset();
        Quorv::Clear();
    }
    // A World that draws offscreen at a phone's full size, as the runner's option makes it.
    engine::Renderer* Open(int width, int height) {
        world_.reset();
        Quorv::Clear();
        engine::World_Options o;
        o.Assets_Root = RUNNER_SOURCE_ASSETS_DIR;
        o.Headless = false;
        world_ = std::make_unique<engine::World>(o);
        engine::App_Options ao;
        ao.Screenshot = "unused.png";
        ao.Width = width;
        ao.Height = height;
        engine::Add_Standard_Systems(*world_, ao);
        engine::Renderer* r = world_->Get_System<engine::Renderer>();
        return r && r->Ready() ? r : nullptr;
    }

    test::Quiet_Log quiet_;
    std::unique_ptr<engine::World> world_;
};

TEST_F(Level_Overview_Shots, EveryShippedLevelShowsWhatItLaysOut) {
    std::vector<std::vector<std::uint8_t>> titles;
    for (int level = 1; level <= 5; ++level) {
        const std::string name = "Level_" + std::to_string(level);
        SCOPED_TRACE(name);
        if (!Open(1080, 1920)) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
        engine::Image_Data img;
        Level_Overview ov;
        std::string error;
        ASSERT_TRUE(Draw_Level_Overview(*world_, name, img, ov, error)) << error;
        ASSERT_TRUE(
            engine::Write_Png(fs::path(RUNNER_ARTEFACT_DIR) / ("overview_" + name + ".png"), img, error))
            << error;
        ASSERT_EQ(img.Width, 1080);
        ASSERT_EQ(img.Height, 1920);

        const Laid_Out file = Read_Level(name);
        EXPECT_EQ(ov.Blue_Balls, file.Blue);
        EXPECT_EQ(ov.Red_Balls, file.Red);
        EXPECT_EQ(ov.Coins, file.Coins);
        EXPECT_EQ(ov.Traps, file.Traps);
        EXPECT_EQ(ov.Enemies, 1);
        // Big enough to tell lanes apart on the phone-sized picture.
        EXPECT_GE(ov.Marker_Size * ov.Pixels_Per_Unit, 9.0f) << ov.Summary();

        // Every marker drawn once, whole and unhidden: a kind's pixels are its count times the
        // marker's area (balls are discs, coins diamonds of the same width).
        const float across = ov.Marker_Size * ov.Pixels_Per_Unit;
        const double disc = 3.14159265 / 4.0 * across * across, diamond = 0.5 * across * across;
        struct Kind {
            const char* What;
            Overview_Color Color;
            int Count;
            double Area;
        };
        for (const Kind& k : {Kind{"blue balls", Overview_Blue_Ball, file.Blue, disc},
                              Kind{"red balls", Overview_Red_Ball, file.Red, disc},
                              Kind{"coins", Overview_Coin, file.Coins, diamond}}) {
            ASSERT_GT(k.Count, 0) << k.What;
            const double share = Marker_Pixels(img, ov.Header_Height, k.Color) / (k.Count * k.Area);
            EXPECT_NEAR(share, 1.0, 0.03) << k.What;
        }
        EXPECT_GT(Marker_Pixels(img, ov.Header_Height, Overview_Trap), 0);

        // And each where the item lies, in its kind's colour (the lanes are not symmetric, so a
        // mirrored or shifted view fails here).
        engine::Object* items = world_->Find_Root(world_->Main_Scene(), "Collectables");
        ASSERT_NE(items, nullptr);
        int placed = 0, right = 0;
        for (const engine::Transform* t : items->Transform().Children()) {
            const Collectable* item = t->Owner().Get_Component<Collectable>();
            ASSERT_NE(item, nullptr);
            const Overview_Color want = item->Item_Type() == e_Item_Type::Blue_Ball  ? Overview_Blue_Ball
                                        : item->Item_Type() == e_Item_Type::Red_Ball ? Overview_Red_Ball
                                                                                     : Overview_Coin;
            int x = 0, y = 0;
            ASSERT_TRUE(ov.Pixel_Of(t->Position(), x, y));
            ++placed;
            right += Is(&img.Rgba[(static_cast<size_t>(y) * img.Width + x) * 4], want);
        }
        EXPECT_EQ(right, placed);

        // The track: both kerbs, all along it, in the kerbs' colour.
        engine::Object* track = world_->Find_Root(world_->Main_Scene(), "Track");
        ASSERT_NE(track, nullptr);
        const auto& path = *track->Get_Component<engine::Spline_Path>();
        const auto& tiling = *track->Get_Component<engine::Spline_Mesh_Tiling>();
        const float kerb = (tiling.Road_Half_Width + 0.5f * tiling.Edge_Width) * tiling.Width_Scale();
        int samples = 0, kerbs = 0;
        for (float d = 2.0f; d < path.Length() - 2.0f; d += 4.0f)
            for (const float side : {-kerb, kerb}) {
                const engine::Spline_Sample at = path.Sample(d);
                const engine::vec3 p = track->Transform().Transform_Point(
                    at.Location + at.Rotation * engine::vec3(side, 0.0f, 0.0f));
                int x = 0, y = 0;
                ASSERT_TRUE(ov.Pixel_Of(p, x, y)) << d;
                ++samples;
                kerbs += Shade_Of(&img.Rgba[(static_cast<size_t>(y) * img.Width + x) * 4], file.Edge_Color);
            }
        EXPECT_GT(kerbs, samples * 9 / 10) << kerbs << " of " << samples;

        // The enemy's marker under it.
        engine::Object* enemy = world_->Find_Root(world_->Main_Scene(), "Enemy");
        ASSERT_NE(enemy, nullptr);
        int ex = 0, ey = 0;
        ASSERT_TRUE(ov.Pixel_Of(enemy->Transform().Position() + engine::vec3(1.2f, 0.0f, 0.0f), ex, ey));
        EXPECT_TRUE(Is(&img.Rgba[(static_cast<size_t>(ey) * img.Width + ex) * 4], Overview_Enemy));

        // The name: white letters in the band's first line, and each level's its own.
        std::vector<std::uint8_t> title;
        int white = 0;
        for (int y = 0; y < ov.Header_Height / 3; ++y)
            for (int x = 0; x < img.Width / 2; ++x) {
                const std::uint8_t* p = &img.Rgba[(static_cast<size_t>(y) * img.Width + x) * 4];
                white += p[0] > 230 && p[1] > 230 && p[2] > 230;
                title.push_back(p[0]);
            }
        EXPECT_GT(white, 2000);
        for (const auto& other : titles) EXPECT_NE(title, other);
        titles.push_back(std::move(title));
    }
}

// Pictures too small or too thin to hold a level still draw whole, inside the picture.
TEST_F(Level_Overview_Shots, OddSizesDrawInsideThePicture) {
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{1, 3000}, std::pair{3000, 1}, std::pair{60, 60}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        if (!Open(w, h)) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
        engine::Image_Data img;
        Level_Overview ov;
        std::string error;
        ASSERT_TRUE(Draw_Level_Overview(*world_, "Level_1", img, ov, error)) << error;
        EXPECT_EQ(img.Width, w);
        EXPECT_EQ(img.Height, h);
        EXPECT_EQ(img.Rgba.size(), static_cast<size_t>(w) * h * 4);
        for (const Level_Overview::Column& c : ov.Columns) EXPECT_LE(c.Left + c.Width, w);
    }
}

std::string Runner() {
    return std::string("\"") + RUNNER_BINARY + "\"";
}

TEST(Level_Overview_Cli, WritesThePictureAtTheGivenSize) {
    const fs::path file = fs::path(RUNNER_ARTEFACT_DIR) / "overview_cli_Level_2.png";
    fs::create_directories(file.parent_path());
    fs::remove(file);
    const test::Run_Result r = test::Run_Command(
        Runner() + " --overview Level_2 --size 540x960 --screenshot \"" + file.string() + "\"");
    if (r.Output.find("OpenGL ES 3.0") != std::string::npos) GTEST_SKIP() << r.Output;
    ASSERT_EQ(r.Exit_Code, 0) << r.Output;
    EXPECT_NE(r.Output.find("Overview of Level_2: "), std::string::npos) << r.Output;
    std::string error;
    const auto img = engine::Load_Image(file, error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->Width, 540);
    EXPECT_EQ(img->Height, 960);
    EXPECT_GT(Marker_Pixels(*img, 0, Overview_Blue_Ball), 1000);
}

// Each is refused with one message and writes no picture.
TEST(Level_Overview_Cli, RefusesWhatItCannotDraw) {
    const fs::path dir = fs::temp_directory_path() / ("overview_cli_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "scenes");
    std::ofstream(dir / "assets" / "scenes" / "Broken.json")
        << R"({"objects": [{"name": "Track", "components": [{"type": "Spline_Path", "Points": "many"}]}]})";
    std::ofstream(dir / "assets" / "scenes" / "Bare.json") << R"({"objects": [{"name": "Sun"}]})";
    const std::string shot = " --screenshot \"" + (dir / "shot.png").string() + "\"";
    const std::string assets = " --assets \"" + (dir / "assets").string() + "\"";
    struct Case {
        std::string Args;
        int Exit_Code;
        std::string Says;
    };
    const Case cases[] = {
        {"--overview Level_99" + shot, 1, "Level_99"},
        {"--overview Broken" + shot + assets, 1, "scenes/Broken.json"},
        {"--overview Bare" + shot + assets, 1, "\"Bare\": it has no track"},
        {"--overview", 2, "--overview needs a value"},
        {"--overview --check", 2, "--overview needs a value"},
        {"--overview ''" + shot, 2, "not an empty name"},
        {"--overview Level_1", 2, "--overview needs --screenshot FILE"},
        {"--overview Level_1 --bot" + shot, 2, "takes no --bot"},
        {"--overview Level_1 --frames 3" + shot, 2, "takes no --bot, --check or --frames"},
    };
    for (const Case& c : cases) {
        const test::Run_Result r = test::Run_Command(Runner() + " " + c.Args);
        if (r.Output.find("OpenGL ES 3.0") != std::string::npos) GTEST_SKIP() << r.Output;
        EXPECT_EQ(r.Exit_Code, c.Exit_Code) << c.Args << ": " << r.Output;
        EXPECT_NE(r.Output.find(c.Says), std::string::npos) << c.Args << ": " << r.Output;
        EXPECT_FALSE(fs::exists(dir / "shot.png")) << c.Args;
    }
    fs::remove_all(dir);
}

}  // namespace
