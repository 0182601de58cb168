// The runner's outfit in the real main scene and first level, headless: what the shop has in use
// when the level starts is worn on every evolution stage, each change notice shows at once, and
// once the level unloads the shop no longer calls it.
#include "game/gameplay/character_outfit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/data_check.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/evolve_progress.h"
#include "game/gameplay/player_control.h"
#include "game/shop/shop_control.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

using State = Shop_Item::e_Item_State;
using engine::vec4;

constexpr int Stages = 3;
// The prefab's colours: each stage's own shirt, and the blue and gold skins' shirts.
const vec4 Stage_Shirt[Stages] = {{0.2f, 0.78f, 0.36f, 1}, {1.0f, 0.48f, 0.08f, 1}, {0.78f, 0.08f, 0.14f, 1}};
const vec4 Blue_Shirt{0.12f, 0.45f, 1.0f, 1};
const vec4 Gold_Shirt{1.0f, 0.76f, 0.12f, 1};
const vec4 Gold_Trim{1.0f, 0.96f, 0.75f, 1};
const vec4 Robe{0.45f, 0.2f, 0.88f, 1};

bool Near(vec4 a, vec4 b) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > 1e-3f) return false;
    return true;
}

class Character_Outfit_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        data_ = fs::temp_directory_path() / ("character_outfit_" + std::to_string(::getpid()));
        fs::remove_all(data_);
        engine::World_Options o = test::Test_Options(RUNNER_SOURCE_ASSETS_DIR);
        o.Data_Dir = data_;
        world_ = std::make_unique<test::Headless_World>(o);
        const engine::Scene_Result main = world_->Load_Scene_Now("Main");
        ASSERT_TRUE(main.Ok) << main.Error;
        shop_ = Quorv::Shop_Control;
        ASSERT_NE(shop_, nullptr);
    }
    void TearDown() override {
        if (world_) world_->Shutdown();
        world_.reset();
        Quorv::Clear();
        fs::remove_all(data_);
    }

    // The home screen presses play by itself; the first level loads and plays.
    void Play_Level() {
        for (int i = 0; i < 600 && !(Quorv::Game_Control->Playing && Quorv::Player_Control); ++i)
            test::Step_Frames(*world_, 1);
        ASSERT_TRUE(Quorv::Game_Control->Playing) << "the first level did not start";
        test::Step_Frames(*world_, 1);  // play may begin in the frame the level loaded, before its Start
        player_ = &Quorv::Player_Control->Game_Object();
    }
    Shop_Item& Item(const std::string& name) {
        for (Shop_Item* item : shop_->Shop_Items())
            if (item->Item_Name() == name) return *item;
        throw std::runtime_error("no shop item " + name);
    }
    // Bought or won earlier, put in use now by a click in the shop.
    void Put_On(const std::string& name) {
        Shop_Item& item = Item(name);
        item.State = State::Owned;
        item.Item_Button_Clicked();
        ASSERT_EQ(item.State, State::In_Use);
    }
    // Out of use without a toggle group doing it (as a stored state would be), then told.
    void Take_Off(const std::string& name) {
        Shop_Item& item = Item(name);
        item.State = State::Owned;
        shop_->Item_Sate_Changed(&item);
    }
    engine::Object& At(const std::string& path) {
        engine::Transform* t = player_->Transform().Find(path);
        if (!t) throw std::runtime_error("no object Player/" + path);
        return t->Owner();
    }
    vec4 Color(int stage, const std::string& mesh) {
        const std::string m = "M" + std::to_string(stage) + "_";
        return At("Character/Model_" + std::to_string(stage) + "/" + mesh.substr(0, mesh.find('/')) + "/" +
                  m + mesh.substr(mesh.find('/') + 1))
            .Get_Component<engine::Mesh_Renderer>()
            ->Base_Color;
    }
    vec4 Shirt(int stage) { return Color(stage, "Body/Torso"); }
    // Whether the hat named is up on every stage's head (on: all of them; off: none).
    bool Hat_On(const std::string& hat, bool on) {
        for (int s = 0; s < Stages; ++s)
            if (At("Character/Model_" + std::to_string(s) + "/Head/" + hat).Active_Self() != on) return false;
        return true;
    }
    bool Trail_On(const std::string& trail) { return At("Character/Outfit/" + trail).Active_Self(); }
    // Only this trail is shown (none: "").
    void Expect_Trail(const std::string& shown) {
        for (const char* t : {"Trail_Default", "Trail_Fire", "Trail_Rainbow", "Trail_Sparkle"})
            EXPECT_EQ(Trail_On(t), shown == t) << t;
    }

    // The home stage's runner, once the home screen has shown it.
    Character_Outfit* Home_Outfit() {
        engine::Object* o = world_->Find_Path(world_->Main_Scene(), "Home_Stage/Stage/Runner/Outfit");
        return o ? o->Get_Component<Character_Outfit>() : nullptr;
    }
    static std::string Look_Name(const Character_Outfit& o, int look) {
        return look >= 0 ? o.Looks[static_cast<size_t>(look)].Item_Name : "";
    }

    test::Quiet_Log quiet_;
    fs::path data_;
    std::unique_ptr<test::Headless_World> world_;
    Shop_Control* shop_ = nullptr;
    engine::Object* player_ = nullptr;
};

}  // namespace

// What a save brought back (states written without notices) is worn once the level starts.
TEST_F(Character_Outfit_Test, WearsWhatIsInUseWhenTheLevelStarts) {
    Item("Skin_Default").State = State::Owned;
    Item("Skin_Gold").State = State::In_Use;
    Item("Trail_Default").State = State::Owned;
    Item("Trail_Fire").State = State::In_Use;
    Item("Hat_Crown").State = State::In_Use;
    Play_Level();

    for (int s = 0; s < Stages; ++s) {
        EXPECT_TRUE(Near(Shirt(s), Gold_Shirt)) << "stage " << s;
        EXPECT_TRUE(Near(Color(s, "Leg_L/Shoe_L"), Gold_Trim)) << "stage " << s;
    }
    EXPECT_TRUE(Near(Color(1, "Arm_R/Arm_R_Mesh"), Gold_Shirt));  // the brawler's sleeves
    EXPECT_TRUE(Near(Color(2, "Body/Belt"), Gold_Trim));
    EXPECT_TRUE(Near(Color(0, "Head/Skull"), {1.0f, 0.78f, 0.6f, 1})) << "a skin leaves the face alone";
    EXPECT_TRUE(Hat_On("Crown", true));
    EXPECT_TRUE(Hat_On("Cap", false));
    EXPECT_TRUE(Hat_On("Wizard_Hat", false));
    Expect_Trail("Trail_Fire");
}

// Each notice shows at once: skins repaint every stage and the default brings each stage's own
// colours back; two hats in use wear the later one in shop order; the costume displaces the
// skin and the trail; the hat worn rides on the stage that is showing.
TEST_F(Character_Outfit_Test, FollowsEveryChangeNotice) {
    Play_Level();
    for (int s = 0; s < Stages; ++s) EXPECT_TRUE(Near(Shirt(s), Stage_Shirt[s])) << "stage " << s;
    EXPECT_TRUE(Hat_On("Cap", false));
    EXPECT_TRUE(Hat_On("Crown", false));
    Expect_Trail("Trail_Default");

    Put_On("Skin_Blue");
    EXPECT_EQ(Item("Skin_Default").State, State::Owned);
    for (int s = 0; s < Stages; ++s) EXPECT_TRUE(Near(Shirt(s), Blue_Shirt)) << "stage " << s;
    Put_On("Skin_Default");
    for (int s = 0; s < Stages; ++s) EXPECT_TRUE(Near(Shirt(s), Stage_Shirt[s])) << "stage " << s;

    Put_On("Hat_Cap");
    EXPECT_TRUE(Hat_On("Cap", true));
    Put_On("Hat_Crown");  // both in use: the crown comes later in the shop
    EXPECT_TRUE(Hat_On("Crown", true));
    EXPECT_TRUE(Hat_On("Cap", false));
    Take_Off("Hat_Crown");
    EXPECT_TRUE(Hat_On("Crown", false));
    EXPECT_TRUE(Hat_On("Cap", true));

    Put_On("Trail_Rainbow");
    Expect_Trail("Trail_Rainbow");
    Put_On("Trail_Fire");
    Expect_Trail("Trail_Fire");

    Put_On("Costume_Wizard");  // both groups: out go the default skin and the fire
    for (int s = 0; s < Stages; ++s) EXPECT_TRUE(Near(Shirt(s), Robe)) << "stage " << s;
    Expect_Trail("Trail_Sparkle");
    EXPECT_TRUE(Hat_On("Cap", true)) << "the cap comes after the costume in the shop";
    EXPECT_TRUE(Hat_On("Wizard_Hat", false));
    Take_Off("Hat_Cap");
    EXPECT_TRUE(Hat_On("Wizard_Hat", true));
    Put_On("Skin_Ninja");  // the costume leaves both groups: no trail at all
    EXPECT_TRUE(Hat_On("Wizard_Hat", false));
    Expect_Trail("");

    Put_On("Hat_Crown");
    Evolve_Progress& popup = *Quorv::Player_Control->Evolve_Progress;
    Quorv::Game_Control->Current_Level_RedBall = 1000;
    popup.Evolving_Progress();
    test::Step_Frames(*world_, 70);
    ASSERT_EQ(popup.evolve_Level, 1);
    EXPECT_TRUE(At("Character/Model_1/Head/Crown").Active_In_Hierarchy());
    EXPECT_FALSE(At("Character/Model_0/Head/Crown").Active_In_Hierarchy());
}

// A notice about an item the outfit has no look for changes nothing; neither does a look's own
// notice once the item is no longer in use (it was displaced, and the other notice follows).
TEST_F(Character_Outfit_Test, IgnoresItemsItHasNoLookFor) {
    Play_Level();
    Put_On("Hat_Cap");
    Character_Outfit* outfit = At("Character/Outfit").Get_Component<Character_Outfit>();
    ASSERT_NE(outfit, nullptr);
    const int hat = outfit->Worn_Hat(), skin = outfit->Worn_Skin(), trail = outfit->Worn_Trail();
    for (const char* name : {"Hat_Unknown", "", "hat_cap"}) {
        outfit->Item_Changed(name, State::In_Use);
        EXPECT_EQ(outfit->Worn_Hat(), hat) << name;
        EXPECT_EQ(outfit->Worn_Skin(), skin) << name;
        EXPECT_EQ(outfit->Worn_Trail(), trail) << name;
    }
    EXPECT_TRUE(Hat_On("Cap", true));
}

// The level unloads with the next one: its outfit leaves the shop's listeners, and a change
// made afterwards (in the shop between levels) reaches only the new level's outfit.
TEST_F(Character_Outfit_Test, LeavesTheShopWhenTheLevelUnloads) {
    test::Step_Frames(*world_, 12);  // the home screen shows, and its runner's outfit listens too
    Character_Outfit* home = Home_Outfit();
    ASSERT_NE(home, nullptr);
    const size_t before = shop_->Item_Change_Listener_Count();
    Play_Level();
    EXPECT_EQ(shop_->Item_Change_Listener_Count(), before + 1);
    const engine::Scene_Handle level = player_->Scene();
    // As the next start does: the links go before the old level does.
    Quorv::Level_Control = nullptr;
    Quorv::Player_Control = nullptr;
    world_->Unload_Scene(level);
    test::Step_Frames(*world_, 3);
    ASSERT_FALSE(world_->Scene_Is_Loaded(level));
    EXPECT_EQ(shop_->Item_Change_Listener_Count(), before);
    Put_On("Skin_Blue");  // no outfit left to call: nothing may touch the freed level
    Put_On("Hat_Cap");
    EXPECT_EQ(Item("Skin_Blue").State, State::In_Use);
    // The home runner's outfit still hears every change.
    EXPECT_EQ(Look_Name(*home, home->Worn_Skin()), "Skin_Blue");
    EXPECT_EQ(Look_Name(*home, home->Worn_Hat()), "Hat_Cap");
}

// The home runner wears what is in use and follows the changes, also while a level plays (its
// stage hidden); the level's outfit beside it is not disturbed.
TEST_F(Character_Outfit_Test, TheHomeRunnerWearsTheSameAsTheLevels) {
    Item("Skin_Default").State = State::Owned;
    Item("Skin_Gold").State = State::In_Use;  // as a save brings it back: no notice
    test::Step_Frames(*world_, 12);
    Character_Outfit* home = Home_Outfit();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(Look_Name(*home, home->Worn_Skin()), "Skin_Gold");
    Play_Level();
    Character_Outfit* level = At("Character/Outfit").Get_Component<Character_Outfit>();
    Put_On("Hat_Crown");
    Put_On("Trail_Fire");
    for (Character_Outfit* o : {home, level}) {
        EXPECT_EQ(Look_Name(*o, o->Worn_Skin()), "Skin_Gold");
        EXPECT_EQ(Look_Name(*o, o->Worn_Hat()), "Hat_Crown");
        EXPECT_EQ(Look_Name(*o, o->Worn_Trail()), "Trail_Fire");
    }
    EXPECT_FALSE(home->Game_Object().Active_In_Hierarchy()) << "the home stage hides while a level plays";
}

// A preview wears the item as putting it in use would (the in-use items of its toggle groups
// come off) and over the rest; ending it gives back the in-use set. No state changes, nothing
// is told to the shop's listeners.
TEST_F(Character_Outfit_Test, APreviewWearsTheItemOverTheInUseSet) {
    test::Step_Frames(*world_, 12);
    Character_Outfit* home = Home_Outfit();
    ASSERT_NE(home, nullptr);
    Put_On("Skin_Blue");
    Put_On("Hat_Crown");
    const std::string saved = shop_->Get_Save_Data();
    const struct {
        const char* item;
        const char* skin;
        const char* hat;
        const char* trail;
    } cases[] = {
        {"Skin_Ninja", "Skin_Ninja", "Hat_Crown", "Trail_Default"},
        {"Skin_Default", "", "Hat_Crown", "Trail_Default"},    // the default skin takes the blue off
        {"Hat_Cap", "Skin_Blue", "Hat_Cap", "Trail_Default"},  // over the crown, later in the shop
        {"Trail_Rainbow", "Skin_Blue", "Hat_Crown", "Trail_Rainbow"},
        {"Costume_Wizard", "Costume_Wizard", "Costume_Wizard", "Costume_Wizard"},
    };
    std::vector<State> before;
    for (const auto& c : cases) before.push_back(Item(c.item).State);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        home->Preview_Item(Item(c.item));
        EXPECT_EQ(Look_Name(*home, home->Worn_Skin()), c.skin);
        EXPECT_EQ(Look_Name(*home, home->Worn_Hat()), c.hat);
        EXPECT_EQ(Look_Name(*home, home->Worn_Trail()), c.trail);
    }
    EXPECT_EQ(shop_->Get_Save_Data(), saved);
    // Not even a locked item is had by being tried on.
    EXPECT_EQ(Item("Skin_Ninja").State, State::Level_Locked);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Item(cases[i].item).State, before[i]) << cases[i].item;
    // A notice while previewing keeps the preview on top.
    Put_On("Trail_Fire");
    EXPECT_EQ(Look_Name(*home, home->Worn_Skin()), "Costume_Wizard");
    home->End_Preview();
    EXPECT_EQ(Look_Name(*home, home->Worn_Skin()), "Skin_Blue");
    EXPECT_EQ(Look_Name(*home, home->Worn_Hat()), "Hat_Crown");
    EXPECT_EQ(Look_Name(*home, home->Worn_Trail()), "Trail_Fire");
}

// A look's object that the scene does not give is a load error naming the file, the object and
// the field.
TEST(Character_Outfit_Data, AMissingReferenceFailsTheLoad) {
    test::Quiet_Log quiet;
    engine::World world(test::Test_Options());
    const engine::Scene_Result r = world.Load_Scene_Now("Outfit_Missing_Hat");
    ASSERT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("Outfit_Missing_Hat.json"), std::string::npos) << r.Error;
    EXPECT_NE(r.Error.find("\"Runner\""), std::string::npos) << r.Error;
    EXPECT_NE(r.Error.find("Character_Outfit"), std::string::npos) << r.Error;
    EXPECT_NE(r.Error.find("Looks[0].Hat[1]"), std::string::npos) << r.Error;
    EXPECT_EQ(world.Object_Count(), 0u);
}

// Looks the outfit could not wear as written are data problems, named by entry.
TEST(Character_Outfit_Data, LooksThatCannotBeWornAreDataProblems) {
    struct Case {
        std::vector<Outfit_Look> looks;
        std::vector<std::string> problems;
    };
    const vec4 c{1.0f};
    const std::vector<Case> cases = {
        {{{"Skin_A", {c}, {}, {}}, {"Hat_B", {}, {}, {}}}, {}},
        {{{"Skin_A", {c, c}, {}, {}}}, {"field \"Looks[0].Colors\": more colours (2) than paint slots (1)"}},
        {{{"Hat_B", {}, {}, {}}, {"Hat_B", {c}, {}, {}}},
         {"field \"Looks[1].Item_Name\": \"Hat_B\" already has a look (Looks[0])"}},
        {{{"", {}, {}, {}}}, {"field \"Looks[0].Item_Name\": no item name"}},
    };
    for (const Case& k : cases) {
        test::Quiet_Log quiet;
        engine::World world(test::Test_Options());
        engine::Object& runner = world.Create_Object("Runner");
        auto& torso = world.Create_Object("Torso", &runner).Add_Component<engine::Mesh_Renderer>();
        auto& outfit = runner.Add_Component<Character_Outfit>();
        outfit.Paint_Slots = {{"Body", {&torso}}};
        outfit.Looks = k.looks;
        engine::Data_Check check;
        outfit.Check_Data(check);
        ASSERT_EQ(check.Problems().size(), k.problems.size());
        for (size_t i = 0; i < k.problems.size(); ++i) {
            const std::string text = check.Problems()[i].Text();
            EXPECT_NE(text.find("object \"Runner\": Character_Outfit: " + k.problems[i]), std::string::npos)
                << text;
        }
    }
}
