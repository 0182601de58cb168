/*
 * Tests how a Particle_Effect emits, ages, moves, colours and drops its particles, and how
 * Render_Scene lists effects and limits their total. The fixtures build an effect in a headless
 * world, step it by fixed times and read back its live particles, so the expected counts follow
 * from rate times time. World steps drive most tests, while the extreme values go straight to
 * Simulate. Local particles are checked through Draw_Matrix, which turns stored positions into
 * drawn ones. The total limit is shared by the effects of a scene, so leftovers from one can
 * change what another may hold.
 */
#include "engine/render/particle_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/render_scene.h"
#include "tests/test_support.h"

namespace {

struct Render_Particle_Effect : ::testing::Test {
    test::Headless_World world;
    engine::Particle_Effect* fx = nullptr;

    // Starts from an effect that emits nothing by itself: no start on its own and no rate. The
    // setup runs after these defaults and may override them, so a test sets only what it needs.
    // The object stands off the origin at (1, 2, 3), which makes a mix-up of local and world
    // positions show.
    engine::Particle_Effect& Make(auto setup) {
        engine::Object& o = world.Create_Object("Fx");
        o.Transform().Set_Position(engine::vec3(1.0f, 2.0f, 3.0f));
        auto& p = o.Add_Component<engine::Particle_Effect>();
        p.Play_On_Start = false;
        p.Rate = 0.0f;
        setup(p);
        fx = &p;
        return p;
    }
    void Steps(int n, float dt) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

TEST_F(Render_Particle_Effect, Burst_Lives_Its_Lifetime_Then_Is_Gone) {
    auto& p = Make([](engine::Particle_Effect& p) {
        p.Burst = 5;
        p.Lifetime = 0.5f;
    });
    // A step of zero length lets the new object start without any time passing.
    world.Step(0.0f);
    p.Play();
    // The burst is there as soon as Play returns, with no step between.
    EXPECT_EQ(p.Live_Count(), 5);
    // 0.4 s is below the lifetime of 0.5 s and the 0.6 s reached below is above it; neither check
    // sits on the limit, where rounding of the summed steps would decide.
    Steps(4, 0.1f);
    EXPECT_EQ(p.Live_Count(), 5);
    Steps(2, 0.1f);
    EXPECT_EQ(p.Live_Count(), 0);
    EXPECT_TRUE(p.Emitting());  // a burst with no rate keeps the emitter on but empty
}

TEST_F(Render_Particle_Effect, Rate_Emits_Per_Second_Up_To_The_Cap) {
    auto& p = Make([](engine::Particle_Effect& p) {
        p.Rate = 10.0f;
        p.Lifetime = 100.0f;
        p.Max_Particles = 15;
        p.Play_On_Start = true;
    });
    Steps(51, 0.02f);  // the first step starts it
    EXPECT_EQ(p.Live_Count(), 10);
    // Two more seconds would bring 20 more, 30 in all; with a lifetime of 100 s none has died, so
    // the stop at 15 is the cap's doing.
    Steps(100, 0.02f);
    EXPECT_EQ(p.Live_Count(), 15);
}

TEST_F(Render_Particle_Effect, Stop_Lets_Particles_Finish_And_Clear_Removes_Them) {
    auto& p = Make([](engine::Particle_Effect& p) {
        p.Rate = 20.0f;
        p.Lifetime = 1.0f;
    });
    world.Step(0.0f);
    p.Play();
    Steps(10, 0.05f);
    const int live = p.Live_Count();
    EXPECT_GT(live, 0);
    p.Stop();
    EXPECT_TRUE(p.Is_Playing());
    // Another 0.1 s at 20 per second would add two particles if emission went on. The oldest is at
    // most about 0.6 s old, under its lifetime of 1 s, so none leaves either and the count has to
    // stay equal.
    Steps(2, 0.05f);
    EXPECT_EQ(p.Live_Count(), live);
    p.Clear();
    EXPECT_EQ(p.Live_Count(), 0);
    EXPECT_FALSE(p.Is_Playing());
    // Turns emission on again without Play: 0.2 s at 20 per second is about four particles.
    p.Set_Emitting(true);
    Steps(4, 0.05f);
    EXPECT_GT(p.Live_Count(), 0);
}

TEST_F(Render_Particle_Effect, Duration_Ends_Emission) {
    auto& p = Make([](engine::Particle_Effect& p) {
        p.Rate = 10.0f;
        p.Duration = 0.5f;
        p.Lifetime = 10.0f;
    });
    world.Step(0.0f);
    p.Play();
    // Runs for a full second, but just the first 0.5 s emits: 10 per second times 0.5 s is 5. The
    // lifetime of 10 s keeps them all for the count.
    Steps(20, 0.05f);
    EXPECT_FALSE(p.Emitting());
    EXPECT_EQ(p.Live_Count(), 5);
}

TEST_F(Render_Particle_Effect, Runs_On_Game_Time_Along_Forward_With_Gravity) {
    auto& p = Make([](engine::Particle_Effect& p) {
        p.Burst = 3;
        p.Spread = 0.0f;
        p.Speed = 2.0f;
        p.Lifetime = 10.0f;
    });
    world.Step(0.0f);
    p.Play();
    // With time stopped, steps of a real 0.1 s must not age anything.
    world.Time().Time_Scale = 0.0f;
    Steps(5, 0.1f);
    for (const auto& q : p.Live_Particles()) EXPECT_EQ(q.Age, 0.0f);

    world.Time().Time_Scale = 1.0f;
    Steps(10, 0.1f);
    for (const auto& q : p.Live_Particles()) {
        // One second at speed 2 adds 2 to the starting z of 3. With no spread, x and y stay at the
        // emitter's.
        EXPECT_NEAR(q.Position.z, 3.0f + 2.0f, 1e-3f);
        EXPECT_NEAR(q.Position.x, 1.0f, 1e-4f);
        EXPECT_NEAR(q.Position.y, 2.0f, 1e-4f);
    }

    // Takes away the old burst, so the particles checked below have felt gravity since they were
    // emitted.
    p.Clear();
    p.Gravity = 1.0f;
    p.Play();
    Steps(10, 0.1f);
    // Asks for a fall of more than 3 units in one second rather than an exact distance, which
    // would depend on how the steps are summed.
    for (const auto& q : p.Live_Particles()) EXPECT_LT(q.Position.y, 2.0f - 3.0f);
}

// A beam: the parent's z scale is its depth; the child emits one local unit's worth along +Z.
struct Render_Local_Particles : Render_Particle_Effect {
    engine::Object* beam = nullptr;

    // Speed 2 times lifetime 0.5 s makes a beam one unit long. At 60 per second about 30 particles
    // are alive at once, well under the limit of 200. The 40 steps last 0.67 s, longer than a
    // lifetime, so the beam is full when this returns.
    engine::Particle_Effect& Beam(engine::Simulation_Space space) {
        beam = &world.Create_Object("Beam");
        beam->Transform().Set_Position(engine::vec3(1.0f, 2.0f, 3.0f));
        auto& p = world.Create_Object("Fx", beam).Add_Component<engine::Particle_Effect>();
        p.Space = space;
        p.Spread = 0.0f;
        p.Speed = 2.0f;
        p.Lifetime = 0.5f;
        p.Rate = 60.0f;
        p.Max_Particles = 200;
        fx = &p;
        Steps(40, 1.0f / 60.0f);  // a full length of live particles
        return p;
    }
    // The drawn positions' bounds.
    std::pair<engine::vec3, engine::vec3> Drawn() const {
        // Starts inside out, so the first particle sets both bounds. With no particles lo stays
        // above hi.
        engine::vec3 lo(1e9f), hi(-1e9f);
        // Asked for anew on each call, so a change to the object's transform shows without a step.
        const glm::mat4 m = fx->Draw_Matrix();
        for (const auto& q : fx->Live_Particles()) {
            const engine::vec3 at(m * engine::vec4(q.Position, 1.0f));
            lo = glm::min(lo, at);
            hi = glm::max(hi, at);
        }
        return {lo, hi};
    }
};

TEST_F(Render_Local_Particles, Drawn_Beam_Stretches_Moves_And_Turns_With_Its_Object_At_Once) {
    Beam(engine::Simulation_Space::Local);
    ASSERT_GT(fx->Live_Count(), 20);
    auto [lo, hi] = Drawn();
    // Particles leave 1/60 s apart at speed 2, about 0.033 units from each other, so either end
    // can be off by about one gap; hence the tolerance of 0.05.
    EXPECT_NEAR(lo.z, 3.0f, 0.05f);
    EXPECT_NEAR(hi.z - lo.z, 1.0f, 0.05f);
    const float length = hi.z - lo.z;

    beam->Transform().Set_Local_Scale(engine::vec3(1.0f, 1.0f, 2.0f));
    std::tie(lo, hi) = Drawn();
    // No step was taken, so the same particles are measured and the length doubles almost exactly.
    EXPECT_NEAR(hi.z - lo.z, 2.0f * length, 1e-4f);
    EXPECT_NEAR(lo.z, 3.0f, 0.05f);

    beam->Transform().Set_Position(engine::vec3(6.0f, 2.0f, 3.0f));
    std::tie(lo, hi) = Drawn();
    EXPECT_NEAR(lo.x, 6.0f, 1e-4f);
    EXPECT_NEAR(hi.x, 6.0f, 1e-4f);

    // Turned to face +X: the beam now runs along x.
    beam->Transform().Set_Euler_Angles(engine::vec3(0.0f, 90.0f, 0.0f));
    // A turn of 90 degrees about y sends +Z to +X, so the doubled length moves from z to x and
    // nothing is left along z.
    std::tie(lo, hi) = Drawn();
    EXPECT_NEAR(hi.x - lo.x, 2.0f * length, 1e-3f);
    EXPECT_NEAR(hi.z - lo.z, 0.0f, 1e-3f);

    // The steps after keep the same length in the object's space.
    Steps(10, 1.0f / 60.0f);
    std::tie(lo, hi) = Drawn();
    // Looser than before because particles were born and died in between, and at scale 2 one gap
    // is about 0.067 units.
    EXPECT_NEAR(hi.x - lo.x, 2.0f * length, 0.1f);
}

TEST_F(Render_Local_Particles, World_Space_Particles_Stay_Where_They_Were_Emitted) {
    Beam(engine::Simulation_Space::World);
    const auto before = Drawn();
    beam->Transform().Set_Local_Scale(engine::vec3(1.0f, 1.0f, 2.0f));
    beam->Transform().Set_Position(engine::vec3(6.0f, 2.0f, 3.0f));
    const auto after = Drawn();
    // Exact equality works because no step ran: neither the stored positions nor the matrix may
    // depend on the object once a particle is out.
    EXPECT_EQ(after.first, before.first);
    EXPECT_EQ(after.second, before.second);
}

TEST_F(Render_Local_Particles, Gravity_Pulls_Local_Particles_Down_In_The_World) {
    auto& p = Beam(engine::Simulation_Space::Local);
    // Removes the particles emitted before gravity was set, but emission goes on. New ones have to
    // appear, or lo would keep its 1e9 and fail the check.
    p.Clear();
    p.Gravity = 1.0f;
    // The object's own down now points up in the world, so a pull applied in local space without
    // turning it would lift the particles. The beam runs along z, the axis of this turn, so
    // gravity alone changes y.
    beam->Transform().Set_Euler_Angles(engine::vec3(0.0f, 0.0f, 180.0f));  // upside down
    Steps(20, 1.0f / 60.0f);
    const auto [lo, hi] = Drawn();
    EXPECT_LT(lo.y, 2.0f - 0.05f);
    EXPECT_LE(hi.y, 2.0f + 1e-4f);
}

// A rate of 1e30 from a scene overflowed the conversion of the particles due to an int
// (undefined; on x86 it came out negative and nothing was emitted).
TEST_F(Render_Particle_Effect, Extreme_Tuning_From_Data_Is_Held_To_Sense) {
    const float inf = std::numeric_limits<float>::infinity();
    // At 1000 per second one step of 0.02 s emits 20. With a negative lifetime those are gone by
    // the next step, so the count stays 20; with a huge one 11 steps would give 220 and the cap
    // holds 50. A rate that is negative or not a number emits nothing, a negative cap leaves no
    // room, and a cap of two billion is held to 20000.
    const struct {
        const char* What;
        float Rate, Lifetime, Duration;
        int Max_Particles;
        float Step;
        int Live_After_One, Live_After_Many;
    } cases[] = {
        {"huge rate", 1e30f, 1e30f, 0.0f, 50, 0.02f, 50, 50},
        {"infinite rate", inf, 10.0f, 0.0f, 50, 0.02f, 50, 50},
        // Each step outlives the particles of the one before and emits new ones.
        {"huge rate and step", 1e30f, 1e30f, 0.0f, 50, 1e30f, 50, 50},
        {"negative rate", -1e30f, 10.0f, 0.0f, 50, 0.02f, 0, 0},
        {"rate not a number", std::nanf(""), 10.0f, 0.0f, 50, 0.02f, 0, 0},
        {"negative lifetime", 1000.0f, -5.0f, 0.0f, 50, 0.02f, 20, 20},
        {"huge duration", 1000.0f, 1e30f, 1e30f, 50, 0.02f, 20, 50},
        {"huge storage", 1e30f, 1e30f, 0.0f, 2000000000, 0.02f, 20000, 20000},
        {"negative storage", 1e30f, 1e30f, 0.0f, -7, 0.02f, 0, 0},
    };
    for (const auto& c : cases) {
        auto& p = Make([&](engine::Particle_Effect& p) {
            p.Rate = c.Rate;
            p.Lifetime = c.Lifetime;
            p.Duration = c.Duration;
            p.Max_Particles = c.Max_Particles;
        });
        p.Play();
        // Called directly, so a step of 1e30 reaches the effect and not the world's clock.
        p.Simulate(c.Step);
        EXPECT_EQ(p.Live_Count(), c.Live_After_One) << c.What;
        for (int i = 0; i < 10; ++i) p.Simulate(c.Step);
        EXPECT_EQ(p.Live_Count(), c.Live_After_Many) << c.What;
        // Ages and lifetimes near 1e30 must still give a finite alpha.
        for (const auto& q : p.Live_Particles()) ASSERT_TRUE(std::isfinite(p.Color_At(q).w)) << c.What;
        // Destroying takes effect in the step below; without it this effect's particles would
        // count against the scene's total in the next case.
        world.Destroy(p.Game_Object());
        world.Step(0.0f);
    }
}

// Every collected item plays an effect of its own; together they stay within the scene's cap,
// and a new emission past it takes the place of the oldest particles, whichever effect holds them.
TEST_F(Render_Particle_Effect, Many_Effects_Stay_Within_The_Total_Cap_And_The_Oldest_Go_First) {
    constexpr size_t cap = engine::Render_Scene::Max_Live_Particles;
    // The long lifetime and the high limit of its own leave the scene's total as the only thing
    // that can remove particles.
    const auto effect = [&](int burst) {
        return &Make([&](engine::Particle_Effect& p) {
            p.Burst = burst;
            p.Lifetime = 1000.0f;
            p.Max_Particles = 100000;
        });
    };
    world.Step(0.0f);
    const engine::Render_Scene& scene = engine::Render_Scene::Of(world);
    // The first effect's particles are the oldest; the second's are younger by a second.
    engine::Particle_Effect* first = effect(static_cast<int>(cap / 2));
    first->Play();
    world.Step(1.0f);
    engine::Particle_Effect* second = effect(static_cast<int>(cap / 2));
    second->Play();
    world.Step(1.0f);
    EXPECT_EQ(scene.Live_Particle_Count(), cap);

    std::vector<engine::Particle_Effect*> late;
    for (int i = 0; i < 12; ++i) {
        late.push_back(effect(1000));
        late.back()->Play();
        // Checked right after Play, before any step: room is made while emitting, not in a later
        // clean-up.
        EXPECT_LE(scene.Live_Particle_Count(), cap) << i;
        world.Step(0.1f);
    }
    EXPECT_GE(scene.Live_Particle_Count(), cap - cap / 16) << "room is made by the oldest, not by refusing";
    EXPECT_EQ(first->Live_Count(), 0) << "the oldest went first";
    EXPECT_EQ(late.back()->Live_Count(), 1000) << "the newest emission is whole";
    // Whatever is left of an older effect is older than any particle it made room for.
    float youngest_survivor = 1e9f;
    for (const engine::Particle& q : second->Live_Particles())
        youngest_survivor = std::min(youngest_survivor, q.Age);
    for (engine::Particle_Effect* p : late)
        for (const engine::Particle& q : p->Live_Particles()) EXPECT_LE(q.Age, youngest_survivor + 1e-4f);
}

TEST_F(Render_Particle_Effect, Colour_Goes_From_Start_To_End) {
    auto& p = Make([](engine::Particle_Effect& p) {
        p.Start_Color = engine::vec4(1.0f, 0.0f, 0.0f, 1.0f);
        p.End_Color = engine::vec4(0.0f, 0.0f, 1.0f, 0.0f);
    });
    engine::Particle q;
    q.Lifetime = 2.0f;
    q.Age = 1.0f;
    // Age 1 of lifetime 2 is halfway, so each channel is the mean of its two ends; 0.5 has no
    // rounding, which allows an exact comparison.
    EXPECT_EQ(p.Color_At(q), engine::vec4(0.5f, 0.0f, 0.5f, 0.5f));
}

TEST_F(Render_Particle_Effect, Listed_For_Drawing_Only_While_Enabled) {
    auto& p = Make([](engine::Particle_Effect&) {});
    // A reference to the scene's own list, so the checks below see it change. The effect is listed
    // although it has no particles.
    auto& list = engine::Render_Scene::Of(world).Particles();
    EXPECT_EQ(list.size(), 1u);
    p.Game_Object().Set_Active(false);
    EXPECT_TRUE(list.empty());
    // Listed again first, so the empty list at the end comes from destroying the object and not
    // from switching it off.
    p.Game_Object().Set_Active(true);
    world.Destroy(p.Game_Object());
    world.Step(0.01f);
    EXPECT_TRUE(list.empty());
}

}  // namespace
