// The runner at both steering limits on a bend of level 1, steered by a finger (pointer events
// as a player's arrive), drawn offscreen on a phone (9:16), a tablet (3:4) and a tall phone
// (9:19.5): the character and its stage label stay in the picture. Also the first frames of
// the level, as the loading cover lifts: road under the runner down to the picture's bottom.
// The pictures are kept in <build>/test-artefacts/.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/screen.h"
#include "engine/track/spline_path.h"
#include "engine/ui/pointer_events.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/player_control.h"
#include "tests/apps/offscreen_world.h"

namespace {

using engine::vec2;

// Colours as level 1 draws them under its sun.
bool Rookie_Shirt(int r, int g, int b) {
    return std::abs(r - 54) + std::abs(g - 211) + std::abs(b - 102) < 40;
}
// The stage label's bar, dark violet over the road.
bool Label_Bar(int r, int g, int b) {
    return r < 60 && g < 50 && b > 55 && b < 110 && b > r + 25;
}
// The meadow's grass, full or darkened by the lifting cover.
bool Grass(int r, int g, int b) {
    return g > 40 && g > r + 25 && g > b + 25;
}
// The road's blue-grey.
bool Road(int r, int g, int b) {
    return b >= r && b + 8 >= g && b - r < 60 && std::max({r, g, b}) > 25;
}

struct Box {
    int Pixels = 0;
    float X0 = 1, X1 = 0;  // fractions of the picture's width
    float Middle() const { return 0.5f * (X0 + X1); }
};

// Between the HUD at the top and the steering hint below the runner: the widest-filled run of
// neighbouring columns (a gap of a 40th of the width at most) that each hold a solid stretch of the colour (a
// tree's foliage of a like green, elsewhere in the picture, is another run).
template <class Pred>
Box Find(const engine::Image_Data& img, Pred is) {
    const int top = static_cast<int>(0.18f * img.Height), bottom = static_cast<int>(0.62f * img.Height);
    const int solid = img.Height / 100;
    Box best, run;
    int gap = 0;
    for (int x = 0; x <= img.Width; ++x) {
        int column = 0;
        for (int y = top; x < img.Width && y < bottom; ++y) {
            const size_t i = (static_cast<size_t>(y) * img.Width + x) * 4;
            if (is(img.Rgba[i], img.Rgba[i + 1], img.Rgba[i + 2])) ++column;
        }
        if (column >= solid) {
            if (run.Pixels == 0) run.X0 = static_cast<float>(x) / img.Width;
            run.Pixels += column;
            run.X1 = static_cast<float>(x + 1) / img.Width;
            gap = 0;
        } else if (run.Pixels > 0 && (++gap > img.Width / 40 || x == img.Width)) {
            if (run.Pixels > best.Pixels) best = run;
            run = Box{};
        }
    }
    return best;
}

struct Screen_Size {
    const char* Name;
    int Width, Height;
};

class Steering_Shots : public ::testing::TestWithParam<Screen_Size> {
  protected:
    void SetUp() override {
        Quorv::Clear();
        data_ = std::filesystem::temp_directory_path() /
                ("steering_shots_" + std::string(GetParam().Name) + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(data_);
        test::Offscreen_World w = test::Make_Offscreen_World(data_);
        world_ = std::move(w.World);
        renderer_ = w.Renderer;
        if (!renderer_) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
        engine::Screen& screen = engine::Screen::Of(*world_);
        screen.Width = GetParam().Width;
        screen.Height = GetParam().Height;
        ASSERT_TRUE(world_->Load_Scene_Now("Main").Ok);
        std::filesystem::create_directories(RUNNER_ARTEFACT_DIR);
        // The main scene's own flow: home presses play, the game section loads level 1.
        for (int i = 0; i < 600 && !(Quorv::Game_Control && Quorv::Game_Control->Playing); ++i)
            world_->Step(1.0f / 60);
        ASSERT_TRUE(Quorv::Game_Control->Playing) << "the first level did not start";
        ASSERT_NE(Quorv::Player_Control, nullptr);
    }
    void TearDown() override {
        world_.reset();
        Quorv::Clear();
        std::filesystem::remove_all(data_);
    }
    engine::Image_Data Shot(const std::string& what) {
        return test::Shot(*world_, *renderer_, what + "_" + GetParam().Name);
    }
    void Step(int frames) { test::Step_Frames(*world_, frames); }
    // A finger that presses at `from` (a share of the width) and drags by `by` over `frames`.
    void Drag(float from, float by, int frames) {
        const float w = static_cast<float>(GetParam().Width);
        vec2 at(w * from, static_cast<float>(GetParam().Height) * 0.6f);
        engine::Push_Pointer_Down(*world_, at);
        at.y += 12.0f;  // straight down past the UI's drag threshold
        engine::Push_Pointer_Move(*world_, at);
        Step(1);
        for (int i = 0; i < frames; ++i) {
            at.x += w * by / static_cast<float>(frames);
            engine::Push_Pointer_Move(*world_, at);
            Step(1);
        }
        engine::Push_Pointer_Up(*world_, at);
        Step(1);
    }

    test::Quiet_Log quiet_;
    std::filesystem::path data_;
    std::unique_ptr<engine::World> world_;
    engine::Renderer* renderer_ = nullptr;
};

TEST_P(Steering_Shots, TheRunnerAtBothSteeringLimitsOnABendStaysInThePicture) {
    Player_Control& player = *Quorv::Player_Control;
    // The sharpest bend of the track's first half, reached a little before the shots.
    const engine::Spline_Path& path = *player.spline;
    float bend = 0.0f, sharpest = 0.0f;
    for (float d = 60.0f; d < 0.5f * path.Length(); d += 1.0f)
        if (std::abs(path.Tangent(d).x) > sharpest) {
            sharpest = std::abs(path.Tangent(d).x);
            bend = d;
        }
    ASSERT_GT(sharpest, std::sin(0.1f)) << "no bend in level 1";
    player.Current_Position = player.Current_Level_Position = bend - 14.0f;
    Step(2);

    struct Limit {
        const char* Name;
        float From, By;
    };
    for (const Limit limit : {Limit{"steered_right", 0.3f, 0.6f}, Limit{"steered_left", 0.7f, -0.6f}}) {
        Drag(limit.From, limit.By, 10);
        const float x = player.Character_Control->Transform().Local_Position().x;
        ASSERT_NEAR(std::abs(x), 3.0f, 1e-3f) << limit.Name << ": not at the steering limit";
        Step(30);  // the camera settles
        const engine::Image_Data img = Shot(limit.Name);
        ASSERT_GT(img.Width, 0);
        const Box shirt = Find(img, Rookie_Shirt), bar = Find(img, Label_Bar);
        const std::string what = std::string(limit.Name) + " at " + GetParam().Name;
        std::printf("%s: the rookie %.2f to %.2f of the width, its label %.2f to %.2f\n", what.c_str(),
                    static_cast<double>(shirt.X0), static_cast<double>(shirt.X1), static_cast<double>(bar.X0),
                    static_cast<double>(bar.X1));
        EXPECT_GT(shirt.Pixels, img.Width * img.Height / 400) << what << ": the rookie is not there";
        EXPECT_GT(bar.Pixels, img.Width * img.Height / 400) << what << ": its label is not there";
        // Wholly inside, clear of the picture's edges; on the side it was steered to.
        for (const Box& b : {shirt, bar}) {
            EXPECT_GT(b.X0, 0.02f) << what;
            EXPECT_LT(b.X1, 0.98f) << what;
        }
        if (x > 0)
            EXPECT_GT(shirt.Middle(), 0.55f) << what;
        else
            EXPECT_LT(shirt.Middle(), 0.45f) << what;
    }
}

// As the cover lifts off level 1, the picture's lower part is road, not the grass before it.
TEST_P(Steering_Shots, TheFirstFramesOfTheLevelShowRoadUnderTheRunner) {
    int drawn = 0;  // frames since the level began to play
    for (const int frame : {6, 12, 18}) {
        Step(frame - drawn - 1);
        const engine::Image_Data img = Shot("level_start_" + std::to_string(frame));
        drawn = frame;
        ASSERT_GT(img.Width, 0);
        const double grass = test::Share(img, 0.25f, 0.75f, 0.75f, 1.0f, Grass);
        const double road = test::Share(img, 0.25f, 0.75f, 0.75f, 1.0f, Road);
        EXPECT_LT(grass, 0.02) << "frame " << frame << " at " << GetParam().Name;
        EXPECT_GT(road, 0.6) << "frame " << frame << " at " << GetParam().Name;
    }
}

std::string Name(const ::testing::TestParamInfo<Screen_Size>& info) {
    return info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Screens, Steering_Shots,
                         ::testing::Values(Screen_Size{"9x16", 540, 960}, Screen_Size{"3x4", 720, 960},
                                           Screen_Size{"9x19_5", 540, 1170}),
                         Name);

}  // namespace
