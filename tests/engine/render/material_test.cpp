/*
 * Follows material JSON from parsed text to the values a Mesh_Renderer ends up with. The first
 * tests call the parser directly; the others build a temporary assets folder and go through a
 * World's Material_Library or a scene load. Write and Write_Scene must run before the load that
 * reads their files, because a library keeps what it has read. A missing material file fails the
 * scene load, while one that exists but cannot be parsed leaves the renderer's own values and is
 * reported.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/data_check.h"
#include "engine/core/log.h"
#include "engine/core/scene_check.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/test_support.h"

namespace {

using engine::vec3;
using engine::vec4;

TEST(Render_Material, Reads_Every_Field_And_Defaults_The_Rest) {
    std::string error;
    const auto m =
        engine::Parse_Material(R"({"Base_Color": [1, 0, 0, 0.5], "Emission": [0, 0.25, 0], "Unlit": true})",
                               "materials/Red.json", error);
    ASSERT_TRUE(m) << error;
    // Exact comparison works here because 0.5 and 0.25 have exact float values.
    EXPECT_EQ(m->Base_Color, vec4(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(m->Emission, vec3(0.0f, 0.25f, 0.0f));
    EXPECT_TRUE(m->Unlit);

    // An empty object is a valid material: opaque white, no emission, lit.
    const auto empty = engine::Parse_Material("{}", "materials/Plain.json", error);
    ASSERT_TRUE(empty) << error;
    EXPECT_EQ(empty->Base_Color, vec4(1.0f));
    EXPECT_EQ(empty->Emission, vec3(0.0f));
    EXPECT_FALSE(empty->Unlit);
}

TEST(Render_Material, Refusals_Name_The_File_And_The_Field) {
    struct Case {
        const char* Text;
        const char* Expected;  // the start of the error
    };
    // In order: too few numbers, a string for a colour, a number for a flag, a misspelt field, an
    // array at the top, cut-off text and deep nesting. The last is expected as malformed JSON and
    // not as a field error, unlike the short array in the first case.
    const Case cases[] = {
        {R"({"Base_Color": [1, 0, 0]})", "materials/Bad.json: field \"Base_Color\": "},
        {R"({"Emission": "red"})", "materials/Bad.json: field \"Emission\": "},
        {R"({"Unlit": 1})", "materials/Bad.json: field \"Unlit\": "},
        {R"({"Base_Colour": [1, 1, 1, 1]})", "materials/Bad.json: field \"Base_Colour\": unknown field"},
        {R"([1, 2])", "materials/Bad.json: expected a JSON object"},
        {R"({"Base_Color": [1, 0, 0, 1)", "materials/Bad.json: malformed JSON at line 1"},
        {R"({"Base_Color": [[[[[1]]]]]})", "materials/Bad.json: malformed JSON"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::Parse_Material(c.Text, "materials/Bad.json", error)) << c.Text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The rest of the message is left free to change.
        EXPECT_EQ(error.rfind(c.Expected, 0), 0u) << c.Text << " gave: " << error;
    }
}

// An assets folder with a good and a bad material and a scene of renderers using them.
struct Render_Material_Assets : ::testing::Test {
    test::Quiet_Log quiet;
    // Collects the log lines in which the bad material test looks for its report.
    engine::Log_Capture log;
    test_support::Temp_Dir assets;

    void SetUp() override {
        std::filesystem::create_directories(assets.Path() / "materials");
        std::filesystem::create_directories(assets.Path() / "scenes");
        // Each value differs from the parser's default, so a field that was not applied shows up.
        Write("materials/Red.json",
              R"({"Base_Color": [1, 0, 0, 1], "Emission": [0.5, 0, 0], "Unlit": true})");
        // Well-formed JSON with a wrong type: the file can be read, but its field is refused.
        Write("materials/Broken.json", R"({"Base_Color": "red"})");
    }
    // Takes a path relative to the assets folder. Writing to an existing path replaces its
    // content, which the sharing test relies on.
    void Write(const std::string& rel, const std::string& text) {
        test_support::Write_Bytes(assets.Path() / rel, text);
    }
    engine::World_Options Options() const {
        engine::World_Options o = test::Test_Options(assets.Path().string());
        return o;
    }
    // Zone has a blue colour of its own beside the material, which shows whose value wins. Other
    // uses the good material in each scene, so a problem in Zone must not spread to it. The
    // argument is pasted into the JSON unescaped and so must not hold quotes or backslashes.
    void Write_Scene(const std::string& material) {
        Write("scenes/Zones.json", R"({"objects": [
            {"name": "Zone", "components": [{"type": "Mesh_Renderer", "Base_Color": [0, 0, 1, 1],
                                             "Material": ")" +
                                       material + R"("}]},
            {"name": "Other", "components": [{"type": "Mesh_Renderer", "Material": "materials/Red.json"}]}]})");
    }
};

TEST_F(Render_Material_Assets, Each_Path_Is_Read_Once_And_Shared) {
    test::Headless_World world(Options());
    std::string error;
    auto& library = engine::Material_Library::Of(world);
    const engine::Material* a = library.Get({"materials/Red.json"}, error);
    ASSERT_NE(a, nullptr) << error;
    // Rewritten on disk: a second Get does not read it again.
    Write("materials/Red.json", R"({"Base_Color": [0, 1, 0, 1]})");
    // The spelling with "./" must lead to the same entry, so paths are compared in normalised
    // form. Equal pointers prove sharing, not just equal content.
    EXPECT_EQ(library.Get({"materials/./Red.json"}, error), a);
    EXPECT_EQ(a->Base_Color, vec4(1.0f, 0.0f, 0.0f, 1.0f));

    // Another World has its own.
    test::Headless_World other(Options());
    const engine::Material* b = engine::Material_Library::Of(other).Get({"materials/Red.json"}, error);
    ASSERT_NE(b, nullptr) << error;
    EXPECT_NE(b, a);
    EXPECT_EQ(b->Base_Color, vec4(0.0f, 1.0f, 0.0f, 1.0f));
}

TEST_F(Render_Material_Assets, Refuses_Missing_Bad_And_Escaping_Paths) {
    test::Headless_World world(Options());
    auto& library = engine::Material_Library::Of(world);
    struct Case {
        const char* Path;
        const char* Expected;
    };
    // Covers a parse error, a missing file, a relative and an absolute path out of the assets
    // folder, and a folder in place of a file. "../materials/Red.json" is refused for its form,
    // before it matters whether such a file exists.
    const Case cases[] = {
        {"materials/Broken.json", "materials/Broken.json: field \"Base_Color\": "},
        {"materials/None.json", "materials/None.json"},
        {"../materials/Red.json", "must be a path inside the assets folder"},
        {"/etc/passwd", "must be a path inside the assets folder"},
        {"materials", "materials"},  // a folder
    };
    for (const Case& c : cases) {
        std::string error;
        // A failed Get returns null and puts the reason in error, which is fresh for each case so
        // that an old message cannot satisfy the check.
        EXPECT_EQ(library.Get({c.Path}, error), nullptr) << c.Path;
        EXPECT_NE(error.find(c.Expected), std::string::npos) << c.Path << " gave: " << error;
    }
}

TEST_F(Render_Material_Assets, Renderer_Takes_The_Materials_Values_At_Load) {
    Write_Scene("materials/Red.json");
    test::Headless_World world(Options());
    const engine::Scene_Result r = world.Load_Scene_Now("Zones");
    ASSERT_TRUE(r.Ok) << r.Error;
    const auto* m = world.Find_Path(r.Handle, "Zone")->Get_Component<engine::Mesh_Renderer>();
    // Red from the material replaces the blue written in the scene.
    EXPECT_EQ(m->Base_Color, vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(m->Emission, vec3(0.5f, 0.0f, 0.0f));
    EXPECT_TRUE(m->Unlit);
    // The data check runs on the loaded scene and must stay silent when the material was good.
    engine::Data_Check check;
    engine::Check_Scene_Data(world, r.Handle, check);
    EXPECT_TRUE(check.Ok());
}

TEST_F(Render_Material_Assets, Missing_File_Fails_The_Load_Naming_File_Object_And_Field) {
    Write_Scene("materials/None.json");
    test::Headless_World world(Options());
    const engine::Scene_Result r = world.Load_Scene_Now("Zones");
    EXPECT_FALSE(r.Ok);
    // The error leads from the scene file through the object and component to the field, so an
    // author can find the reference and not just the missing file.
    EXPECT_NE(r.Error.find("scenes/Zones.json: object \"Zone\": Mesh_Renderer: field \"Material\""),
              std::string::npos)
        << r.Error;
}

TEST_F(Render_Material_Assets, Bad_File_Keeps_The_Own_Colour_And_Is_Reported) {
    Write_Scene("materials/Broken.json");
    test::Headless_World world(Options());
    const engine::Scene_Result r = world.Load_Scene_Now("Zones");
    ASSERT_TRUE(r.Ok) << r.Error;
    const auto* m = world.Find_Path(r.Handle, "Zone")->Get_Component<engine::Mesh_Renderer>();
    // The blue from the scene stays, because a material that failed to parse contributes nothing.
    EXPECT_EQ(m->Base_Color, vec4(0.0f, 0.0f, 1.0f, 1.0f));
    // The place in the scene comes first and the parser's own message follows it. The text stops
    // before the detail of the type error, as it serves as a prefix below.
    const std::string line =
        "scenes/Zones.json: object \"Zone\": Mesh_Renderer: field \"Material\": materials/Broken.json: field "
        "\"Base_Color\": ";
    int said = 0;
    // Each comparison adds 1 for a line that starts with the prefix, so a report repeated during
    // the load would give 2 and fail.
    for (const auto& l : log.Lines()) said += l.Text.rfind(line, 0) == 0;
    EXPECT_EQ(said, 1);

    engine::Data_Check check;
    engine::Check_Scene_Data(world, r.Handle, check);
    // The check reports the same problem in the same words as the log. Other's good material adds
    // nothing, so one is the full count.
    ASSERT_EQ(check.Problems().size(), 1u);
    EXPECT_EQ(check.Problems()[0].Text().rfind(line, 0), 0u) << check.Problems()[0].Text();
}

}  // namespace
