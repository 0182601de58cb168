/*
 * Shows a character on a stage and places a camera so that the subject sits inside a given window
 * of the screen. Hide ends an item preview before it switches the stage off, and it also serves as
 * the game control's level-play listener, added in Start and removed in On_Destroy. Stage, Outfit
 * and Subject are required references and are used without null checks.
 */
#include "game/ui/home_stage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/character_outfit.h"

ENGINE_REGISTER_COMPONENT(Home_Stage);

void Home_Stage::Reflect(engine::Fields& f) {
    f.Field("Stage", Stage, engine::Required)
        .Field("Outfit", Outfit, engine::Required)
        .Field("Subject", Subject, engine::Required)
        .Field("Subject_Height", Subject_Height)
        .Field("Subject_Width", Subject_Width)
        .Field("Fill", Fill);
}

void Home_Stage::Check_Data(engine::Data_Check& check) const {
    if (!(Subject_Height > 0.0f)) check.Problem(*this, "Subject_Height", "must be above 0");
    if (!(Subject_Width > 0.0f)) check.Problem(*this, "Subject_Width", "must be above 0");
    // Frame divides by Fill, and a share above 1 would let the subject outgrow its window.
    if (!(Fill > 0.0f && Fill <= 1.0f)) check.Problem(*this, "Fill", "must be above 0 and at most 1");
}

void Home_Stage::Start() {
    // Kept so that On_Destroy removes the listener from the same control that Start added it to.
    game_ = Quorv::Game_Control;
    if (Game_Control* game = game_.Get())
        game->Add_Level_Play_Listener(engine::Bind<&Home_Stage::Hide>(this));
}

void Home_Stage::On_Destroy() {
    if (Game_Control* game = game_.Get())
        game->Remove_Level_Play_Listener(engine::Bind<&Home_Stage::Hide>(this));
    game_.Reset();
}

void Home_Stage::Show() {
    Stage->Set_Active(true);
    Outfit->Apply_In_Use_Items();
}

void Home_Stage::Hide() {
    Outfit->End_Preview();
    Stage->Set_Active(false);
}

bool Home_Stage::Shown() const {
    return Stage->Active_In_Hierarchy();
}

void Home_Stage::Frame(engine::Camera& pose, const engine::UI_Rect& window, engine::vec2 screen,
                       float fit_width_aspect) const {
    // Negated so that a NaN size also returns, leaving the pose as it was; the divisions below
    // need sizes above 0.
    if (!(screen.x > 0.0f && screen.y > 0.0f && window.Width() > 0.0f && window.Height() > 0.0f)) return;
    engine::Transform& t = pose.Transform();
    const float aspect = screen.x / screen.y;
    // The main camera takes the pose's view and widens it as its own fit says.
    const float tan_half = std::tan(
        glm::radians(engine::Fitted_Field_Of_View(pose.Field_Of_View, fit_width_aspect, aspect)) * 0.5f);
    // The window in normalised device coordinates (y up).
    const engine::vec2 centre(window.Center().x / screen.x * 2.0f - 1.0f,
                              1.0f - window.Center().y / screen.y * 2.0f);
    // The screen spans 2 units, so a window of half its height gives 1. With Subject_Height 2,
    // Fill 0.8 and tan_half 0.5, the height then asks for a depth of 2 / (0.8 * 1 * 0.5) = 5.
    const float height = window.Height() / screen.y * 2.0f, width = window.Width() / screen.x * 2.0f;
    // Far enough that the subject fills its share of the window, whichever side is tighter.
    const float depth = std::max(Subject_Height / (Fill * height * tan_half),
                                 Subject_Width / (Fill * width * tan_half * aspect));
    // Aims at the middle of the subject, taking its position as the bottom of its height.
    const engine::vec3 focus =
        Subject->Transform().Position() + engine::vec3(0.0f, Subject_Height * 0.5f, 0.0f);
    // Only the position changes; the rotation stays as set. The camera steps away from the
    // window's centre so that the subject lands on it: for a window in the upper half centre.y is
    // positive and the camera moves down.
    t.Set_Position(focus - t.Forward() * depth - t.Right() * (centre.x * depth * tan_half * aspect) -
                   t.Up() * (centre.y * depth * tan_half));
}

void Home_Stage::Preview_Item(const Shop_Item& item) {
    Outfit->Preview_Item(item);
}

void Home_Stage::End_Preview() {
    Outfit->End_Preview();
}
