/*
 * Checks how a level changes sections and how the depths of two beams decide its final fight.
 * Duel_Level builds a world with both beams and the enemy; a test enters a section, sets the
 * depths with Beams, calls Check_Final_Section, then reads the section, log, sounds, time scale or
 * camera. The section has to be set before the check, since outside the fight the depths decide
 * nothing. Failures are counted in a static that each new Duel_Level sets back to 0.
 */
#include "game/gameplay/level_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/gameplay/enemy.h"
#include "game/gameplay/projectile.h"
#include "game/gameplay/projectile_control.h"
#include "tests/game/gameplay/run_test_world.h"

namespace {

using engine::vec3;

// A level in its final fight with both beams present, and the enemy to knock away.
struct Duel_Level {
    Duel_Level() {
        engine::Object& root = run.level->Game_Object();
        duel = &run.Add<Projectile_Control>("Projectiles", &root);
        duel->Player_Project = &run.Add<Projectile>("Player_Beam", &duel->Game_Object());
        duel->Enemy_Project = &run.Add<Projectile>("Enemy_Beam", &duel->Game_Object());
        run.elements->Projectile_Control = duel;
        enemy = &run.Add<Enemy>("Enemy", &root);
        run.elements->Final_Enemy = enemy;
        failed = 0;
        // The first callback, for completion, stays empty; the second counts failures. It captures
        // nothing, so it can only count into a static.
        run.level->Init_Level({}, engine::Action::From([] { ++failed; }));
    }
    // The depth of a beam is the z of its local scale; x and y stay 1 because they play no part in
    // the decision.
    void Beams(float p, float e) {
        duel->Player_Project->Transform().Set_Local_Scale(vec3(1, 1, p));
        duel->Enemy_Project->Transform().Set_Local_Scale(vec3(1, 1, e));
    }
    // Positions of the sounds' first plays in the recorder's record; -1 when not played.
    int Play_Index(std::string_view sound) const {
        const auto calls = run.recorder->Calls();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].Kind == engine::Audio_Call_Kind::Play && calls[i].Source == sound)
                return static_cast<int>(i);
        // -1 lies below each real index, so a comparison of two sounds needs a check that the
        // earlier one was played at all.
        return -1;
    }

    test::Run_World run;
    Projectile_Control* duel = nullptr;
    Enemy* enemy = nullptr;
    // Outlives the fixture, so without the reset in the constructor a loss in one test would still
    // be counted in the next.
    static inline int failed = 0;
};

TEST(Level_Control_Test, Entering_The_Fight_Shows_The_Tap_Hint_And_Sounds_Hadouken) {
    Duel_Level d;
    auto& run = d.run;
    run.level->Set_Section(e_Level_Section::Final_Fight_Section);
    EXPECT_EQ(run.level->Current_Section, e_Level_Section::Final_Fight_Section);
    EXPECT_TRUE(run.tap_hint->Game_Object().Active_Self());
    EXPECT_EQ(run.Played("Hadouken"), 1);
}

// After every push: a beam at depth 0 or below is beaten, the player's tested first, and only
// while the fight is on.
TEST(Level_Control_Test, Check_Final_Section_Decides_By_The_Beam_Depths) {
    enum Outcome { Goes_On, Lost, Won };
    struct Case {
        e_Level_Section section;
        float p, e;
        Outcome outcome;
    };
    // Zero already counts as beaten. With both beams at 0 or both at -0.1 the result is a loss,
    // because the player's beam is tested first. The last three rows use deciding depths outside
    // the fight and expect no effect.
    const Case cases[] = {
        {e_Level_Section::Final_Fight_Section, 1.0f, 1.0f, Goes_On},
        {e_Level_Section::Final_Fight_Section, 0.0f, 2.0f, Lost},
        {e_Level_Section::Final_Fight_Section, 0.0f, 0.0f, Lost},
        {e_Level_Section::Final_Fight_Section, -0.1f, -0.1f, Lost},
        {e_Level_Section::Final_Fight_Section, 2.0f, 0.0f, Won},
        {e_Level_Section::Final_Fight_Section, 2.05f, -0.05f, Won},
        {e_Level_Section::Run_Section, 0.0f, 2.0f, Goes_On},
        {e_Level_Section::Multipler_Section, 2.0f, 0.0f, Goes_On},
        {e_Level_Section::Level_Finish_Section, 0.0f, 0.0f, Goes_On},
    };
    for (const Case& c : cases) {
        // A decision changes the section, the time scale and the enemy, so each row needs a world
        // of its own.
        Duel_Level fresh;
        Level_Control& level = *fresh.run.level;
        level.Set_Section(c.section);
        fresh.Beams(c.p, c.e);
        engine::Log_Capture log;
        level.Check_Final_Section();
        const std::string where = std::to_string(static_cast<int>(c.section)) + " p " + std::to_string(c.p) +
                                  " e " + std::to_string(c.e);
        EXPECT_EQ(log.Count("Player Die"), c.outcome == Lost ? 1 : 0) << where;
        EXPECT_EQ(log.Count("Enemy Die"), c.outcome == Won ? 1 : 0) << where;
        EXPECT_EQ(Duel_Level::failed, c.outcome == Lost ? 1 : 0) << where;
        EXPECT_EQ(fresh.run.Played("Fail"), c.outcome == Lost ? 1 : 0) << where;
        EXPECT_EQ(fresh.enemy->Is_Pushable(), c.outcome == Won) << where;
        // Only a win slows the game, to 0.05 of normal speed; a loss leaves the scale at 1.
        EXPECT_EQ(fresh.run.world.Time().Time_Scale, c.outcome == Won ? 0.05f : 1.0f) << where;
        if (c.outcome != Goes_On) {
            EXPECT_EQ(level.Current_Section, e_Level_Section::Multipler_Section) << where;
            EXPECT_FALSE(fresh.run.tap_hint->Game_Object().Active_Self()) << where;
        } else {
            EXPECT_EQ(level.Current_Section, c.section) << where;
        }
        if (c.outcome == Won) {
            EXPECT_GE(fresh.Play_Index("Hadouken_Win"), 0);
            // Had the push not been played, its index of -1 would fail this comparison too.
            EXPECT_LT(fresh.Play_Index("Hadouken_Win"), fresh.Play_Index("Enemy_Push"));
        }
    }
}

TEST(Level_Control_Test, A_Won_Duel_Glides_The_Camera_To_The_Finish_Pose_In_Half_A_Second_Of_Game_Time) {
    Duel_Level d;
    auto& run = d.run;
    run.finish_camera->Transform().Set_Position(vec3(10, 20, 30));
    run.level->Set_Section(e_Level_Section::Final_Fight_Section);
    d.Beams(2.0f, 0.0f);
    run.level->Check_Final_Section();
    // Half a second is 25 frames of 0.02 s at full speed, but the win has just slowed time, so up
    // to 200 are allowed. The loop stops on exact equality: the glide has to end on the pose
    // itself, not near it.
    for (int frame = 0; frame < 200 && run.main_camera->Transform().Position() != vec3(10, 20, 30); ++frame)
        run.Step(1, 0.02f);
    EXPECT_EQ(run.main_camera->Transform().Position(), vec3(10, 20, 30));
    // A push that lands after the duel decides nothing.
    d.Beams(0.0f, 2.0f);
    // Depths of 0 and 2 would lose a running fight, but the win has already moved the level to
    // another section, so the failure callback stays silent.
    run.level->Check_Final_Section();
    EXPECT_EQ(Duel_Level::failed, 0);
}

TEST(Level_Control_Test, The_Other_Sections_Only_Set_The_Value_And_Unknown_Ones_Are_Ignored) {
    Duel_Level d;
    auto& run = d.run;
    run.level->Set_Section(e_Level_Section::Level_Finish_Section);
    EXPECT_EQ(run.level->Current_Section, e_Level_Section::Level_Finish_Section);
    // The section before this call is not the default one, so a fallback to Run_Section would show
    // up as a change.
    run.level->Set_Section(static_cast<e_Level_Section>(7));
    EXPECT_EQ(run.level->Current_Section, e_Level_Section::Level_Finish_Section);
    run.level->Set_Section(e_Level_Section::Run_Section);
    EXPECT_EQ(run.level->Current_Section, e_Level_Section::Run_Section);
    EXPECT_EQ(run.Played("Hadouken"), 0);
}

}  // namespace

namespace {

// Copied from inside the failure callback, since the steps after it change the same state. The
// defaults of Section, Player_Die_Logged and Audio_Calls differ from what the test expects, so a
// callback that never ran is noticed.
struct Seen_At_Failure {
    e_Level_Section Section = e_Level_Section::Run_Section;
    bool Player_Die_Logged = false;
    bool Fail_Sounded = false;
    size_t Audio_Calls = 0;
};

}  // namespace

// The steps of a decided duel run in their order: the level has left the fight before the
// failure is reported, and on a win the fight's sound stops before the push is heard.
TEST(Level_Control_Test, The_Loss_And_Win_Steps_Run_In_Order) {
    {
        Duel_Level d;
        engine::Log_Capture log;
        struct Watch {
            Duel_Level* d;
            engine::Log_Capture* log;
            Seen_At_Failure seen;
        } w{&d, &log, {}};
        // The callback keeps only a pointer to w, which must stay alive until Check_Final_Section
        // has called it.
        d.run.level->Init_Level({}, engine::Action::From([w = &w] {
                                    w->seen.Section = w->d->run.level->Current_Section;
                                    w->seen.Player_Die_Logged = w->log->Count("Player Die") == 1;
                                    w->seen.Fail_Sounded = w->d->run.Played("Fail") > 0;
                                    w->seen.Audio_Calls = w->d->run.recorder->Calls().size();
                                }));
        d.run.level->Set_Section(e_Level_Section::Final_Fight_Section);
        d.Beams(0.0f, 2.0f);
        d.run.level->Check_Final_Section();
        const Seen_At_Failure& seen = w.seen;
        EXPECT_EQ(seen.Section, e_Level_Section::Multipler_Section);
        EXPECT_TRUE(seen.Player_Die_Logged);
        EXPECT_FALSE(seen.Fail_Sounded) << "the player sounds the failure after reporting it";
        EXPECT_EQ(d.run.Played("Fail"), 1);
        const auto calls = d.run.recorder->Calls();
        // Audio_Calls is unsigned: at 0, the index below would wrap round to a huge value. The
        // assertion leaves the test before that can happen.
        ASSERT_GT(seen.Audio_Calls, 0u);
        EXPECT_EQ(calls[seen.Audio_Calls - 1].Kind, engine::Audio_Call_Kind::Stop);
        EXPECT_EQ(calls[seen.Audio_Calls - 1].Source, "Hadouken");
    }
    {
        Duel_Level d;
        d.run.level->Set_Section(e_Level_Section::Final_Fight_Section);
        d.Beams(2.0f, 0.0f);
        d.run.level->Check_Final_Section();
        const auto calls = d.run.recorder->Calls();
        int win = -1, stop = -1, push = -1;
        for (size_t i = 0; i < calls.size(); ++i) {
            const int at = static_cast<int>(i);
            if (calls[i].Kind == engine::Audio_Call_Kind::Play && calls[i].Source == "Hadouken_Win") win = at;
            if (calls[i].Kind == engine::Audio_Call_Kind::Stop && calls[i].Source == "Hadouken") stop = at;
            if (calls[i].Kind == engine::Audio_Call_Kind::Play && calls[i].Source == "Enemy_Push") push = at;
        }
        // Together the three comparisons also prove that each call happened: a missing stop or
        // push stays at -1 and breaks the rising order.
        EXPECT_GE(win, 0);
        EXPECT_LT(win, stop);
        EXPECT_LT(stop, push);
        EXPECT_TRUE(d.enemy->Is_Pushable()) << "armed last, pushed on its next frame";
        EXPECT_TRUE(d.run.time_manager->SlowTime);
    }
}
