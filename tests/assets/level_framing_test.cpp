// The runner stays in the picture: every shipped level played through the main scene's flow
// on a tablet's, a phone's and a tall phone's screen, with a finger (pointer events, the way a
// player's arrive) that sweeps the character from edge to edge, holds it there and flicks it
// across in one move, at its last stage and with a full level's carried ball from mid-track on.
// Each frame, every point of the character's meshes and every corner of its label, put through
// the main camera's own view and projection, lies inside the picture. Headless: no frame is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_canvas.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/evolve_progress.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/player_control.h"
#include "tests/shipped_levels.h"
#include "tests/test_support.h"

namespace {

using engine::vec2;
using engine::vec3;

struct Aspect {
    const char* Name;
    int Width, Height;
};
constexpr Aspect Tablet{"3x4", 768, 1024};
constexpr Aspect Phone{"9x16", 1080, 1920};
constexpr Aspect Tall{"9x21", 1080, 2520};

// The finger's moves, in shares of the screen's width: enough to cross the track at any
// pixel density, and far more than enough in a flick.
constexpr float Sweep = 0.03f;  // a frame
constexpr int Cycle = 150;      // frames: sweep right, hold, flick left, hold, sweep right

class Level_Framing : public ::testing::TestWithParam<std::tuple<const char*, Aspect>> {
  protected:
    void SetUp() override {
        Quorv::Clear();
        const auto& [level, aspect] = GetParam();
        world_ = std::make_unique<test::Headless_World>(test::Test_Options(RUNNER_SOURCE_ASSETS_DIR));
        engine::Screen& screen = engine::Screen::Of(*world_);
        screen.Width = aspect.Width;
        screen.Height = aspect.Height;
        ASSERT_TRUE(world_->Load_Scene_Now("Main").Ok);
        Game_Control& game = *Quorv::Game_Control;
        const auto at = std::find(game.Levels.begin(), game.Levels.end(), level);
        ASSERT_NE(at, game.Levels.end());
        game.Current_Level_Index = static_cast<int>(at - game.Levels.begin());
        for (int frame = 0; frame < 3000 && !game.Playing; ++frame) world_->Step(1.0f / 60.0f);
        ASSERT_TRUE(game.Playing);
        ASSERT_NE(Quorv::Player_Control, nullptr);
    }
    void TearDown() override {
        world_.reset();
        Quorv::Clear();
    }

    // One frame of the finger, as pointer events into the screen's queue.
    void Finger(int frame) {
        const auto& [level, aspect] = GetParam();
        const float w = static_cast<float>(aspect.Width);
        const int t = frame % Cycle;
        const auto press = [&](float share) {
            if (down_) engine::Push_Pointer_Up(*world_, at_);
            at_ = vec2(w * share, static_cast<float>(aspect.Height) * 0.6f);
            engine::Push_Pointer_Down(*world_, at_);
            at_.y += 12.0f;  // straight down past the UI's drag threshold
            engine::Push_Pointer_Move(*world_, at_);
            down_ = true;
        };
        const auto move = [&](float share) {
            at_.x += w * share;
            engine::Push_Pointer_Move(*world_, at_);
        };
        if (t == 0) press(0.1f);
        if (t < 30) move(Sweep);  // to the right edge
        if (t == 70) {
            press(0.95f);
            move(-0.9f);  // across in one move
        }
        if (t == 100) press(0.1f);
        if (t >= 100 && t < 130) move(Sweep);
    }
    void Lift() {
        if (down_) engine::Push_Pointer_Up(*world_, at_);
        down_ = false;
    }

    std::unique_ptr<test::Headless_World> world_;
    vec2 at_{0.0f};
    bool down_ = false;
};

struct Worst {
    float Reach = 0.0f;  // the largest |x| or |y| of a point in the picture's -1..1 (past 1: outside)
    std::string Where;
};

// A mesh's own points, and the corners of their box (found once per mesh).
struct Mesh_Points {
    std::vector<vec3> Corners;
    const std::vector<vec3>* All = nullptr;
};
const Mesh_Points& Points_Of(engine::Mesh_Renderer& mesh,
                             std::map<const engine::Mesh_Data*, Mesh_Points>& known) {
    const auto& source = mesh.Mesh_Source();
    auto [it, fresh] = known.try_emplace(source.get());
    if (fresh && source && !source->Positions.empty()) {
        vec3 lo(1e30f), hi(-1e30f);
        for (const vec3& p : source->Positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        for (int i = 0; i < 8; ++i)
            it->second.Corners.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
        it->second.All = &source->Positions;
    }
    return it->second;
}

TEST_P(Level_Framing, TheCharacterAndItsLabelStayInThePicture) {
    const auto& [level, aspect] = GetParam();
    Player_Control& player = *Quorv::Player_Control;
    engine::Object& character = player.Character_Control->Game_Object();
    std::vector<engine::Mesh_Renderer*> meshes;
    std::vector<engine::UI_Canvas*> canvases;
    std::map<const engine::Mesh_Data*, Mesh_Points> known;
    character.Get_Components_In_Children(meshes, true);
    character.Get_Components_In_Children(canvases, true);
    const float ratio = static_cast<float>(aspect.Width) / static_cast<float>(aspect.Height);

    Worst worst;
    float left = 0.0f, right = 0.0f;  // how far the steering reached
    bool evolved = false;
    int checked = 0, after_end = 0;
    const float bound = 3.0f;
    for (int frame = 0; frame < 6000 && after_end < 90; ++frame) {
        const bool running = !player.Is_Player_Reach_Final_Fight;
        if (running) {
            Finger(frame);
        } else {
            Lift();
            ++after_end;
        }
        // From mid-track: the last stage, carrying as big a ball as a whole level's pickups make.
        if (running && !evolved && player.Current_Position > 0.4f * player.Total_Level_Spline_Length) {
            for (int i = 0; i < 2; ++i) {
                Quorv::Game_Control->Earn_RedBall(100);
                player.Evolve_Progress->Evolving_Progress();
            }
            evolved = true;
        }
        if (evolved && running)
            player.Character_Control->Holding_Ball->Transform().Set_Local_Scale(vec3(2.4f));
        world_->Step(1.0f / 60.0f);

        const float x = player.Character_Control->Transform().Local_Position().x;
        left = std::min(left, x);
        right = std::max(right, x);
        const engine::Camera* camera = engine::Camera::Main(*world_);
        ASSERT_NE(camera, nullptr);
        const glm::mat4 view_proj = camera->Projection_Matrix(ratio) * camera->View_Matrix();
        const auto reach_of = [&](vec3 p) {
            const glm::vec4 clip = view_proj * glm::vec4(p, 1.0f);
            return clip.w <= 0.0f ? 1e9f : std::max(std::abs(clip.x / clip.w), std::abs(clip.y / clip.w));
        };
        const auto look = [&](vec3 p, const engine::Object& what) {
            const float reach = reach_of(p);
            if (reach > worst.Reach) {
                char line[200];
                std::snprintf(line, sizeof line, "frame %d, at %.1f of %.1f, steered %.2f: %s", frame,
                              static_cast<double>(player.Current_Position),
                              static_cast<double>(player.Total_Level_Spline_Length), static_cast<double>(x),
                              what.Path().c_str());
                worst = {reach, line};
            }
        };
        for (engine::Mesh_Renderer* mesh : meshes) {
            if (!mesh->Is_Live()) continue;
            const glm::mat4 m = mesh->Transform().World_From_Local();
            const Mesh_Points& points = Points_Of(*mesh, known);
            if (!points.All) continue;
            // A box wholly in the picture holds the mesh; else every point is looked at.
            float box = 0.0f;
            for (const vec3& c : points.Corners) box = std::max(box, reach_of(vec3(m * glm::vec4(c, 1.0f))));
            if (box <= 1.0f) continue;
            for (const vec3& p : *points.All) look(vec3(m * glm::vec4(p, 1.0f)), mesh->Game_Object());
        }
        for (engine::UI_Canvas* canvas : canvases) {
            if (!canvas->Is_Live() || !canvas->World_Space()) continue;
            const glm::mat4 m = canvas->World_From_Canvas();
            const vec2 size = canvas->Reference_Resolution;
            for (const vec2 c : {vec2(0.0f), vec2(size.x, 0.0f), vec2(0.0f, size.y), size})
                look(vec3(m * glm::vec4(c, 0.0f, 1.0f)), canvas->Game_Object());
        }
        ++checked;
    }
    ASSERT_TRUE(player.Is_Player_Reach_Final_Fight) << "the run did not reach the fight";
    EXPECT_TRUE(evolved);
    EXPECT_LT(left, -bound + 0.01f) << "the finger never steered to the left edge";
    EXPECT_GT(right, bound - 0.01f) << "the finger never steered to the right edge";
    EXPECT_LE(worst.Reach, 1.0f) << level << " at " << aspect.Name << ": out of the picture (" << worst.Reach
                                 << ") at " << worst.Where << " (" << checked << " frames checked)";
}

std::string Name(const ::testing::TestParamInfo<std::tuple<const char*, Aspect>>& info) {
    return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name;
}

INSTANTIATE_TEST_SUITE_P(Shipped, Level_Framing,
                         ::testing::Combine(::testing::ValuesIn(test::Shipped_Levels()),
                                            ::testing::Values(Tablet, Phone, Tall)),
                         Name);

// The duel's view is one pose for every level: the last stage's runner, steered hard to the
// side when it arrives, shooting and then fallen with its arms spread after a lost duel, stays
// in that view on a phone's and a tall phone's screen, bare-headed and in the tallest hats.
// Whatever a level holds on the way, this is the biggest the runner gets at the end.
class Duel_Framing : public ::testing::TestWithParam<std::tuple<Aspect, const char*>> {};

TEST_P(Duel_Framing, TheLastStageRunnerStaysInThePictureThroughItsFall) {
    Quorv::Clear();
    const auto& [aspect, hat] = GetParam();
    test::Headless_World world(test::Test_Options(RUNNER_SOURCE_ASSETS_DIR));
    engine::Screen& screen = engine::Screen::Of(world);
    screen.Width = aspect.Width;
    screen.Height = aspect.Height;
    ASSERT_TRUE(world.Load_Scene_Now("Main").Ok);
    Game_Control& game = *Quorv::Game_Control;
    for (int frame = 0; frame < 3000 && !game.Playing; ++frame) world.Step(1.0f / 60.0f);
    ASSERT_TRUE(game.Playing);
    Player_Control& player = *Quorv::Player_Control;
    for (int i = 0; i < 2; ++i) {
        for (int ball = 0; ball < 100; ++ball) game.Earn_RedBall(1);  // a stage's worth, and more
        player.Evolve_Progress->Evolving_Progress();
        for (int frame = 0; frame < 70; ++frame)
            world.Step(1.0f / 60.0f);  // the new model shows after a second
    }
    player.Current_Position = player.Total_Level_Spline_Length - 4.0f;  // a few frames short of the end

    engine::Object& character = player.Character_Control->Game_Object();
    std::vector<engine::Mesh_Renderer*> meshes;
    character.Get_Components_In_Children(meshes, true);
    for (engine::Mesh_Renderer* mesh : meshes)
        for (engine::Transform* t = &mesh->Transform(); t; t = t->Parent())
            if (t->Owner().Name() == hat && mesh->Game_Object().Path().find("/Model_2/") != std::string::npos)
                t->Owner().Set_Active(true);
    const float ratio = static_cast<float>(aspect.Width) / static_cast<float>(aspect.Height);
    float worst = 0.0f;
    std::string where;
    int after_end = 0;
    for (int frame = 0; frame < 600 && after_end < 150; ++frame) {
        if (!player.Is_Player_Reach_Final_Fight) {
            engine::Transform& t = player.Character_Control->Transform();
            t.Set_Local_Position(vec3(-3.0f, t.Local_Position().y, 0.0f));
        } else if (++after_end == 60) {
            player.Character_Control->Play_Death_Animation();  // as a lost duel does
        }
        world.Step(1.0f / 60.0f);
        const engine::Camera* camera = engine::Camera::Main(world);
        ASSERT_NE(camera, nullptr);
        const glm::mat4 view_proj = camera->Projection_Matrix(ratio) * camera->View_Matrix();
        for (engine::Mesh_Renderer* mesh : meshes) {
            if (!mesh->Is_Live() || !mesh->Mesh_Source()) continue;
            const glm::mat4 m = view_proj * mesh->Transform().World_From_Local();
            for (const vec3& p : mesh->Mesh_Source()->Positions) {
                const glm::vec4 clip = m * glm::vec4(p, 1.0f);
                const float reach =
                    clip.w <= 0.0f ? 1e9f : std::max(std::abs(clip.x / clip.w), std::abs(clip.y / clip.w));
                if (reach > worst) {
                    worst = reach;
                    where = mesh->Game_Object().Path() + " at frame " + std::to_string(after_end) +
                            " of the duel";
                }
            }
        }
    }
    ASSERT_TRUE(player.Is_Player_Reach_Final_Fight);
    EXPECT_TRUE(std::any_of(meshes.begin(), meshes.end(), [](engine::Mesh_Renderer* m) {
        return m->Is_Live() && m->Game_Object().Path().find("/Model_2/") != std::string::npos;
    })) << "the runner is not at its last stage";
    // A tenth of the picture's half width spare, as the run's follow view keeps.
    EXPECT_LE(worst, 0.9f) << aspect.Name << " " << hat << ": " << where;
    Quorv::Clear();
}

INSTANTIATE_TEST_SUITE_P(Screens, Duel_Framing,
                         ::testing::Combine(::testing::Values(Phone, Tall),
                                            ::testing::Values("", "Crown", "Wizard_Hat")),
                         [](const ::testing::TestParamInfo<std::tuple<Aspect, const char*>>& info) {
                             const std::string hat = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).Name) + "_" +
                                    (hat.empty() ? "Bare" : hat);
                         });

}  // namespace
