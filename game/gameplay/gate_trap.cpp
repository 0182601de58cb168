/*
 * Slides a two-panel barrier across the road along a sine and checks that its numbers leave a
 * passable opening without a way round. The position is a pure function of the time since level
 * start: the level-play signal notes the start time and launches a routine that places the gate
 * each frame. Only the parent object moves; the panels are set half a gap either side of it once
 * and ride along. Each panel forwards trap questions to the gate, so touching either half counts
 * as touching the whole.
 */
#include "game/gameplay/gate_trap.h"

#include <cmath>
#include <numbers>

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"

ENGINE_REGISTER_COMPONENT(Gate_Trap);
ENGINE_REGISTER_COMPONENT(Gate_Panel);

namespace {
// The runner's touch zone is 1.2 across; a thumb (and the bot, choosing among lanes 0.375 apart)
// needs room to spare. Named in Check_Data's message.
constexpr float Min_Gap_Width = 2.0f;
}  // namespace

void Gate_Trap::Reflect(engine::Fields& f) {
    Trap::Reflect(f);
    f.Field("Gap_Width", Gap_Width)
        .Field("Travel", Travel)
        .Field("Slide_Speed", Slide_Speed)
        .Field("Phase", Phase)
        .Field("Half_Road", Half_Road)
        .Field("Left_Panel", Left_Panel, engine::Required)
        .Field("Right_Panel", Right_Panel, engine::Required);
}

void Gate_Trap::Check_Data(engine::Data_Check& check) const {
    Trap::Check_Data(check);
    // The checks are written as negated comparisons so that a NaN, which fails every comparison,
    // is reported as well.
    if (!(Gap_Width >= Min_Gap_Width))
        check.Problem(*this, "Gap_Width", "must be at least 2 for the runner to pass");
    if (!(Travel >= 0.0f)) check.Problem(*this, "Travel", "must not be negative");
    // At full swing the opening's outer edge lies at Travel + Gap_Width / 2: the defaults give 1.5
    // + 1.3 = 2.8, inside 3.0. The small tolerance keeps float rounding from rejecting an exact
    // fit.
    if (!(Travel + Gap_Width / 2 <= Half_Road + 1e-4f))
        check.Problem(*this, "Travel",
                      "Travel + Gap_Width / 2 must stay within Half_Road: the opening leaves the road");
    if (Travel > 0.0f && !(Slide_Speed > 0.0f))
        check.Problem(*this, "Slide_Speed", "must be above 0 for an opening that travels");
    if (!(Phase >= 0.0f && Phase < 1.0f)) check.Problem(*this, "Phase", "must be from 0 up to 1");
    // Each half must still reach past the road's edge with the opening at the far side.
    const float needed = Half_Road + Travel - Gap_Width / 2;
    const engine::Object* panels[] = {Left_Panel, Right_Panel};
    for (const engine::Object* panel : panels) {
        const auto* box = panel ? panel->Get_Component<engine::Box_Collider>() : nullptr;
        const char* field = panel == Left_Panel ? "Left_Panel" : "Right_Panel";
        // With the defaults 3.2 is needed: at full swing to +x the left panel's inner edge is at
        // 1.5 - 1.3 = 0.2 and it must still reach -3. The absolute value lets a panel mirrored by
        // a negative scale pass.
        if (!box)
            check.Problem(*this, field, "has no Box_Collider");
        else if (std::abs(box->Size.x * panel->Transform().Local_Scale().x) + 1e-4f < needed)
            check.Problem(*this, field,
                          "is shorter than Half_Road + Travel - Gap_Width / 2: the road opens beside it");
    }
}

void Gate_Trap::Awake() {
    // Has to be read before Place runs, since Place overwrites the position that Rest remembers.
    Rest = Transform().Local_Position();
    if (Left_Panel) Left_Panel->Transform().Set_Local_Position(engine::vec3(-Gap_Width / 2, 0.0f, 0.0f));
    if (Right_Panel) Right_Panel->Transform().Set_Local_Position(engine::vec3(Gap_Width / 2, 0.0f, 0.0f));
    // Where the level's start shows it, before the run begins.
    Place(0.0);
}

void Gate_Trap::On_Enable() {
    if (Quorv::Game_Control)
        Quorv::Game_Control->Add_Level_Play_Listener(engine::Bind<&Gate_Trap::Init>(this));
}

// Must bind the same method and object as On_Enable, or the listener would stay registered on a
// disabled gate.
void Gate_Trap::On_Disable() {
    if (Quorv::Game_Control)
        Quorv::Game_Control->Remove_Level_Play_Listener(engine::Bind<&Gate_Trap::Init>(this));
}

// A repeated level start first stops the old routine, so two loops do not write the position, and
// then restarts the cycle from Phase.
void Gate_Trap::Init() {
    Stop_Routine(Sliding);
    Started_At = World().Time().Time;
    Sliding = Start_Routine(Slide());
}

// The top speed of Travel * sin(2 * pi * t / period) is 2 * pi * Travel / period; solved for the
// period, the defaults give 2 * pi * 1.5 / 2, about 4.7 seconds. The early 0 also avoids dividing
// by a zero speed.
double Gate_Trap::Period() const {
    if (!(Travel > 0.0f) || !(Slide_Speed > 0.0f)) return 0.0;
    return 2.0 * std::numbers::pi * Travel / Slide_Speed;
}

// With Phase 0.25 and Travel 1.5 the opening is at +1.5 at t = 0 and at -1.5 half a period later.
// A gate that stands still stays centred whatever its Phase.
float Gate_Trap::Opening_At(double t) const {
    const double period = Period();
    if (period <= 0.0) return 0.0f;
    // Reduced to one cycle first, so a long run keeps the sine's argument small and exact.
    const double cycles = std::fmod(Phase + t / period, 1.0);
    return Travel * static_cast<float>(std::sin(2.0 * std::numbers::pi * cycles));
}

// Offsets from Rest, not from the current position, so errors do not add up over frames.
void Gate_Trap::Place(double t) {
    Transform().Set_Local_Position(engine::vec3(Rest.x + Opening_At(t), Rest.y, Rest.z));
}

// Has no exit of its own. It works from elapsed time, so the frame rate does not alter the path.
engine::Routine Gate_Trap::Slide() {
    for (;;) {
        Place(World().Time().Time - Started_At);
        co_await engine::Wait_Frame{};
    }
}

void Gate_Panel::Reflect(engine::Fields& f) {
    f.Field("Gate", Gate, engine::Required);
}

// A panel without a gate answers with an empty tween, and below with a cost of 0.
engine::Tween Gate_Panel::GetTween() const {
    return Gate ? Gate->GetTween() : engine::Tween{};
}

// Goes to the gate, whose list holds both halves' volumes, not just the one touched.
void Gate_Panel::SetCollidersFalse() {
    if (Gate) Gate->SetCollidersFalse();
}

int Gate_Panel::Get_LoseBall_Amount() const {
    return Gate ? Gate->Get_LoseBall_Amount() : 0;
}
