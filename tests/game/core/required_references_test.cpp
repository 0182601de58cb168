/*
 * Takes one required reference at a time out of a good scene document, loads the result and
 * expects an error that names the file, object, component and field. Component_At finds the
 * component to edit inside the parsed JSON, and the edited document is written to a temporary
 * assets directory for a fresh world to load. The good document is parsed once and copied for each
 * case, so one edit does not carry over into the next. A failed load must also leave the world
 * without objects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/json_fields.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

// The component of the given type on the object at path ("A/B") of a scene document.
engine::Json& Component_At(engine::Json& scene, std::string_view path, std::string_view type) {
    // Null stands for the top of the document, where the list is "objects"; below a found object
    // it is "children". For "UI/UI_Control" the first round finds UI among the objects, the second
    // UI_Control among its children.
    engine::Json* object = nullptr;
    for (std::string_view rest = path; !rest.empty();) {
        const std::string_view name = rest.substr(0, rest.find('/'));
        // The extra 1 skips the slash. The last name has none: "UI_Control" is 10 characters and
        // 11 would be asked for, so the minimum keeps the removal within the view.
        rest.remove_prefix(std::min(rest.size(), name.size() + 1));
        engine::Json& list = object ? (*object)["children"] : scene["objects"];
        object = nullptr;
        // The loop does not stop at a match, so the last of several objects with the same name is
        // taken.
        for (engine::Json& o : list)
            if (o["name"] == name) object = &o;
        if (!object) throw std::runtime_error("no object " + std::string(path));
    }
    // The result refers into the caller's document, so editing it edits the scene, and it is valid
    // only as long as that document is.
    for (engine::Json& c : (*object)["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no component " + std::string(type));
}

}  // namespace

// Each of these loaded, and the game then called through the empty reference.
TEST(Required_References, TheMainSceneWithOneBlankedIsALoadErrorNamingIt) {
    test_support::Temp_Dir assets;
    for (const char* folder : {"sprites", "sounds", "animations", "prefabs"})
        fs::create_directory_symlink(fs::path(RUNNER_SOURCE_ASSETS_DIR) / folder, assets.Path() / folder);
    // A real directory, unlike the linked folders, because Main.json is rewritten in it and the
    // shipped scene must stay untouched.
    fs::create_directory(assets.Path() / "scenes");
    std::ifstream in(fs::path(RUNNER_SOURCE_ASSETS_DIR) / "scenes" / "Main.json");
    const engine::Json main = engine::Json::parse(in);

    const struct {
        const char* object;
        const char* type;
        const char* field;
        engine::Json blank;  // a discarded value stands for the key taken out
    } cases[] = {
        {"Main_Game_Control", "Main_Game_Control", "UI_Control", nullptr},
        {"UI/UI_Control", "UI_Control", "Loading_Screen", ""},
        {"Section_Control", "Section_Control", "Home_Section",
         engine::Json(engine::Json::value_t::discarded)},
        {"Settings_UI/Settings_Screen", "Settings_Screen", "Player_Settings", ""},
    };
    test::Quiet_Log quiet;
    for (const auto& c : cases) {
        engine::Json scene = main;
        engine::Json& component = Component_At(scene, c.object, c.type);
        // The discarded value is just a marker: it is tested for here and not stored in the scene.
        if (c.blank.is_discarded())
            component.erase(c.field);
        else
            component[c.field] = c.blank;
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // the world reads it.
        std::ofstream(assets.Path() / "scenes" / "Main.json") << scene.dump();

        engine::World world(test::Test_Options(assets.Path().string()));
        const engine::Scene_Result r = world.Load_Scene_Now("Main");
        EXPECT_FALSE(r.Ok) << c.field;
        // Ends at "is" because the rest of the message may differ between a null, an empty and an
        // absent reference.
        const std::string expected = std::string("scenes/Main.json: object \"") + c.object + "\": " + c.type +
                                     ": field \"" + c.field + "\": required reference is";
        EXPECT_NE(r.Error.find(expected), std::string::npos) << r.Error;
        EXPECT_EQ(world.Object_Count(), 0u);
    }
}

// A level's finale is what ends it; a level without one piece of it would stall in its fight.
TEST(Required_References, ALevelWithoutAPieceOfItsFinaleIsALoadErrorNamingIt) {
    test_support::Temp_Dir assets;
    const fs::path data = RUNNER_TEST_DATA;
    for (const char* file : {"prefabs/Flow_Camera.json", "animations/Pusher.json"}) {
        fs::create_directories((assets.Path() / file).parent_path());
        fs::copy_file(data / file, assets.Path() / file);
    }
    fs::create_directory(assets.Path() / "scenes");
    std::ifstream in(data / "scenes" / "Flow_Level_1.json");
    const engine::Json level = engine::Json::parse(in);

    test::Quiet_Log quiet;
    const auto load = [&](const engine::Json& scene) {
        std::ofstream(assets.Path() / "scenes" / "Level.json") << scene.dump();
        engine::World world(test::Test_Options(assets.Path().string()));
        engine::Scene_Result r = world.Load_Scene_Now("Level");
        // Compares two truths, so it also demands that a successful load leaves at least one
        // object.
        EXPECT_EQ(world.Object_Count() == 0, !r.Ok) << "a failed load leaves no object";
        return r;
    };
    // The unedited level must load first; otherwise the failures below could come from something
    // other than the erased field.
    const engine::Scene_Result whole = load(level);
    ASSERT_TRUE(whole.Ok) << whole.Error;

    for (const char* field : {"Final_Enemy", "Projectile_Control", "FinishLine_Controller"}) {
        engine::Json scene = level;
        Component_At(scene, "Level_Elements", "Level_Elements").erase(field);
        const engine::Scene_Result r = load(scene);
        EXPECT_FALSE(r.Ok) << field;
        const std::string expected =
            "scenes/Level.json: object \"Level_Elements\": Level_Elements: field \"" + std::string(field) +
            "\": required reference is";
        EXPECT_NE(r.Error.find(expected), std::string::npos) << r.Error;
    }
}
