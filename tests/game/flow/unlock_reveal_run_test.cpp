// The loop between levels on the real main scene and levels, headless, with the bot's finger:
// each completed level goes through the completed screen, the reveal of what it unlocked (claimed
// when free, skipped otherwise) and on to the next level, with the progress saved on the way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/input/bot_player.h"
#include "game/shop/achievement_control.h"
#include "game/shop/achievement_show_screen.h"
#include "game/shop/shop_item.h"
#include "game/ui/delay_show_element.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/ui_control.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
using State = Shop_Item::e_Item_State;

bool Shown(const engine::Object* o) {
    return o && o->Active_In_Hierarchy();
}
bool Shown(const engine::Component* c) {
    return c && Shown(&c->Game_Object());
}

// What the store holds: the saved level index and each item's saved state.
struct Store {
    int Level_Index = -1;
    json Items;
};
Store Read_Store(const fs::path& data) {
    Store s;
    std::ifstream in(data / "prefs.json");
    if (!in) return s;
    const json prefs = json::parse(in);
    s.Level_Index = prefs.value("Current_Level_Index", -1);
    if (prefs.contains("Shop_Data"))
        s.Items = json::parse(prefs["Shop_Data"].get<std::string>())["Shop_Items"];
    return s;
}
int Saved_State(const Store& s, const std::string& item) {
    for (const json& e : s.Items)
        if (e["Item_Name"] == item) return e["Item_State"].get<int>();
    return -1;
}

enum class Group { None, Video, Free, Buy };

}  // namespace

TEST(Unlock_Reveal_Run, EachCompletedLevelGoesThroughItsRevealToTheNextLevelAndIsSaved) {
    Quorv::Clear();
    test::Quiet_Log quiet;
    const fs::path data = fs::temp_directory_path() / ("unlock_reveal_run_" + std::to_string(::getpid()));
    fs::remove_all(data);
    engine::World_Options o = test::Test_Options(RUNNER_SOURCE_ASSETS);
    o.Data_Dir = data;
    auto world = std::make_unique<test::Headless_World>(o);
    ASSERT_TRUE(world->Load_Scene_Now("Main").Ok);
    Bot_Player& bot = world->Create_Object("Bot_Player").Add_Component<Bot_Player>();
    Game_Control& gc = *Quorv::Game_Control;
    const UI_Control& ui = *Quorv::UI_Control;
    const Achievement_Show_Screen& reveal = *ui.Achievement_Show_Screen;

    // What each level reveals comes from the main scene's table, played up to the first level
    // whose reward is sold for coins, so a free, a video and a coin reveal are all gone through.
    struct Level {
        std::string scene;
        std::string item;  // revealed after it; empty: none
        Group group;
        State after;  // the item's state once the bot has gone on
    };
    const std::vector<Unlock_Info>& table = Quorv::Achievement_Control->Achievements;
    int last = -1;
    for (const Unlock_Info& row : table)
        if (!row.Shop_Item->Watch_Ads && row.Shop_Item->Price > 0 && (last < 0 || row.Unlock_Level < last))
            last = row.Unlock_Level;
    ASSERT_GE(last, 0) << "the table has a coin item";
    std::vector<Level> levels;
    for (int i = 0; i <= last; ++i) {
        Level l{"Level_" + std::to_string(i + 1), "", Group::None, State::Locked};
        for (const Unlock_Info& row : table) {
            if (row.Unlock_Level != i) continue;
            const Shop_Item& it = *row.Shop_Item;
            l.item = it.Item_Name();
            l.group = it.Watch_Ads ? Group::Video : it.Price > 0 ? Group::Buy : Group::Free;
            l.after = it.Watch_Ads ? State::RV_Locked : it.Price > 0 ? State::Buyable : State::In_Use;
            break;  // the first row due is the one presented
        }
        levels.push_back(l);
    }
    ASSERT_TRUE(std::ranges::any_of(levels, [](const Level& l) { return l.group == Group::Free; }));
    ASSERT_TRUE(std::ranges::any_of(levels, [](const Level& l) { return l.group == Group::Video; }));
    const auto step = [&] { world->Step(1.0f / 60.0f); };
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        const Level& l = levels[static_cast<std::size_t>(i)];
        SCOPED_TRACE(l.scene);
        for (int f = 0; f < 20000 && !Shown(ui.Level_Completed_Screen); ++f) step();
        ASSERT_TRUE(Shown(ui.Level_Completed_Screen)) << "the bot did not win the level";
        EXPECT_EQ(gc.Current_Scene_Name, l.scene);
        EXPECT_EQ(gc.Current_Level_Index, i) << "the index still names the level just completed";
        EXPECT_EQ(bot.Levels_Ended(), i) << "the row waits for the unlock step";

        // Next, then the reveal of the item due (or straight on to the next level).
        const double next_at = world->Time().Unscaled_Time;
        for (int f = 0; f < 600 && Shown(ui.Level_Completed_Screen); ++f) step();
        ASSERT_FALSE(Shown(ui.Level_Completed_Screen));
        EXPECT_GE(world->Time().Unscaled_Time - next_at, 0.5) << "the bot looks at the result first";
        Group group = Group::None;
        std::string item;
        double shown_for = 0.0;
        bool skip_before_press = false;
        if (Shown(&reveal)) {
            item = reveal.Unlocked_Item->Item_Name();
            EXPECT_EQ(world->Time().Time_Scale, 1.0f) << "the finale's slow motion is over";
            group = Shown(reveal.RV_Claim_Buttons)     ? Group::Video
                    : Shown(reveal.Free_Claim_Buttons) ? Group::Free
                    : Shown(reveal.Buy_Now_Buttons)    ? Group::Buy
                                                       : Group::None;
            const Delay_Show_Element* skip = group == Group::Video ? reveal.RV_Skip_Button
                                             : group == Group::Buy ? reveal.Buy_Skip_Button
                                                                   : nullptr;
            const double from = world->Time().Unscaled_Time;
            for (int f = 0; f < 600 && Shown(&reveal); ++f) {
                if (skip && Shown(skip->Element)) skip_before_press = true;
                step();
            }
            ASSERT_FALSE(Shown(&reveal)) << "the bot never left the reveal";
            shown_for = world->Time().Unscaled_Time - from;
        }
        EXPECT_EQ(item, l.item);
        EXPECT_EQ(group, l.group);
        if (l.group == Group::Video || l.group == Group::Buy) {
            EXPECT_TRUE(skip_before_press);
            EXPECT_GE(shown_for, 1.5) << "skipped only once the skip had come";
        }

        // The next level plays; the store holds the advanced index and the item's state.
        const std::string next = "Level_" + std::to_string(i + 2);
        for (int f = 0; f < 600 && !(gc.Playing && gc.Current_Scene_Name == next); ++f) step();
        ASSERT_TRUE(gc.Playing);
        EXPECT_EQ(gc.Current_Scene_Name, next);
        EXPECT_EQ(gc.Current_Level_Index, i + 1);
        const Store store = Read_Store(data);
        EXPECT_EQ(store.Level_Index, i + 1);
        if (!l.item.empty()) {
            EXPECT_EQ(Saved_State(store, l.item), static_cast<int>(l.after));
        }
        ASSERT_EQ(bot.Levels_Ended(), i + 1);
        EXPECT_EQ(bot.Rows()[i].Unlocked_Item, l.item);
        EXPECT_EQ(bot.Rows()[i].Result, "completed");
    }
    // The finger never asked for a video nor bought: the video item waits, the coin item is for sale.
    int rewarded_requests = 0;
    for (const engine::Analytics_Event& e : engine::Analytics::Of(*world).Recorded())
        rewarded_requests += e.Kind == engine::Analytics_Event_Kind::Ad &&
                             e.Type == engine::Ad_Type::Rewarded_Video && e.Action == engine::Ad_Action::Show;
    EXPECT_EQ(rewarded_requests, 0);

    world->Shutdown();
    world.reset();
    Quorv::Clear();
    fs::remove_all(data);
}
