#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/data_check.h"
#include "engine/core/natural_order.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/png_writer.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/final_multipler.h"
#include "game/gameplay/finishline_controller.h"
#include "game/gameplay/on_trigger_overlap.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::vec3;
using engine::vec4;
namespace fs = std::filesystem;

TEST(Natural_Name_Less, Orders_Digit_Runs_By_Value) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[] = {
        {"x9", "x10", true},   {"x10", "x9", false}, {"x2", "x2", false}, {"x1", "x1a", true},
        {"x01", "x1", false},  {"x1", "x01", true},  {"a", "b", true},    {"x10", "y1", true},
        {"x2b", "x2a", false}, {"", "x", true},      {"x", "", false},    {"x99", "x100", true},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::Natural_Name_Less(c.a, c.b), c.less) << c.a << " < " << c.b;
}

const vec4 Red{1, 0, 0, 1}, Green{0, 1, 0, 1}, Blue{0, 0, 1, 1}, Grey{0.5f, 0.5f, 0.5f, 1};

// An assets folder of the running test's own (tests run in parallel processes) holding four
// label sprites, named so that plain name order differs from natural order, and the zones'
// materials: Red, Green, Blue and a damaged Bad.
engine::World_Options Options_With_Labels() {
    const fs::path root = fs::path(RUNNER_ARTEFACT_DIR) / "multiplier_zone" /
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    fs::create_directories(root / Multiplier_Sprite_Folder);
    engine::Image_Data pixel{1, 1, {255, 255, 255, 255}};
    std::string error;
    for (const char* n : {"x10", "x2", "x9", "x1"})
        EXPECT_TRUE(
            engine::Write_Png(root / Multiplier_Sprite_Folder / (std::string(n) + ".png"), pixel, error))
            << error;
    fs::create_directories(root / "materials");
    for (const auto& [name, text] : {std::pair{"Red", "{\"Base_Color\": [1, 0, 0, 1]}"},
                                     std::pair{"Green", "{\"Base_Color\": [0, 1, 0, 1]}"},
                                     std::pair{"Blue", "{\"Base_Color\": [0, 0, 1, 1], \"Unlit\": true}"},
                                     std::pair{"Bad", "{\"Base_Color\": \"red\"}"}})
        std::ofstream(root / "materials" / (std::string(name) + ".json")) << text;
    return test::Test_Options(root.string());
}

std::string Label_Path(const std::string& name) {
    return std::string(Multiplier_Sprite_Folder) + "/" + name + ".png";
}

struct Multiplier_Zone_Test : ::testing::Test {
    test::Headless_World W{Options_With_Labels()};
    physics_test::Event_Log Events;
    engine::Object* row = nullptr;

    void Frames(int n = 1) { test::Step_Frames(W, n, 0.02f); }
    engine::Object& Make(const std::string& name, vec3 at, engine::Object* parent = nullptr) {
        engine::Object& o = W.Create_Object(name, parent);
        o.Transform().Set_Position(at);
        return o;
    }
    // A static trigger box with a mesh and, below it, a label sprite; materials by file name.
    Final_Multipler& Zone(const std::string& name, float z,
                          std::vector<std::string> materials = {"Red", "Green"},
                          engine::Object* parent = nullptr) {
        W.Begin_Batch();  // the materials are set before the zone's creation reads them
        engine::Object& o = Make(name, vec3(0, 0, z), parent ? parent : row);
        o.Add_Component<engine::Mesh_Renderer>().Base_Color = Grey;
        auto& box = o.Add_Component<engine::Box_Collider>();
        box.Is_Trigger = true;
        Make(name + "_Label", vec3(0), &o).Add_Component<engine::Sprite_Renderer>();
        auto& zone = o.Add_Component<Final_Multipler>();
        zone.Multipler_Coefficient = 99;  // the controller's numbering wins
        for (const std::string& m : materials) zone.Materials.push_back({"materials/" + m + ".json"});
        W.End_Batch();
        return zone;
    }
    static vec4 Colour(const Final_Multipler& z) {
        return z.Game_Object().Get_Component<engine::Mesh_Renderer>()->Base_Color;
    }
    static engine::Sprite_Renderer& Label(const Final_Multipler& z) {
        return *z.Game_Object().Get_Component_In_Children<engine::Sprite_Renderer>();
    }
};

// Zones are numbered in hierarchy order (depth first, inactive ones passed over) whatever the
// scene set; labels follow the natural order of the sprite names.
TEST_F(Multiplier_Zone_Test, Numbers_And_Labels_Zones_In_Hierarchy_Order) {
    row = &Make("FinishLine", vec3(0));
    Final_Multipler& a = Zone("A", 0);
    Final_Multipler& b = Zone("B", 1, {"Red"}, &a.Game_Object());
    Final_Multipler& off = Zone("Off", 2);
    off.Game_Object().Set_Active(false);
    Final_Multipler& c = Zone("C", 3);
    auto& line = row->Add_Component<FinishLine_Controller>();

    ASSERT_EQ(line.Final_Multiplers, (std::vector<Final_Multipler*>{&a, &b, &c}));
    EXPECT_EQ(a.Multipler_Coefficient, 1);
    EXPECT_EQ(b.Multipler_Coefficient, 2);
    EXPECT_EQ(c.Multipler_Coefficient, 3);
    EXPECT_EQ(off.Multipler_Coefficient, 99);
    ASSERT_EQ(line.spriteArray.size(), 4u);
    EXPECT_EQ(line.spriteArray[3].Path, Label_Path("x10"));
    // A's first image is its own label, not B's below it.
    EXPECT_EQ(Label(a).Sprite.Path, Label_Path("x1"));
    EXPECT_EQ(Label(b).Sprite.Path, Label_Path("x2"));
    EXPECT_EQ(Label(c).Sprite.Path, Label_Path("x9"));
    EXPECT_NE(Label(c).Sprite_Image(), nullptr);

    engine::Data_Check check;
    line.Check_Data(check);
    a.Check_Data(check);
    EXPECT_TRUE(check.Ok());
}

// Short of labels, the zones past the last sprite show none; the checker names it, and a zone
// without materials.
TEST_F(Multiplier_Zone_Test, Zones_Without_Label_Or_Materials_Are_Reported_And_Show_Nothing) {
    row = &Make("FinishLine", vec3(0));
    for (int k = 0; k < 3; ++k) Zone("Z" + std::to_string(k), static_cast<float>(k));
    Final_Multipler& a = Zone("A", 3);
    Final_Multipler& b = Zone("B", 4, {});
    Final_Multipler& c = Zone("C", 5, {"Red", "Bad", "Missing"});
    auto& line = row->Add_Component<FinishLine_Controller>();

    EXPECT_EQ(Label(a).Sprite.Path, Label_Path("x10"));
    EXPECT_TRUE(Label(a).Enabled());
    EXPECT_TRUE(Label(b).Sprite.Empty());
    EXPECT_FALSE(Label(b).Enabled());
    EXPECT_EQ(b.Multipler_Coefficient, 5);
    EXPECT_FALSE(Label(c).Enabled());

    engine::Data_Check check;
    line.Check_Data(check);
    a.Check_Data(check);
    b.Check_Data(check);
    c.Check_Data(check);
    ASSERT_EQ(check.Problems().size(), 4u);
    EXPECT_EQ(check.Problems()[0].Field, "spriteArray");
    EXPECT_NE(check.Problems()[0].Message.find("(4 < 6)"), std::string::npos);
    EXPECT_EQ(check.Problems()[1].Field, "Materials");
    EXPECT_NE(check.Problems()[1].Object_Path.find("B"), std::string::npos);
    EXPECT_EQ(check.Problems()[2].Field, "Materials[1]");
    EXPECT_NE(check.Problems()[2].Message.find("materials/Bad.json"), std::string::npos)
        << check.Problems()[2].Message;
    EXPECT_EQ(check.Problems()[3].Field, "Materials[2]");
    EXPECT_NE(check.Problems()[3].Message.find("materials/Missing.json"), std::string::npos);
}

// The last material is never drawn: two always give the first, one gives it too, none keeps
// the colour. Every entry punches the zone's scale, which comes back exactly.
TEST_F(Multiplier_Zone_Test, Entering_Draws_From_All_But_The_Last_Material_And_Punches) {
    row = &Make("FinishLine", vec3(0));
    Final_Multipler& two = Zone("Two", 0, {"Red", "Green"});
    Final_Multipler& one = Zone("One", 1, {"Blue"});
    Final_Multipler& none = Zone("None", 2, {});
    Final_Multipler& bad = Zone("Bad", 3, {"Bad", "Red"});
    for (int i = 0; i < 50; ++i) {
        two.Enter_MultiplerZone();
        EXPECT_EQ(Colour(two), Red);
    }
    one.Enter_MultiplerZone();
    EXPECT_EQ(Colour(one), Blue);
    EXPECT_TRUE(one.Game_Object().Get_Component<engine::Mesh_Renderer>()->Unlit) << "the whole material";
    none.Enter_MultiplerZone();
    EXPECT_EQ(Colour(none), Grey);
    bad.Enter_MultiplerZone();  // draws the damaged one: nothing to swap in
    EXPECT_EQ(Colour(bad), Grey);

    const vec3 rest = none.Transform().Local_Scale();
    Frames(3);
    EXPECT_NE(none.Transform().Local_Scale(), rest);
    Frames(20);
    EXPECT_EQ(none.Transform().Local_Scale(), rest);
}

TEST_F(Multiplier_Zone_Test, EntriesInQuickSuccessionSwingAboutTheRestScaleAndEndOnIt) {
    // A tumbling ragdoll crosses a zone's edge back and forth: each punch must not start from
    // the last one's mid-swing, or the pad ends far off its size.
    row = &Make("FinishLine", vec3(0));
    Final_Multipler& zone = Zone("Zone", 0, {"Red", "Green"});
    zone.Transform().Set_Local_Scale(vec3(2.0f, 1.0f, 3.0f));
    const vec3 rest = zone.Transform().Local_Scale();
    for (int i = 0; i < 12; ++i) {
        zone.Enter_MultiplerZone();
        Frames(1);
        const vec3 s = zone.Transform().Local_Scale();
        for (int a = 0; a < 3; ++a) {
            EXPECT_GT(s[a], 0.0f) << "entry " << i;
            EXPECT_LT(s[a], rest[a] + 1.25f * 1.01f) << "entry " << i;
        }
    }
    Frames(11);
    EXPECT_EQ(zone.Transform().Local_Scale(), rest);
}

// The enemy flies through zones on the real physics: a weightless body with a solid sphere.
struct Multiplier_Recording_Test : Multiplier_Zone_Test {
    Final_Multipler* zones[3] = {};
    engine::Rigid_Body* body = nullptr;
    Enemy* enemy = nullptr;
    OnTrigger_Overlap* overlap = nullptr;

    void SetUp() override {
        row = &Make("FinishLine", vec3(0));
        for (int k = 0; k < 3; ++k) zones[k] = &Zone("Zone" + std::to_string(k + 1), 10.0f + 3.0f * k);
        row->Add_Component<FinishLine_Controller>();
        engine::Object& flier = Make("Enemy", vec3(0));
        body = &flier.Add_Component<engine::Rigid_Body>();
        body->Is_Kinematic = true;
        // The volume on a child, as on a ragdoll's bone: the enemy is found above it.
        engine::Object& bone = Make("Bone", vec3(0), &flier);
        bone.Add_Component<engine::Sphere_Collider>().Radius = 0.5f;
        enemy = &body->Game_Object().Add_Component<Enemy>();
        overlap = &bone.Add_Component<OnTrigger_Overlap>();
        // In flight the ragdoll is on: its volumes are enabled (the enemy starts with them off).
        body->Use_Gravity = false;
        enemy->RagDollKontrol(true);
        Frames(2);
    }
    void Go(vec3 at) {
        body->Transform().Set_Position(at);
        Frames(2);
    }
    void Go_Into(int number) { Go(zones[number - 1]->Transform().Position()); }
};

TEST_F(Multiplier_Recording_Test, Entering_The_Same_Zone_Twice_Flashes_Twice_Records_Once) {
    Go_Into(1);
    EXPECT_EQ(Colour(*zones[0]), Red);
    EXPECT_EQ(overlap->multipler_count, std::vector<int>{1});
    EXPECT_EQ(enemy->Get_Triggered_Multipler_Number(), 1);

    Go(vec3(0));  // leaving changes nothing
    EXPECT_EQ(Colour(*zones[0]), Red);
    EXPECT_EQ(overlap->multipler_num, 1);

    zones[0]->Game_Object().Get_Component<engine::Mesh_Renderer>()->Base_Color = Grey;
    Go_Into(1);
    EXPECT_EQ(Colour(*zones[0]), Red);
    EXPECT_EQ(overlap->multipler_count, std::vector<int>{1});
    EXPECT_EQ(enemy->Get_Triggered_Multipler_Number(), 1);
}

// Bouncing back into an earlier zone for the first time makes it the recorded one.
TEST_F(Multiplier_Recording_Test, Keeps_The_Zone_Most_Recently_Entered_For_The_First_Time) {
    Go_Into(3);
    Go_Into(2);
    EXPECT_EQ(overlap->multipler_count, (std::vector<int>{3, 2}));
    EXPECT_EQ(enemy->Get_Triggered_Multipler_Number(), 2);
    Go_Into(3);
    EXPECT_EQ(overlap->multipler_num, 3);
    EXPECT_EQ(enemy->Get_Triggered_Multipler_Number(), 2);
}

TEST_F(Multiplier_Recording_Test, Records_Every_Zone_Of_Its_Scene_In_The_Room_It_Had_Before_The_Flight) {
    ASSERT_GE(overlap->multipler_count.capacity(), 3u);
    const int* room = overlap->multipler_count.data();
    Go_Into(1);
    Go_Into(2);
    Go_Into(3);
    EXPECT_EQ(overlap->multipler_count, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(overlap->multipler_count.data(), room) << "a zone recorded in flight moved the list";
}

TEST_F(Multiplier_Recording_Test, A_Volume_That_Is_No_Zone_Records_And_Animates_Nothing) {
    engine::Object& plain_object = Make("Plain", vec3(0, 0, -5));
    plain_object.Add_Component<physics_test::Trigger_Recorder>().Log = &Events;
    auto& plain = plain_object.Add_Component<engine::Sphere_Collider>();
    plain.Is_Trigger = true;
    const vec3 rest = plain.Transform().Local_Scale();
    Go(vec3(0, 0, -5));
    EXPECT_FALSE(Events.empty());  // the contact did happen
    EXPECT_TRUE(overlap->multipler_count.empty());
    EXPECT_EQ(overlap->multipler_num, 0);
    EXPECT_EQ(enemy->Get_Triggered_Multipler_Number(), 0);
    EXPECT_EQ(plain.Transform().Local_Scale(), rest);
}

}  // namespace
