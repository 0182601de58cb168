/*
 * Checks how Game_Control carries coins, level index and shop states to and from a Preferences
 * store, and how its wallet and its input handling behave at their limits. The fixture builds a
 * shop with two items and a game control by hand and puts both into the static Quorv registry,
 * where the control finds the shop. A test plants stored keys with Store_Save, or writes a
 * prefs.json into a temporary folder, then loads, changes, saves and compares. A store on a folder
 * must be added before the first call of Store, which otherwise adds one in memory.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/preferences.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/input/input_control.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item.h"
#include "game/ui/ui_control.h"
#include "tests/engine/services/temp_dir.h"

namespace {
using State = Shop_Item::e_Item_State;

// What a save writes when Skin_A is Owned (4) and Skin_B is In_Use (5). Both differ from the
// states SetUp gives the items, so a test can tell whether the shop was loaded. One test compares
// the saved text with this whole string, so spacing and item order count.
constexpr const char* Stored_Shop =
    R"({"Shop_Items":[{"Item_Name":"Skin_A","Item_State":4},{"Item_Name":"Skin_B","Item_State":5}]})";

class Save_Data : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::Set_Console(false);
        Quorv::Clear();
        engine::Object& shop_object = world.Create_Object("Shop_Control");
        skin_a = &world.Create_Object("Skin_A", &shop_object).Add_Component<Shop_Item>();
        skin_a->State = State::In_Use;
        skin_b = &world.Create_Object("Skin_B", &shop_object).Add_Component<Shop_Item>();
        skin_b->State = State::Buyable;
        Quorv::Shop_Control = &shop_object.Add_Component<Shop_Control>();
        game = &world.Create_Object("Game_Control").Add_Component<Game_Control>();
        Quorv::Game_Control = game;
    }
    // Runs while the fixture's world is still alive, so the registry never points into a destroyed
    // one.
    void TearDown() override { Quorv::Clear(); }

    // A memory store unless the test added one on a folder first.
    engine::Preferences& Store() {
        // An existing store is reused, so the test and the game control work on the same keys.
        if (auto* p = world.Get_System<engine::Preferences>()) return *p;
        return world.Add_System<engine::Preferences>();
    }
    // Sets the keys directly and not through the game's own save, so a test can plant what the
    // game would not write, such as version 2 or a negative level index.
    void Store_Save(int version, int coins, int index, const std::string& shop) {
        Store().Set_Int("Save_Data_Version", version);
        Store().Set_Int("Coins", coins);
        Store().Set_Int("Current_Level_Index", index);
        Store().Set_String("Shop_Data", shop);
    }

    engine::World world;
    engine::Log_Capture log;
    Game_Control* game = nullptr;
    Shop_Item* skin_a = nullptr;
    Shop_Item* skin_b = nullptr;
};

TEST_F(Save_Data, FirstStartLoadsNothing) {
    Store();  // empty
    game->Load_Game_State();
    EXPECT_EQ(log.Count("Game data invalid!"), 1);
    // One line in total, so no warning or error came along with the expected message.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(game->Coins, 0);
    EXPECT_EQ(game->Current_Level_Index, 0);
    EXPECT_EQ(skin_a->State, State::In_Use);
    EXPECT_FALSE(Store().Has_Key("Save_Data_Version"));  // loading writes nothing
}

TEST_F(Save_Data, ValidSaveLoadsCoinsLevelAndShop) {
    Store_Save(1, 250, 7, Stored_Shop);
    game->Load_Game_State();
    EXPECT_EQ(log.Count("Game Data Loaded!"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(game->Coins, 250);
    EXPECT_EQ(game->Current_Level_Index, 7);
    EXPECT_EQ(skin_a->State, State::Owned);
    EXPECT_EQ(skin_b->State, State::In_Use);
}

TEST_F(Save_Data, OtherVersionIsIgnoredEntirely) {
    game->Coins = 12;  // the scene's value
    Store_Save(2, 250, 7, Stored_Shop);
    game->Load_Game_State();
    EXPECT_EQ(log.Count("Game data invalid!"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(game->Coins, 12);
    EXPECT_EQ(game->Current_Level_Index, 0);
    EXPECT_EQ(skin_a->State, State::In_Use);
    EXPECT_EQ(Store().Get_Int("Coins"), 250);  // the stored keys stay until the next save
}

TEST_F(Save_Data, LevelIndexFromTheSceneKeepsItsValueAndTheSceneShop) {
    // A level index other than 0 counts as chosen by the scene. The load then takes the coins (90)
    // but leaves both the stored index 9 and the stored shop alone.
    game->Current_Level_Index = 4;
    Store_Save(1, 90, 9, Stored_Shop);
    game->Load_Game_State();
    EXPECT_EQ(game->Coins, 90);
    EXPECT_EQ(game->Current_Level_Index, 4);
    EXPECT_EQ(skin_a->State, State::In_Use);
    EXPECT_EQ(skin_b->State, State::Buyable);
    EXPECT_EQ(log.Count("Game Data Loaded!"), 1);
}

TEST_F(Save_Data, MissingKeysOfAValidSaveReadAsZeroAndEmpty) {
    // Not 0, so the check below shows that a missing key overwrites the balance with 0 instead of
    // leaving it.
    game->Coins = 40;
    Store().Set_Int("Save_Data_Version", 1);
    game->Load_Game_State();
    EXPECT_EQ(game->Coins, 0);
    EXPECT_EQ(game->Current_Level_Index, 0);
    EXPECT_EQ(skin_a->State, State::In_Use);
}

TEST_F(Save_Data, NegativeStoredLevelIndexIsNotTaken) {
    Store_Save(1, 5, -3, Stored_Shop);
    game->Load_Game_State();
    EXPECT_EQ(game->Current_Level_Index, 0);
    EXPECT_EQ(game->Coins, 5);
    EXPECT_EQ(skin_b->State, State::In_Use);  // the rest of the save still loads
}

TEST_F(Save_Data, SaveWritesAllFourKeysAndLoadsBack) {
    Store();
    game->Coins = 321;
    game->Current_Level_Index = 6;
    skin_a->State = State::Owned;
    skin_b->State = State::In_Use;
    game->Save_Game_Data();
    EXPECT_EQ(log.Count("Game Data Saved!"), 1);
    EXPECT_EQ(Store().Get_Int("Coins"), 321);
    EXPECT_EQ(Store().Get_Int("Current_Level_Index"), 6);
    EXPECT_EQ(Store().Get_Int("Save_Data_Version"), 1);
    EXPECT_EQ(Store().Get_String("Shop_Data"), Stored_Shop);

    // Every value is moved away from the saved one first; otherwise a load that did nothing would
    // pass as well.
    game->Coins = 0;
    game->Current_Level_Index = 0;
    skin_a->State = skin_b->State = State::Locked;
    game->Load_Game_State();
    EXPECT_EQ(game->Coins, 321);
    EXPECT_EQ(game->Current_Level_Index, 6);
    EXPECT_EQ(skin_a->State, State::Owned);
    EXPECT_EQ(skin_b->State, State::In_Use);
}

TEST_F(Save_Data, SaveOverwritesAnInvalidStore) {
    Store_Save(2, 999, 99, "junk");
    game->Save_Game_Data();
    EXPECT_EQ(Store().Get_Int("Save_Data_Version"), 1);
    EXPECT_EQ(Store().Get_Int("Coins"), 0);
    EXPECT_EQ(Store().Get_Int("Current_Level_Index"), 0);
    // No load came before this save, so the junk was never found unreadable and gets no
    // protection, unlike in the next test.
    EXPECT_EQ(Store().Get_String("Shop_Data"), Quorv::Shop_Control->Get_Save_Data());
}

// A shop string the game cannot read is the only copy of the player's items: saving the
// scene's states over it would lose them for good.
TEST_F(Save_Data, AnUnreadableStoredShopStaysUntilAnItemChanges) {
    // Three ways to fail: text that is not JSON, a number beyond the largest double (about
    // 1.8e308), and 40,000 nested arrays, which could exhaust the stack of a parser that recurses
    // without a limit.
    const std::vector<std::string> unreadable = {
        "junk",
        R"({"Shop_Items":[{"Item_Name":"Skin_A","Item_State":1e400}]})",
        R"({"Shop_Items":[)" + std::string(40000, '[') + std::string(40000, ']') + "]}",
    };
    for (const std::string& stored : unreadable) {
        SCOPED_TRACE(stored.substr(0, 60));
        // All rounds share one fixture, and the round before left Skin_B as Owned.
        skin_a->State = State::In_Use;
        skin_b->State = State::Buyable;
        Store_Save(1, 70, 2, stored);
        // Back to 0, because with an index already set the load would pass over the shop and never
        // meet the unreadable text.
        game->Current_Level_Index = 0;
        log.Clear();
        game->Load_Game_State();
        EXPECT_EQ(game->Coins, 70);
        EXPECT_EQ(skin_a->State, State::In_Use);
        // A bad shop does not fail the load: coins are taken, the items keep their states, and the
        // problem is only logged.
        EXPECT_EQ(log.Count("Game Data Loaded!"), 1);
        EXPECT_TRUE(log.Contains("could not be read"));

        game->Coins = 71;
        game->Save_Game_Data();
        EXPECT_EQ(Store().Get_Int("Coins"), 71);
        // The save went through, as the new coin balance shows, but it left the shop key as it
        // was.
        EXPECT_EQ(Store().Get_String("Shop_Data"), stored);

        // A changed item state is what lets the save replace the old text: there is now something
        // new to keep.
        skin_b->State = State::Owned;
        game->Save_Game_Data();
        EXPECT_EQ(Store().Get_String("Shop_Data"), Quorv::Shop_Control->Get_Save_Data());
    }
}

TEST_F(Save_Data, AShopSavedAsAnObjectInsteadOfAStringStaysInTheFileAsItIs) {
    test_support::Temp_Dir dir;
    // Searched for as one piece in the saved file, so its spacing has to survive as well.
    const std::string shop_value = R"({"Shop_Items": [{"Item_Name": "Skin_A", "Item_State": 4}]})";
    // Written before the store is created, so the file is there whenever the store reads it.
    test_support::Write_Bytes(dir.Path() / "prefs.json",
                              R"({"Coins": 5, "Save_Data_Version": 1, "Shop_Data": )" + shop_value + "}");
    engine::Preferences& store = world.Add_System<engine::Preferences>(dir.Path());
    game->Load_Game_State();
    EXPECT_EQ(game->Coins, 5);
    EXPECT_EQ(skin_a->State, State::In_Use);
    game->Coins = 6;
    game->Save_Game_Data();
    ASSERT_TRUE(store.Save());
    const std::string text = test_support::Read_Bytes(dir.Path() / "prefs.json");
    // The new balance proves that the file was really rewritten, and not just left alone with its
    // old shop value.
    EXPECT_NE(text.find("\"Coins\": 6"), std::string::npos);
    EXPECT_NE(text.find("\"Shop_Data\": " + shop_value), std::string::npos) << text;
}

// A store written by another build is ignored, but it is the player's progress: the first
// save must not take it away without a copy.
TEST_F(Save_Data, AStoreOfAnotherFormatIsCopiedAsideByteForByteBeforeTheFirstSaveReplacesIt) {
    const struct {
        // Goes into the name of the copy and tells what was found as the version: a foreign
        // number, no key at all, or a value of the wrong type. The string "2" is not read as the
        // number 2.
        const char* tag;
        // Uneven spacing, line breaks and an unknown key would be lost if the copy were put
        // together from parsed values, so only a copy of the raw bytes can match.
        std::string bytes;
    } cases[] = {
        {"version-2",
         "{ \"Coins\": 2147483000,\"Current_Level_Index\": 40,\n\"Save_Data_Version\": 2, "
         "\"Shop_Data\": \"x\", \"New_Key\": [1.5] }"},
        {"version-none", "{\"Coins\": 77, \"Current_Level_Index\": 3}\n"},
        {"version-unreadable", "{\"Coins\": 77, \"Save_Data_Version\": \"2\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        test_support::Temp_Dir dir;
        test_support::Write_Bytes(dir.Path() / "prefs.json", c.bytes);
        // Each case needs a world of its own, since a store stays tied to its folder. After the
        // Clear below there is no shop in the registry either, so these saves run without one.
        engine::World w;
        Quorv::Clear();
        Game_Control& g = w.Create_Object("Game_Control").Add_Component<Game_Control>();
        engine::Preferences& store = w.Add_System<engine::Preferences>(dir.Path());
        g.Load_Game_State();
        EXPECT_EQ(g.Coins, 0);
        g.Earn_Coins(5);
        // Finishing a level saves by itself. This is the first save over the foreign store, so the
        // copy has to be made by now.
        g.Finish_Current_Level();
        ASSERT_TRUE(store.Save());
        // The tag is followed by a dash and a part that the test does not know, so the copy is
        // looked up by the start of its name.
        const auto kept =
            test_support::Files_Starting_With(dir.Path(), std::string("prefs.json.") + c.tag + "-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(test_support::Read_Bytes(kept[0]), c.bytes);
        EXPECT_TRUE(log.Contains(kept[0].filename().string()));
        // A second store on the same folder has to read the file, so this checks the disk and not
        // the memory of the first store. The 5 also shows that earning began at 0, not at the
        // foreign balance.
        EXPECT_EQ(engine::Preferences(dir.Path()).Get_Int("Coins"), 5);

        // Later saves are of this build's store: no more copies, the first stays.
        g.Finish_Current_Level();
        ASSERT_TRUE(store.Save());
        // The shorter prefix matches all the tags above, so a second copy under another tag would
        // be counted too.
        EXPECT_EQ(test_support::Files_Starting_With(dir.Path(), "prefs.json.version-").size(), 1u);

        // Another such store in the same second gets a name of its own.
        test_support::Write_Bytes(dir.Path() / "prefs.json", c.bytes);
        // A new world with a new store meets the foreign file as a restarted game would; the first
        // store has already dealt with its own.
        engine::World again;
        Game_Control& g2 = again.Create_Object("Game_Control").Add_Component<Game_Control>();
        engine::Preferences& store2 = again.Add_System<engine::Preferences>(dir.Path());
        g2.Load_Game_State();
        g2.Finish_Current_Level();
        ASSERT_TRUE(store2.Save());
        const auto both = test_support::Files_Starting_With(dir.Path(), "prefs.json.version-");
        ASSERT_EQ(both.size(), 2u);
        for (const auto& f : both) EXPECT_EQ(test_support::Read_Bytes(f), c.bytes);
    }
    Quorv::Clear();
}

// A kill right after the message must find the level on disk: the kill test found the store's
// write at the frame's end coming after it.
TEST_F(Save_Data, TheSaveIsOnDiskWhenItIsReported) {
    // Write is called while the message is being logged, so Seen holds what the file contained at
    // that very moment. Reading the file after Finish_Current_Level would also pass if the write
    // came late.
    struct On_Disk_At_Message : engine::Log_Sink {
        std::filesystem::path File;
        std::string Seen;
        void Write(engine::Log_Level, std::string_view text) override {
            if (text == "Game Data Saved!") Seen = test_support::Read_Bytes(File);
        }
    };
    test_support::Temp_Dir dir;
    world.Add_System<engine::Preferences>(dir.Path());
    On_Disk_At_Message sink;
    sink.File = dir.Path() / "prefs.json";
    engine::Log::Add_Sink(&sink);
    game->Current_Level_Index = 6;
    game->Finish_Current_Level();
    // Taken out before the ASSERT below, which can leave the function and would then leave the log
    // with a pointer to a dead local.
    engine::Log::Remove_Sink(&sink);
    const engine::Preferences::Parsed_Store on_disk = engine::Preferences::Parse_Store_Text(sink.Seen);
    // Has to hold before the next line, where at() throws if the key is missing.
    ASSERT_TRUE(on_disk.Ok) << "nothing on disk when the save was reported";
    // Level 6 was finished, so the store must already name the next one, 7.
    EXPECT_EQ(on_disk.Values.at("Current_Level_Index"), engine::Preferences::Value(7));
}

TEST_F(Save_Data, AFirstStartOrAValidStoreKeepsNoCopy) {
    // The empty string means that no file is written at all. "{}" has no version either, but it
    // holds nothing that could be lost, so unlike the "version-none" case above it is not copied.
    for (const std::string bytes : {"", "{}", "{\"Coins\": 4, \"Save_Data_Version\": 1}"}) {
        SCOPED_TRACE(bytes);
        test_support::Temp_Dir dir;
        if (!bytes.empty()) test_support::Write_Bytes(dir.Path() / "prefs.json", bytes);
        engine::World w;
        Quorv::Clear();
        Game_Control& g = w.Create_Object("Game_Control").Add_Component<Game_Control>();
        engine::Preferences& store = w.Add_System<engine::Preferences>(dir.Path());
        g.Load_Game_State();
        g.Finish_Current_Level();
        ASSERT_TRUE(store.Save());
        EXPECT_TRUE(test_support::Files_Starting_With(dir.Path(), "prefs.json.version-").empty());
    }
    Quorv::Clear();
}

TEST_F(Save_Data, WithoutAShopTheStoredShopStaysAsItIs) {
    Quorv::Shop_Control = nullptr;
    Store_Save(1, 1, 1, Stored_Shop);
    game->Save_Game_Data();
    EXPECT_EQ(Store().Get_String("Shop_Data"), Stored_Shop);
    // The save above wrote the live index 0 over the planted 1. A new value is needed to see that
    // the load takes it.
    Store().Set_Int("Current_Level_Index", 2);
    game->Load_Game_State();  // and loading without one still loads the rest
    EXPECT_EQ(game->Current_Level_Index, 2);
}

// --- wallet

struct Counters {
    // The tables below fill these by position and leave out trailing zeros: {10, 0, 0, 3} means 10
    // coins, no balls and 3 coins earned in the level. Changing the order would silently change
    // the meaning of the cases.
    int Coins = 0, RedBall = 0, BlueBall = 0, Current_Level_Coins = 0, Current_Level_RedBall = 0,
        Current_Level_BlueBall = 0;
    // Compares all six counters, so an operation that also touches one it should leave alone fails
    // its case.
    friend bool operator==(const Counters&, const Counters&) = default;
};
// GoogleTest uses this to print both sides of a failed comparison as named counters instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Counters& c) {
    return os << "{coins " << c.Coins << ", red " << c.RedBall << ", blue " << c.BlueBall << ", level coins "
              << c.Current_Level_Coins << ", level red " << c.Current_Level_RedBall << ", level blue "
              << c.Current_Level_BlueBall << "}";
}
Counters Read(const Game_Control& g) {
    // Filled by position, so the order must follow the declaration in Counters.
    return {g.Coins,
            g.RedBall,
            g.BlueBall,
            g.Current_Level_Coins,
            g.Current_Level_RedBall,
            g.Current_Level_BlueBall};
}
// Assigns the fields directly, past the wallet methods, so a case can start from any values, even
// negative ones.
void Write(Game_Control& g, const Counters& c) {
    g.Coins = c.Coins;
    g.RedBall = c.RedBall;
    g.BlueBall = c.BlueBall;
    g.Current_Level_Coins = c.Current_Level_Coins;
    g.Current_Level_RedBall = c.Current_Level_RedBall;
    g.Current_Level_BlueBall = c.Current_Level_BlueBall;
}

struct Wallet_Case {
    const char* Name;
    Counters Before;
    std::function<bool(Game_Control&)> Operation;  // returns what the operation returned (true when void)
    Counters After;
    bool Result;
    bool Refreshes;  // the display is redrawn
};

TEST_F(Save_Data, WalletOperations) {
    // An empty action is enough to select the overload of Spend_Coins that takes an offer. The
    // lambdas hold it by reference, so it has to outlive the table.
    const engine::Action no_callback;
    // In the void cases the comma operator makes the call first and then returns true. Worked
    // through: earning 5 red takes the total from 4 to 9 but the level count only from 2 to 3.
    // Losing 10 blue with 3 carried stops the level count at 0 and leaves the total at 8. Spending
    // lowers the balance and leaves the coins counted for the level.
    const Wallet_Case cases[] = {
        {"earn coins",
         {10, 0, 0, 3},
         [](Game_Control& g) { return g.Earn_Coins(5), true; },
         {15, 0, 0, 8},
         true,
         true},
        {"earn blue",
         {0, 0, 2, 0, 0, 1},
         [](Game_Control& g) { return g.Earn_BlueBall(3), true; },
         {0, 0, 5, 0, 0, 4},
         true,
         true},
        {"earn red counts one per pickup",
         {0, 4, 0, 0, 2},
         [](Game_Control& g) { return g.Earn_RedBall(5), true; },
         {0, 9, 0, 0, 3},
         true,
         true},
        {"lose more blue than carried",
         {0, 0, 8, 0, 0, 3},
         [](Game_Control& g) { return g.Lose_BlueBall(10), true; },
         {0, 0, 8, 0, 0, 0},
         true,
         true},
        {"lose some blue",
         {0, 0, 8, 0, 0, 5},
         [](Game_Control& g) { return g.Lose_BlueBall(2), true; },
         {0, 0, 8, 0, 0, 3},
         true,
         true},
        {"reset red after evolve",
         {0, 6, 0, 0, 4},
         [](Game_Control& g) { return g.Reset_Current_RedBall_After_Evolve(), true; },
         {0, 6, 0, 0, 0},
         true,
         false},
        {"spend all coins",
         {30, 0, 0, 30},
         [](Game_Control& g) { return g.Spend_Coins(30); },
         {0, 0, 0, 30},
         true,
         true},
        {"spend one too many",
         {29, 0, 0, 29},
         [](Game_Control& g) { return g.Spend_Coins(30); },
         {29, 0, 0, 29},
         false,
         false},
        {"spend with offer, enough",
         {30},
         [&](Game_Control& g) { return g.Spend_Coins(30, no_callback); },
         {0},
         true,
         true},
        {"spend with offer, too few",
         {29},
         [&](Game_Control& g) { return g.Spend_Coins(30, no_callback); },
         {29},
         false,
         false},
    };
    // The display shows the coin balance, so a redraw is seen on this text.
    engine::Object& ui_object = world.Create_Object("UI_Control");
    UI_Control& ui = ui_object.Add_Component<UI_Control>();
    ui.Coins_Indicator = &world.Create_Object("Coins", &ui_object).Add_Component<engine::UI_Text>();
    Quorv::UI_Control = &ui;
    for (const Wallet_Case& c : cases) {
        Write(*game, c.Before);
        // No balance ever reads like this, so a redraw shows even when the coins did not change:
        // earning blue turns the text into "0".
        ui.Coins_Indicator->Set_Text("stale");
        EXPECT_EQ(c.Operation(*game), c.Result) << c.Name;
        EXPECT_EQ(Read(*game), c.After) << c.Name;
        EXPECT_EQ(ui.Coins_Indicator->Text(), c.Refreshes ? std::to_string(c.After.Coins) : "stale")
            << c.Name;
    }
}

// Signed overflow here is undefined behaviour (the sanitizer build stops on it) and used to
// end in a negative balance that was saved.
TEST_F(Save_Data, CountersStopAtTheEndsOfTheIntRange) {
    const engine::Action no_callback;
    // The range is lopsided: minus Min is 2147483648, one more than Max. Turning the sign of an
    // amount in int arithmetic would therefore overflow before any limit could apply.
    constexpr int Max = INT_MAX, Min = INT_MIN;
    struct Edge_Case {
        const char* Name;
        Counters Before;
        std::function<bool(Game_Control&)> Operation;  // every one of them goes through
        Counters After;
    };
    // Each counter stops on its own: earning 5000 takes the balance from Max - 5 to Max, while the
    // level count goes from 1000 to 6000. Spending Min from 0 would give 2147483648 and stops at
    // Max, but from Min it gives exactly 0. Losing Min blue with 5 carried adds and stops at Max;
    // losing Max from -5 goes up to 0, the floor for losses.
    const Edge_Case cases[] = {
        {"a multiplied reward on a balance near the top",
         {Max - 5, 0, 0, 1000},
         [](Game_Control& g) { return g.Earn_Coins(5 * 1000), true; },
         {Max, 0, 0, 6000}},
        {"coins just up to the top",
         {Max - 5, 0, 0, Max - 5},
         [](Game_Control& g) { return g.Earn_Coins(5), true; },
         {Max, 0, 0, Max}},
        {"coins past the top",
         {Max, 0, 0, Max},
         [](Game_Control& g) { return g.Earn_Coins(Max), true; },
         {Max, 0, 0, Max}},
        {"negative coins past the bottom",
         {Min + 1, 0, 0, -1},
         [](Game_Control& g) { return g.Earn_Coins(Min), true; },
         {Min, 0, 0, Min}},
        {"blue past the top",
         {0, 0, Max - 1, 0, 0, Max},
         [](Game_Control& g) { return g.Earn_BlueBall(2), true; },
         {0, 0, Max, 0, 0, Max}},
        {"red past the top",
         {0, Max, 0, 0, Max},
         [](Game_Control& g) { return g.Earn_RedBall(Max), true; },
         {0, Max, 0, 0, Max}},
        {"losing a negative amount adds, up to the top",
         {0, 0, 0, 0, 0, 5},
         [](Game_Control& g) { return g.Lose_BlueBall(Min), true; },
         {0, 0, 0, 0, 0, Max}},
        {"losing from below zero stops at zero",
         {0, 0, 0, 0, 0, -5},
         [](Game_Control& g) { return g.Lose_BlueBall(Max), true; },
         {0, 0, 0, 0, 0, 0}},
        {"spending the whole top balance", {Max}, [](Game_Control& g) { return g.Spend_Coins(Max); }, {0}},
        {"spending a negative amount near the top",
         {Max - 1},
         [](Game_Control& g) { return g.Spend_Coins(-5); },
         {Max}},
        {"spending the most negative amount", {0}, [](Game_Control& g) { return g.Spend_Coins(Min); }, {Max}},
        {"spending a negative amount with the offer",
         {Max},
         [&](Game_Control& g) { return g.Spend_Coins(Min, no_callback); },
         {Max}},
        {"spending from the bottom", {Min}, [](Game_Control& g) { return g.Spend_Coins(Min); }, {0}},
    };
    for (const Edge_Case& c : cases) {
        Write(*game, c.Before);
        EXPECT_TRUE(c.Operation(*game)) << c.Name;
        EXPECT_EQ(Read(*game), c.After) << c.Name;
    }

    // What a save writes is the stopped balance, never a wrapped one.
    Store_Save(1, Max - 3, 0, "");
    // Starts from a loaded balance three below the top, so the 1000 coins have to be cut on the
    // way to the save.
    game->Load_Game_State();
    game->Earn_Coins(1000);
    game->Save_Game_Data();
    EXPECT_EQ(Store().Get_Int("Coins"), Max);
}

TEST_F(Save_Data, WalletChangesReachTheStoreOnlyAtASave) {
    Store_Save(1, 100, 0, "");
    game->Load_Game_State();
    game->Earn_Coins(25);
    EXPECT_TRUE(game->Spend_Coins(10));
    EXPECT_EQ(game->Coins, 115);
    // The balance is 100 + 25 - 10 = 115 in memory only; the store still has what was loaded.
    EXPECT_EQ(Store().Get_Int("Coins"), 100);
    game->Save_Game_Data();
    EXPECT_EQ(Store().Get_Int("Coins"), 115);
}

// --- input around play

TEST_F(Save_Data, PlayTurnsInputOnAndTheEndReleasesAHeldPressBeforeTheStopListeners) {
    engine::Object& input_object = world.Create_Object("Input_Control");
    Input_Control& input = input_object.Add_Component<Input_Control>();
    Quorv::Input_Control = &input;
    std::vector<std::string> order;
    // All the listeners write to one list, so the order between input events and level events can
    // be compared directly.
    auto* o = &order;
    input.Add_Pointer_Up_Listener(Input_Control::Listener::From([o](engine::vec2) { o->push_back("up"); }));
    game->Add_Level_Play_Listener(engine::Action::From([o] { o->push_back("play"); }));
    game->Add_Level_Stop_Listener(engine::Action::From([o] { o->push_back("stop"); }));
    game->Add_Level_Complete_Listener(engine::Action::From([o] { o->push_back("complete"); }));
    game->Add_Level_Fail_Listener(engine::Action::From([o] { o->push_back("fail"); }));

    // Switched off first, so the check after Play_Level shows that play itself switched it on.
    input.Disable_Input();
    game->Play_Level();
    EXPECT_TRUE(input.Input_Enabled);
    // Pressed and never released by the test: the "up" below can only come from the end of the
    // level.
    input.On_Pointer_Down({10, 10});
    game->Level_Completed();
    EXPECT_FALSE(input.Input_Enabled);
    EXPECT_FALSE(input.Pointer_Down);
    // The release comes before "stop", so the stop listeners already find the press ended.
    EXPECT_EQ(order, (std::vector<std::string>{"play", "up", "stop", "complete"}));

    order.clear();
    game->Play_Level();
    game->Level_Failed();  // nothing held: no up
    EXPECT_FALSE(input.Input_Enabled);
    EXPECT_EQ(order, (std::vector<std::string>{"play", "stop", "fail"}));

    Quorv::Input_Control = nullptr;  // without a dispatcher play still starts and ends
    game->Play_Level();
    game->Level_Failed();
    EXPECT_FALSE(game->Playing);
}

}  // namespace
