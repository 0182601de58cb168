/*
 * Checks that the player's settings are read from the store when the component wakes, applied to
 * the audio groups, haptics and frame rate cap, and written back when changed. A test fills the
 * store first and calls Wake afterwards, since values put there later would miss the start. It
 * then compares three views: the getters, what the engine now does, and what the store holds. The
 * last test carries the values through a data directory into a second world.
 */
#include "game/services/player_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "engine/audio/audio_output.h"
#include "engine/core/object.h"
#include "engine/haptics/haptic_recorder.h"
#include "engine/services/preferences.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/test_support.h"

using engine::Audio_Group;
using PS = Player_Settings;

namespace {

// A headless run whose store holds what the test put there before the settings wake.
struct Settings_World {
    explicit Settings_World(const std::filesystem::path& data = {}) {
        engine::World_Options o = test::Test_Options();
        o.Data_Dir = data;
        world = std::make_unique<test::Headless_World>(o);
        // Something else than any value the settings choose, to see the start apply its own.
        world->Time().Frame_Rate_Cap = 0;
    }
    engine::Preferences& Store() { return engine::Preferences::Of(*world); }
    // The tests check the result without stepping the world, so reading and applying must be
    // complete when the component has been added.
    Player_Settings& Wake() {
        settings = &world->Create_Object("Player_Settings").Add_Component<Player_Settings>();
        return *settings;
    }
    float Group(Audio_Group g) { return engine::Audio_Output::Of(*world).Group_Volume(g); }
    // Whether a pattern asked for now would play.
    bool Haptics_Play() {
        // The probe is a real request: the recorder's total grows only when haptics are on, and a
        // call that returns true adds one to it.
        auto* h = world->Get_System<engine::Haptic_Recorder>();
        const std::size_t before = h->Total_Requests();
        h->Play({.Kind = engine::Haptic_Kind::Medium_Impact});
        return h->Total_Requests() != before;
    }
    int Cap() const { return world->Time().Frame_Rate_Cap; }

    // Declared before world so that it outlives it.
    test::Quiet_Log quiet;
    std::unique_ptr<test::Headless_World> world;
    Player_Settings* settings = nullptr;
};

}  // namespace

TEST(Player_Settings_Test, AnEmptyStoreGivesTheDefaultsAppliedAndWritesNothing) {
    Settings_World w;
    const Player_Settings& s = w.Wake();
    EXPECT_EQ(s.Sfx_Volume(), 100);
    EXPECT_EQ(s.Music_Volume(), 100);
    EXPECT_TRUE(s.Vibration());
    EXPECT_EQ(s.Frame_Rate_Cap(), 60);
    EXPECT_EQ(w.Group(Audio_Group::Effects), 1.0f);
    EXPECT_EQ(w.Group(Audio_Group::Music), 1.0f);
    EXPECT_TRUE(w.Haptics_Play());
    EXPECT_EQ(w.Cap(), 60);
    EXPECT_TRUE(w.Store().Values().empty());
}

TEST(Player_Settings_Test, StoredValuesAreReadAndAppliedAtStart) {
    Settings_World w;
    w.Store().Set_Int(PS::Sfx_Volume_Key, 70);
    w.Store().Set_Int(PS::Music_Volume_Key, 0);
    w.Store().Set_Int(PS::Vibration_Key, 0);
    w.Store().Set_Int(PS::Frame_Rate_Cap_Key, 30);
    const Player_Settings& s = w.Wake();
    EXPECT_EQ(s.Sfx_Volume(), 70);
    EXPECT_EQ(s.Music_Volume(), 0);
    EXPECT_FALSE(s.Vibration());
    EXPECT_EQ(s.Frame_Rate_Cap(), 30);
    // 70 / 100 has no exact float, so this compares with a tolerance; silent and full are exact
    // and use plain equality.
    EXPECT_FLOAT_EQ(w.Group(Audio_Group::Effects), 0.7f);
    EXPECT_EQ(w.Group(Audio_Group::Music), 0.0f);
    EXPECT_FALSE(w.Haptics_Play());
    EXPECT_EQ(w.Cap(), 30);
}

// A value this game never writes (edited by hand, another build's) reads as the default, applies
// as the default, and stays in the store as it was until the player changes that setting.
TEST(Player_Settings_Test, ABadStoredValueFallsBackToTheDefaultAndIsKept) {
    // One bad value under one key. Volumes accept 0 to 100, vibration 0 or 1, and the cap 30 or
    // 60. A string is refused even if it reads as a valid number, as "30" does for the cap.
    struct Case {
        std::string_view key;
        std::variant<int, std::string> stored;
    } cases[] = {
        {PS::Sfx_Volume_Key, -1},           {PS::Sfx_Volume_Key, 101},      {PS::Sfx_Volume_Key, "loud"},
        {PS::Music_Volume_Key, 2147483647}, {PS::Vibration_Key, 2},         {PS::Vibration_Key, -1},
        {PS::Vibration_Key, "off"},         {PS::Frame_Rate_Cap_Key, 0},    {PS::Frame_Rate_Cap_Key, 45},
        {PS::Frame_Rate_Cap_Key, 120},      {PS::Frame_Rate_Cap_Key, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " +
                     (std::holds_alternative<int>(c.stored) ? std::to_string(std::get<int>(c.stored))
                                                            : "\"" + std::get<std::string>(c.stored) + "\""));
        // A fresh world for a case keeps its store down to the one bad entry, which the size check
        // below relies on.
        Settings_World w;
        if (const int* v = std::get_if<int>(&c.stored))
            w.Store().Set_Int(c.key, *v);
        else
            w.Store().Set_String(c.key, std::get<std::string>(c.stored));
        const Player_Settings& s = w.Wake();
        EXPECT_EQ(s.Sfx_Volume(), 100);
        EXPECT_EQ(s.Music_Volume(), 100);
        EXPECT_TRUE(s.Vibration());
        EXPECT_EQ(s.Frame_Rate_Cap(), 60);
        EXPECT_EQ(w.Group(Audio_Group::Effects), 1.0f);
        EXPECT_EQ(w.Group(Audio_Group::Music), 1.0f);
        EXPECT_TRUE(w.Haptics_Play());
        EXPECT_EQ(w.Cap(), 60);
        // Has to stop the test on failure, because begin() of an empty store must not be
        // dereferenced.
        ASSERT_EQ(w.Store().Values().size(), 1u);
        // std::get throws when the variant holds the other type, so this checks that the stored
        // type was kept as well as the value.
        const engine::Preferences::Value& kept = w.Store().Values().begin()->second;
        if (const int* v = std::get_if<int>(&c.stored))
            EXPECT_EQ(std::get<int>(kept), *v);
        else
            EXPECT_EQ(std::get<std::string>(kept), std::get<std::string>(c.stored));
    }
}

TEST(Player_Settings_Test, AChangeTakesEffectAtOnceAndTheNextRunReadsItBack) {
    // Declared outside the inner block so that the directory outlives both runs. The block
    // destroys the first world before the second opens the same data.
    test_support::Temp_Dir data;
    {
        Settings_World w(data.Path());
        w.Store().Set_Int("Coins", 120);
        Player_Settings& s = w.Wake();
        s.Set_Sfx_Volume(40);
        EXPECT_FLOAT_EQ(w.Group(Audio_Group::Effects), 0.4f);
        // Volumes out of range are clamped to the nearest end, 150 to 100 and -20 to 0, unlike a
        // bad stored volume, which falls back to the default.
        s.Set_Music_Volume(150);
        EXPECT_EQ(s.Music_Volume(), 100) << "held to full";
        s.Set_Music_Volume(-20);
        EXPECT_EQ(s.Music_Volume(), 0) << "held to silent";
        EXPECT_EQ(w.Group(Audio_Group::Music), 0.0f);
        s.Set_Vibration(false);
        EXPECT_FALSE(w.Haptics_Play());
        s.Set_Frame_Rate_Cap(30);
        EXPECT_EQ(w.Cap(), 30);
        // A cap is not clamped or rounded: 45 leaves the earlier 30 in the getter, in the engine
        // and in the store.
        s.Set_Frame_Rate_Cap(45);
        EXPECT_EQ(s.Frame_Rate_Cap(), 30) << "a cap the game does not offer is refused";
        EXPECT_EQ(w.Cap(), 30);

        // The fallback of -1 is a value the setters do not store, so a missing key cannot pass for
        // a saved 0. Music is stored as the clamped 0, not as the -20 asked for.
        EXPECT_EQ(w.Store().Get_Int(PS::Sfx_Volume_Key, -1), 40);
        EXPECT_EQ(w.Store().Get_Int(PS::Music_Volume_Key, -1), 0);
        EXPECT_EQ(w.Store().Get_Int(PS::Vibration_Key, -1), 0);
        EXPECT_EQ(w.Store().Get_Int(PS::Frame_Rate_Cap_Key, -1), 30);
        EXPECT_EQ(w.Store().Get_Int("Coins", -1), 120) << "the game's own keys are left alone";
        w.world->Step(1.0f / 60);  // the store writes at the end of a frame
    }
    // Shares nothing with the first run but the directory, so these values can only have come from
    // what was saved there. Each differs from its default, which a failed read would give.
    Settings_World next(data.Path());
    const Player_Settings& s = next.Wake();
    EXPECT_EQ(s.Sfx_Volume(), 40);
    EXPECT_EQ(s.Music_Volume(), 0);
    EXPECT_FALSE(s.Vibration());
    EXPECT_EQ(s.Frame_Rate_Cap(), 30);
    EXPECT_EQ(next.Cap(), 30);
    EXPECT_FALSE(next.Haptics_Play());
}
