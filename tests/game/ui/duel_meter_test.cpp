// The HUD's duel meter against a level's beams: hidden on the run and after the duel, and in the
// fight the player's share of the depths as the fill and the marker's place.
#include "game/ui/duel_meter.h"

#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "game/gameplay/projectile.h"
#include "game/gameplay/projectile_control.h"
#include "tests/game/gameplay/run_test_world.h"

namespace {

using engine::vec3;

// Builds a level with two beams, the duel that points at them and a HUD meter with its bar, fill
// and marker. The objects belong to the world inside run, so the raw pointers are good only as
// long as this struct lives.
struct Meter_World {
    Meter_World() {
        run.world.Begin_Batch();
        engine::Object& root = run.level->Game_Object();
        player_beam = &run.Add<Projectile>("Player_Beam", &root);
        enemy_beam = &run.Add<Projectile>("Enemy_Beam", &root);
        duel = &run.Add<Projectile_Control>("Projectiles", &root);
        duel->Player_Project = player_beam;
        duel->Enemy_Project = enemy_beam;
        meter = &run.Add<Duel_Meter>("Duel_Meter", &run.hud->Game_Object());
        bar = &run.world.Create_Object("Bar", &meter->Game_Object());
        // Starts hidden, so a bar seen active later can only have been switched on by a step.
        bar->Set_Active(false);
        fill = &run.Add<engine::UI_Image>("Player_Fill", bar);
        marker = &run.Add<engine::Rect_Transform>("Meeting_Point", bar);
        meter->Meter = bar;
        meter->Player_Fill = fill;
        meter->Meeting_Point = marker;
        run.world.End_Batch();
        run.elements->Projectile_Control = duel;
    }
    // Sets the two depths as the beams' local z scale and keeps x and y at 1.
    void Beams(float p, float e) {
        player_beam->Transform().Set_Local_Scale(vec3(1, 1, p));
        enemy_beam->Transform().Set_Local_Scale(vec3(1, 1, e));
    }

    test::Run_World run;
    Projectile* player_beam = nullptr;
    Projectile* enemy_beam = nullptr;
    Projectile_Control* duel = nullptr;
    Duel_Meter* meter = nullptr;
    engine::Object* bar = nullptr;
    engine::UI_Image* fill = nullptr;
    engine::Rect_Transform* marker = nullptr;
};

}  // namespace

TEST(Duel_Meter_Test, ShowsThePlayersShareOfTheDepthsInTheFinalFightOnly) {
    Meter_World m;
    m.Beams(1.5f, 0.5f);
    // The beams already have depths here, so it is the section alone that must keep the bar
    // hidden.
    m.run.level->Current_Section = e_Level_Section::Run_Section;
    m.run.Step();
    EXPECT_FALSE(m.bar->Active_Self()) << "not on the run";

    struct Case {
        float P, E, Share;
    };
    m.run.level->Current_Section = e_Level_Section::Final_Fight_Section;
    // The share is P / (P + E): 1.5 / 2 = 0.75 and 0.3 / 2 = 0.15. The last case sums to 2.4, not
    // 2, and must still end at 1.
    for (const Case c : {Case{1.5f, 0.5f, 0.75f}, Case{0.3f, 1.7f, 0.15f}, Case{0.0f, 2.0f, 0.0f},
                         Case{2.4f, 0.0f, 1.0f}}) {  // the player's depth is not capped at the total
        SCOPED_TRACE(c.P);
        m.Beams(c.P, c.E);
        m.run.Step();
        EXPECT_TRUE(m.bar->Active_Self());
        EXPECT_FLOAT_EQ(m.fill->Fill_Amount(), c.Share);
        // Both x anchors must land on the share, or the marker would span a stretch of the bar
        // instead of marking one point.
        EXPECT_FLOAT_EQ(m.marker->Anchor_Min.x, c.Share);
        EXPECT_FLOAT_EQ(m.marker->Anchor_Max.x, c.Share);
    }

    // The bar is still showing from the last case, so this step has to hide it.
    m.run.level->Current_Section = e_Level_Section::Multipler_Section;
    m.run.Step();
    EXPECT_FALSE(m.bar->Active_Self()) << "gone once the duel is decided";
}
