// Particles in their object's space, drawn offscreen: the beam on screen follows the object.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/particle_effect.h"
#include "offscreen_fixture.h"

namespace {

using engine::vec3;
using engine::vec4;
using render_test::Pixel;

// Seen from the side (the camera at x = +5), a beam along world z runs across the screen,
// 16.6 pixels per unit.
class Local_Particles_Draw : public render_test::Offscreen {
  protected:
    void SetUp() override {
        Offscreen::SetUp();
        if (IsSkipped()) return;
        auto& cam = World().Create_Object("Camera");
        cam.Transform().Set_Position(vec3(5.0f, 0.0f, 0.0f));
        cam.Transform().Look_At(vec3(0.0f));
        cam.Add_Component<engine::Camera>().Clear_Color = vec4(0.0f, 0.0f, 0.0f, 1.0f);
        beam = &World().Create_Object("Beam");
        beam->Transform().Set_Position(vec3(0.0f, 0.0f, -1.5f));
        auto& fx = World().Create_Object("Fx", beam).Add_Component<engine::Particle_Effect>();
        fx.Space = engine::Simulation_Space::Local;
        fx.Spread = 0.0f;
        fx.Speed = 2.0f;
        fx.Lifetime = 0.5f;
        fx.Rate = 240.0f;
        fx.Max_Particles = 400;
        fx.Size = 0.1f;
        fx.End_Color = fx.Start_Color;
        for (int i = 0; i < 40; ++i) World().Step(1.0f / 60.0f);
    }
    // Lit columns along the middle row.
    int Lit_Width() {
        const engine::Image_Data img = Frame(0.0f);  // drawn, not simulated
        int lo = Width, hi = -1;
        for (int x = 0; x < Width; ++x)
            if (Pixel(img, x, Height / 2).R > 100) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        return hi < lo ? 0 : hi - lo + 1;
    }
    engine::Object* beam = nullptr;
};

TEST_F(Local_Particles_Draw, Beam_On_Screen_Follows_Its_Objects_Z_Scale_In_The_Same_Frame) {
    beam->Transform().Set_Local_Scale(vec3(1.0f, 1.0f, 1.5f));
    const int short_beam = Lit_Width();
    EXPECT_NEAR(short_beam, 25, 3);
    beam->Transform().Set_Local_Scale(vec3(1.0f, 1.0f, 3.0f));
    const int long_beam = Lit_Width();
    EXPECT_NEAR(long_beam, 50, 3);
    // The discs keep their world size: only the length doubles, not the thickness.
    EXPECT_NEAR(long_beam - 2 * short_beam, -2, 3);
}

}  // namespace
