// What the live reload stands on in the engine: the watch over files, the list of files a scene
// was built from, a trial load that leaves nothing behind, and readers that forget a file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/anim/animation_set.h"
#include "engine/core/file_watch.h"
#include "engine/core/log.h"
#include "engine/core/scene_sources.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "tests/engine/core/probes.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using test_support::Write_Bytes;

namespace {

// The cases run in order against one watch and one folder, so each starts from the files the case
// before it left. A change is reported as an index into the list passed to Watch: 0 for a.json, 1
// for b.json, 2 for later.json.
TEST(File_Watch, SeesEachWayAFileChangesOnceAndNothingElse) {
    test_support::Temp_Dir dir;
    const fs::path a = dir.Path() / "a.json", b = dir.Path() / "b.json";
    Write_Bytes(a, "{\"v\": 1}");
    Write_Bytes(b, "{}");
    engine::File_Watch watch;
    // later.json does not exist yet. A missing path can still be watched, and its absence alone is
    // no change, so the first Poll returns false.
    watch.Watch({a, b, dir.Path() / "later.json"});
    EXPECT_FALSE(watch.Poll()) << "nothing changed yet";

    struct Case {
        const char* what;
        std::function<void()> edit;
        size_t changed;  // index of the file
    };
    const Case cases[] = {
        {"rewritten in place, same size",
         [&] {
             ::usleep(20000);  // past the file system's clock tick
             // Old and new text are both 8 bytes long, so the file's size cannot give this edit
             // away.
             Write_Bytes(a, "{\"v\": 2}");
         },
         0},
        {"grown", [&] { Write_Bytes(b, "{ }"); }, 1},
        {"replaced by a rename",
         [&] {
             // The file tmp is not on the watched list, so making it and moving it away must not
             // add a second entry to Changed. Only index 0 is expected.
             Write_Bytes(dir.Path() / "tmp", "{\"v\": 3}");
             fs::rename(dir.Path() / "tmp", a);
         },
         0},
        {"removed", [&] { fs::remove(b); }, 1},
        {"made again", [&] { Write_Bytes(b, "{}"); }, 1},
        {"made where none was", [&] { Write_Bytes(dir.Path() / "later.json", "{}"); }, 2},
    };
    // Reordering the cases breaks them: "made again" needs b.json to have been removed just
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit();
        ASSERT_TRUE(watch.Poll());
        // This has to be an ASSERT, since the next line reads element 0.
        ASSERT_EQ(watch.Changed().size(), 1u);
        EXPECT_EQ(watch.Changed()[0], c.changed);
        // The Poll above took the new state as the one to compare with, so a second Poll without
        // an edit finds nothing.
        EXPECT_FALSE(watch.Poll()) << "seen once";
    }
}

// A scene with a prefab, a material and an animation file, in a folder of its own.
struct Scene_Folder : ::testing::Test {
    test::Quiet_Log quiet;
    test_support::Temp_Dir dir;
    void SetUp() override {
        for (const char* sub : {"scenes", "prefabs", "materials", "animations"})
            fs::create_directories(dir.Path() / sub);
        Write_Bytes(dir.Path() / "materials/M.json", R"({"Base_Color": [1, 0, 0, 1]})");
        Write_Bytes(dir.Path() / "animations/A.json", R"({"states": {"One": {}}})");
        Write_Bytes(dir.Path() / "prefabs/P.json", R"({"objects": [{"name": "P", "components": [
            {"type": "Animator", "Controller": "animations/A.json"}, {"type": "Test_Probe", "Label": "p"}]}]})");
        // Box is active, so its probe would write to the trace if the scene were woken. The prefab
        // instance is inactive, and is the only way to the animation file.
        Write_Bytes(dir.Path() / "scenes/S.json", R"({"objects": [
            {"name": "Box", "components": [{"type": "Mesh_Renderer", "Material": "materials/M.json"},
                                           {"type": "Test_Probe", "Label": "box"}]},
            {"prefab": "prefabs/P.json", "active": false}]})");
    }
};

TEST_F(Scene_Folder, ATrialLoadBuildsTheSceneWithoutWakingItAndLeavesNothing) {
    engine::World world(test::Test_Options(dir.Path().string()));
    test::Trace().clear();
    const size_t objects = world.Object_Count();
    std::vector<std::string> files;
    // The list is gathered in the callback, while the trial scene still exists, and copied out
    // through the captured reference.
    const engine::Scene_Result r = world.Trial_Load(
        "S", [&](engine::Scene_Handle scene) { files = engine::Scene_Source_Files(world, scene, "S", {}); });
    ASSERT_TRUE(r.Ok) << r.Error;
    // Prefabs come back in the result and not in the list of files, so following a whole scene
    // takes both.
    EXPECT_EQ(r.Prefabs, std::vector<std::string>{"prefabs/P.json"});
    // The inactive instance's animator counts too.
    EXPECT_EQ(files, (std::vector<std::string>{"scenes/S.json", "materials/M.json", "animations/A.json"}));
    EXPECT_TRUE(test::Trace().empty()) << test::Trace().front();
    EXPECT_EQ(world.Object_Count(), objects);

    // A failed one names what it read so far, for a watch to follow the file that broke.
    Write_Bytes(dir.Path() / "prefabs/P.json",
                R"({"objects": [{"name": "P", "components": [{"type": "Test_Probe", "Label": 3}]}]})");
    // Label is now a number where the field takes text. The error has to lead from the prefab's
    // path through the object and component to the field.
    const engine::Scene_Result bad = world.Trial_Load("S", nullptr);
    EXPECT_FALSE(bad.Ok);
    EXPECT_NE(bad.Error.find("prefabs/P.json: object \"P\": Test_Probe: field \"Label\""), std::string::npos)
        << bad.Error;
    EXPECT_EQ(bad.Prefabs, std::vector<std::string>{"prefabs/P.json"});
    EXPECT_EQ(world.Object_Count(), objects);
    // A scene name that climbs out of its folder with ".." is refused.
    EXPECT_FALSE(world.Trial_Load("../S", nullptr).Ok);
}

TEST_F(Scene_Folder, AForgottenFileIsReadAgainWhileWhatWasHandedOutStays) {
    engine::World world(test::Test_Options(dir.Path().string()));
    engine::Material_Library& materials = engine::Material_Library::Of(world);
    std::string error;
    // This is a plain pointer into the library, read again after Forget, so forgetting must not
    // free or overwrite the material.
    const engine::Material* old = materials.Get({"materials/M.json"}, error);
    ASSERT_NE(old, nullptr) << error;
    const auto old_set = engine::Load_Animation_Set(dir.Path(), "animations/A.json", error);
    ASSERT_NE(old_set, nullptr) << error;

    Write_Bytes(dir.Path() / "materials/M.json", R"({"Base_Color": [0, 1, 0, 1]})");
    Write_Bytes(dir.Path() / "animations/A.json", R"({"states": {"Two": {}}})");
    // The file already holds green here, yet the same pointer comes back: a changed file alone
    // does not refresh the library.
    EXPECT_EQ(materials.Get({"materials/M.json"}, error), old) << "read once until forgotten";
    // The path is spelled differently from the one used to load, and must still reach the same
    // entry.
    materials.Forget("materials/./M.json");
    engine::Forget_Animation_Set(dir.Path(), "animations/A.json");

    const engine::Material* fresh = materials.Get({"materials/M.json"}, error);
    ASSERT_NE(fresh, nullptr) << error;
    EXPECT_EQ(fresh->Base_Color, engine::vec4(0, 1, 0, 1));
    EXPECT_EQ(old->Base_Color, engine::vec4(1, 0, 0, 1)) << "a live level may still hold the old one";
    const auto fresh_set = engine::Load_Animation_Set(dir.Path(), "animations/A.json", error);
    ASSERT_NE(fresh_set, nullptr) << error;
    // Each set has a single state, so index 0 in both shows that the new set read "Two" while the
    // old one kept "One".
    EXPECT_EQ(fresh_set->Find("Two"), 0);
    EXPECT_EQ(old_set->Find("One"), 0);
}

}  // namespace
