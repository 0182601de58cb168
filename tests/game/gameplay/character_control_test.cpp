/*
 * Feeds collectables and trap hits straight into the character of a small played level and checks
 * what comes out: ball and coin counts, the evolve bar, the shown model, sounds, effects and HUD
 * texts. A pickup is made by building an item and handing it to the character, so no collision is
 * involved. Time moves only through run.Step, at 1/16 s a step, which lets the tests look just
 * before and just after a delay ends. Separate data checks set bad values on components and read
 * the problems they report, without playing the level.
 */
#include "game/gameplay/character_control.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/anim/animator.h"
#include "engine/core/data_check.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/gate_trap.h"
#include "game/gameplay/hammer_trap.h"
#include "game/ui/floating_text.h"
#include "game/ui/game_screen.h"
#include "game/ui/hit_flash.h"
#include "tests/game/gameplay/run_test_world.h"

namespace {

using engine::vec3;

// A played level (stages "Baby" 3, "Kid" 5, "Adult" 4; three models) whose character is fed
// items directly, as the item collector does.
struct Character_Test : ::testing::Test {
    void SetUp() override {
        run.Straight_Track(100.0f);
        run.Play();
    }

    // Builds an item of the given kind under a fresh numbered name, at (1, 2, 3). With an effect,
    // the particle object is a child one unit above it, so it sits at (1, 3, 3) in the world.
    template <class Kind>
    Kind& Item(int amount, bool with_effect = false) {
        Kind& item = run.Add<Kind>("Item_" + std::to_string(++items));
        item.CarryingBall_Amount = amount;
        item.Transform().Set_Position(vec3(1, 2, 3));
        if (with_effect) {
            engine::Particle_Effect& fx = run.Add<engine::Particle_Effect>("Collect_FX", &item.Game_Object());
            // Off at start, so playing seen later in a test comes from the pickup itself.
            fx.Play_On_Start = false;
            fx.Transform().Set_Local_Position(vec3(0, 1, 0));
            item.Collect_Particle = &fx;
        }
        return item;
    }
    // The character gets the amount and the item first, and only then is the item told it was
    // collected, so the character still finds the effect attached to the item.
    void Take(Collectable& item) {
        run.character->OnTrigger_Collectable(item.CarryingBall_Amount, item);
        item.Collected();
    }
    // Makes n separate pickups of one ball, not one pickup of n, so the bar and the evolve check
    // run after each ball.
    void Red_Balls(int n) {
        for (int i = 0; i < n; ++i) Take(Item<RedBall>(1));
    }
    // Gives the index of the one active model, -1 when none is active and -2 when several are.
    // Comparing the result with an index therefore also proves that the other models are hidden.
    int Active_Model() const {
        int found = -1;
        for (size_t i = 0; i < run.models.size(); ++i)
            if (run.models[i]->Active_Self()) found = found == -1 ? static_cast<int>(i) : -2;
        return found;
    }

    test::Run_World run;
    int items = 0;
};

TEST_F(Character_Test, The_Pop_Up_Starts_Empty_On_Stage_Zero_Facing_The_Camera) {
    EXPECT_EQ(run.popup_canvas->Render_Mode, engine::Canvas_Render_Mode::World_Space);
    EXPECT_EQ(run.popup_canvas->World_Camera, run.main_camera);
    EXPECT_EQ(run.bar_text->Text(), "Baby");
    EXPECT_EQ(run.bar_fill->Fill_Amount(), 0.0f);
    // The camera is moved after the level began, so the pop-up has to turn during the step to
    // pass.
    run.main_camera->Transform().Set_Position(vec3(0, 5, -20));
    run.Step();
    const vec3 to_camera = glm::normalize(vec3(0, 5, -20) - run.evolve->Transform().Position());
    // Both vectors have length 1, so the dot product is the cosine of the angle between them;
    // above 0.999 means less than about 2.6 degrees off.
    EXPECT_GT(glm::dot(run.evolve->Transform().Forward(), to_camera), 0.999f);
}

// Stages of 3 and 5: the third red ball evolves and empties the bar, the next shows 1/5; the
// new model takes over one second later with the carried ball back.
TEST_F(Character_Test, Red_Balls_Fill_The_Stage_And_Evolve_To_The_Next_Model_A_Second_Later) {
    Red_Balls(2);
    EXPECT_NEAR(run.bar_fill->Fill_Amount(), 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ(run.Played("Collect_Red"), 2);
    Red_Balls(1);
    EXPECT_EQ(run.evolve->evolve_Level, 1);
    // The count starts again from 0 with each new stage, which is why the next ball reads 1/5 and
    // not 4/5.
    EXPECT_EQ(run.game->Current_Level_RedBall, 0);
    EXPECT_EQ(run.bar_fill->Fill_Amount(), 0.0f);
    EXPECT_EQ(run.bar_text->Text(), "Kid");
    EXPECT_EQ(run.Played("Evolve"), 1);
    EXPECT_FALSE(run.ball->Active_Self());
    EXPECT_EQ(Active_Model(), 0) << "the old model plays its evolve first";

    Red_Balls(1);
    EXPECT_NEAR(run.bar_fill->Fill_Amount(), 0.2f, 1e-6f);
    // Fifteen steps end just short of the one-second delay and two more reach 1.0625 s, so the
    // swap is pinned between them.
    run.Step(15);  // 0.9375 s
    EXPECT_EQ(Active_Model(), 0);
    run.Step(2);
    EXPECT_EQ(Active_Model(), 1);
    EXPECT_TRUE(run.ball->Active_Self());
}

TEST_F(Character_Test, The_Last_Stage_Fills_And_Stays_While_The_Count_Keeps_Rising) {
    run.evolve->Evolve_Properties = {{"Baby", 1}, {"Adult", 2}};
    Red_Balls(1);
    ASSERT_EQ(run.evolve->evolve_Level, 1);
    // Five balls on a last stage that needs 2: the bar is held at 1 instead of reaching 2.5, and
    // the count is not reset because there is no stage to evolve to.
    Red_Balls(5);
    EXPECT_EQ(run.evolve->evolve_Level, 1);
    EXPECT_EQ(run.bar_fill->Fill_Amount(), 1.0f);
    EXPECT_EQ(run.game->Current_Level_RedBall, 5);
    EXPECT_EQ(run.Played("Evolve"), 1);
}

TEST_F(Character_Test, Two_Evolutions_Within_A_Second_Both_Show_The_Latest_Model) {
    run.evolve->Evolve_Properties = {{"Baby", 1}, {"Kid", 1}, {"Adult", 1}};
    Red_Balls(1);
    run.Step(5);
    Red_Balls(1);
    ASSERT_EQ(run.evolve->evolve_Level, 2);
    // Now 17 steps (1.0625 s) have passed since the first evolution but only 12 (0.75 s) since the
    // second. Model 2 is already up, so the continuation shows the stage current when it runs, not
    // the one it was started for.
    run.Step(12);  // the first continuation has run
    EXPECT_EQ(Active_Model(), 2);
    // The second continuation is due by now, 1.125 s after its evolution, and must leave the same
    // model showing.
    run.Step(6);
    EXPECT_EQ(Active_Model(), 2);
}

// The old model plays "Evolve"; the model shown a second later brings its own animator.
TEST_F(Character_Test, The_Evolve_Animation_Plays_On_The_Old_Model_And_The_New_One_Takes_Over) {
    std::vector<engine::Animator*> animators;
    for (engine::Object* model : run.models) {
        auto& animator = model->Add_Component<engine::Animator>();
        animator.Controller = "animations/Runner.json";
        animators.push_back(&animator);
    }
    // SetUp already started the level, before the models had these animators, so the lookup is
    // made by hand here.
    run.character->Set_Current_Model_Animator();
    ASSERT_EQ(run.character->Current_Model_Animator, animators[0]);
    run.Step();
    run.evolve->Evolve_Properties = {{"Baby", 1}, {"Kid", 1}};
    Red_Balls(1);
    EXPECT_EQ(animators[0]->Current_State(), "Evolve");
    run.Step(17);
    EXPECT_EQ(run.character->Current_Model_Animator, animators[1]);
    // Death must land on the new model's animator; a pointer left on the old one would play it on
    // a hidden model.
    run.character->Play_Death_Animation();
    EXPECT_EQ(animators[1]->Current_State(), "Death");
}

// A blue ball is worth its amount times the stage counted from 1; the carried ball grows
// the same per pickup, even when pickups come faster than its punch.
TEST_F(Character_Test, Blue_Balls_Weigh_By_The_Stage_And_Grow_The_Carried_Ball) {
    const vec3 start = run.ball->Transform().Local_Scale();
    Take(Item<BlueBall>(5));
    EXPECT_EQ(run.game->Current_Level_BlueBall, 5);
    // Set directly, without red balls. Stage index 2 weighs 3, so the next 5 add 15 to the 5
    // already there.
    run.evolve->evolve_Level = 2;
    Take(Item<BlueBall>(5));
    EXPECT_EQ(run.game->Current_Level_BlueBall, 20);
    run.Step(2);
    Take(Item<BlueBall>(5));  // while the last punch runs
    EXPECT_EQ(run.Played("Collect_Blue"), 3);
    run.Step(10);
    const vec3 grown = run.ball->Transform().Local_Scale();
    // Three pickups at 0.025 each, though the second and third counted for 15 balls and the first
    // for 5. A punch that took the size in the middle of the last punch as its base would end on
    // another value.
    EXPECT_NEAR(grown.x, start.x + 0.075f, 1e-5f);
    EXPECT_NEAR(grown.y, start.y + 0.075f, 1e-5f);
    EXPECT_NEAR(grown.z, start.z + 0.075f, 1e-5f);
}

TEST_F(Character_Test, A_Coin_Goes_To_The_Wallet_Without_An_Effect) {
    // The wallet's starting value is not assumed; only the gain of 10 is checked.
    const int coins = run.game->Coins;
    Coin& coin = Item<Coin>(10, true);
    engine::Particle_Effect* fx = coin.Collect_Particle;
    Take(coin);
    EXPECT_EQ(run.game->Coins, coins + 10);
    EXPECT_EQ(run.Played("Gain_Coin"), 1);
    EXPECT_FALSE(fx->Emitting());
    EXPECT_EQ(fx->Transform().Parent(), &coin.Transform());
}

TEST_F(Character_Test, The_Collect_Effect_Outlives_Its_Item_Under_The_Level_Elements) {
    RedBall& item = Item<RedBall>(1, true);
    // Kept before the take, since the item is not to be read once it has been collected.
    engine::Particle_Effect* fx = item.Collect_Particle;
    Take(item);
    run.Step();
    EXPECT_EQ(fx->Transform().Parent(), &run.elements->Transform());
    // Changing the parent must keep the world position: (1, 2, 3) plus the offset (0, 1, 0).
    EXPECT_NEAR(glm::length(fx->Transform().Position() - vec3(1, 3, 3)), 0.0f, 1e-5f);
    EXPECT_TRUE(fx->Is_Playing());
}

TEST_F(Character_Test, A_Trap_Takes_Blue_Balls_Down_To_Zero_And_The_Run_Goes_On) {
    run.game->Earn_BlueBall(4);
    // A cost of 7 against 4 carried stops at 0, and the hit is still counted.
    run.character->OnTrigger_Obstacle(7);
    EXPECT_EQ(run.game->Current_Level_BlueBall, 0);
    EXPECT_EQ(run.character->Obstacle_Hit_Count, 1);
    EXPECT_EQ(run.level->Current_Section, e_Level_Section::Run_Section);
}

// Amounts near the int limit pass the loader; the counts stop at the limit instead of wrapping
// (which the sanitizer build reports), and a negative amount neither takes nor gives.
TEST_F(Character_Test, Amounts_Near_The_Int_Limit_Saturate_And_Negative_Ones_Change_Nothing) {
    run.evolve->evolve_Level = 2;
    // At weight 3 this is 1073741823 * 3 = 3221225469, above INT_MAX, so the multiplication itself
    // has to saturate and not only the sum.
    Take(Item<BlueBall>(INT_MAX / 2));
    EXPECT_EQ(run.game->Current_Level_BlueBall, INT_MAX);
    Take(Item<BlueBall>(INT_MAX));
    EXPECT_EQ(run.game->Current_Level_BlueBall, INT_MAX);
    EXPECT_EQ(run.game->BlueBall, INT_MAX);
    // INT_MIN has no positive counterpart in an int, so the cost cannot simply be negated.
    run.character->OnTrigger_Obstacle(INT_MIN);
    EXPECT_EQ(run.game->Current_Level_BlueBall, INT_MAX) << "a negative cost gives nothing";
    run.character->OnTrigger_Obstacle(INT_MAX);
    EXPECT_EQ(run.game->Current_Level_BlueBall, 0);
    Take(Item<BlueBall>(-1000000));
    EXPECT_EQ(run.game->Current_Level_BlueBall, 0) << "a negative gain takes nothing";

    Take(Item<Coin>(INT_MAX));
    Take(Item<Coin>(INT_MAX));
    EXPECT_EQ(run.game->Coins, INT_MAX);
    EXPECT_EQ(run.game->Current_Level_Coins, INT_MAX);
    const int coins = run.game->Coins;
    Take(Item<Coin>(INT_MIN));
    EXPECT_EQ(run.game->Coins, coins);

    // Stage index 2 is the last of the three, so these counts fill the bar and start no further
    // evolution.
    Take(Item<RedBall>(INT_MAX));
    Take(Item<RedBall>(INT_MAX));
    EXPECT_EQ(run.game->RedBall, INT_MAX);
}

TEST(Collectable_Data, Negative_Gains_And_Trap_Costs_Are_Named_By_Field) {
    test::Run_World run;
    struct Case {
        engine::Component* where;
        int amount;
        const char* field;  // the problem, or none
    };
    auto& blue = run.Add<BlueBall>("Blue");
    auto& red = run.Add<RedBall>("Red");
    auto& coin = run.Add<Coin>("Coin");
    auto& hammer = run.Add<HammerTrap>("Hammer");
    auto& gate = run.Add<Gate_Trap>("Gate");
    // Zero is the lowest amount accepted. Components are shared between cases, and each case
    // overwrites the amount left by the one before.
    const Case cases[] = {
        {&blue, 0, nullptr},
        {&blue, INT_MAX, nullptr},
        {&blue, -1, "CarryingBall_Amount"},
        {&red, -5, "CarryingBall_Amount"},
        {&coin, INT_MIN, "CarryingBall_Amount"},
        {&hammer, 0, nullptr},
        {&hammer, -1000000, "LosingBall_Amount"},
        {&gate, -1, "LosingBall_Amount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.where->Game_Object().Name() << " " << c.amount);
        // Each component is either a collectable or a trap, so just one of the two casts succeeds
        // and sets the amount.
        if (auto* item = dynamic_cast<Collectable*>(c.where)) item->CarryingBall_Amount = c.amount;
        if (auto* trap = dynamic_cast<Trap*>(c.where)) trap->LosingBall_Amount = c.amount;
        engine::Data_Check check;
        c.where->Check_Data(check);
        bool named = false;
        // Only problems about the two amount fields count here, so a complaint about some other
        // field does not disturb the case.
        for (const engine::Data_Problem& p : check.Problems())
            named = named || p.Field == "LosingBall_Amount" || p.Field == "CarryingBall_Amount";
        if (!c.field) {
            EXPECT_FALSE(named);
            continue;
        }
        ASSERT_TRUE(named);
        bool exact = false;
        for (const engine::Data_Problem& p : check.Problems()) exact = exact || p.Field == c.field;
        EXPECT_TRUE(exact);
    }
}

// The HUD answers what a pickup or a hit did to the carried count: "+N" as weighed by the stage,
// and a flash with "-N" of the balls really lost (none when none were carried).
TEST_F(Character_Test, The_HUD_Shows_The_Blue_Balls_A_Pickup_Added_And_A_Trap_Really_Took) {
    Floating_Text& floating = run.Add<Floating_Text>("Floating_Text", &run.hud->Game_Object());
    for (int i = 0; i < 3; ++i)
        floating.Texts.push_back(&run.Add<engine::UI_Text>("Text", &floating.Game_Object()));
    // Awake is called by hand once the texts are in the list, so that it runs with all three
    // present.
    floating.Awake();
    Hit_Flash& flash = run.Add<Hit_Flash>("Hit_Flash", &run.hud->Game_Object());
    flash.Flash_Image = &run.Add<engine::UI_Image>("Image", &flash.Game_Object());
    flash.Awake();
    run.hud->Floating_Text = &floating;
    run.hud->Hit_Flash = &flash;
    // Lists the visible texts in the order of Texts, which need not be the order they appeared in.
    const auto shown = [&] {
        std::vector<std::string> out;
        for (const engine::UI_Text* t : floating.Texts)
            if (t->Fade_Alpha() > 0.0f) out.push_back(t->Text());
        return out;
    };

    // Stage index 1 weighs 2, so the pickups add 4 and 2. With no step between them they share one
    // text, "+6".
    run.evolve->evolve_Level = 1;
    Take(Item<BlueBall>(2));
    Take(Item<BlueBall>(1));
    EXPECT_EQ(shown(), std::vector<std::string>{"+6"});
    EXPECT_FALSE(flash.Showing());

    // The trap asks for 7 but the text shows the 6 really lost, in a text of its own beside the
    // gain.
    run.character->OnTrigger_Obstacle(7);  // 6 carried
    EXPECT_EQ(shown(), (std::vector<std::string>{"+6", "-6"}));
    EXPECT_TRUE(flash.Showing());
    run.Step(5);
    EXPECT_FALSE(flash.Showing());
    // Fourteen steps since the texts appeared make 0.875 s.
    run.Step(9);  // each text lives 0.8 s
    EXPECT_TRUE(shown().empty());

    run.character->OnTrigger_Obstacle(7);  // nothing left to lose
    EXPECT_TRUE(flash.Showing());
    EXPECT_TRUE(shown().empty());
}

// Level data the run cannot use gives a log line, not a division by zero or a bad index.
TEST_F(Character_Test, Broken_Stage_Data_Logs_Instead_Of_Dividing_Or_Indexing) {
    engine::Log_Capture log;
    // A stage total of 0 would be the divisor of the bar's fill.
    run.evolve->Evolve_Properties = {{"Baby", 0}};
    Red_Balls(1);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Evolve_Properties[0].Total_RedBall_Count is 0"));

    log.Clear();
    run.evolve->Evolve_Properties.clear();
    // Called directly, as an empty list leaves not even stage 0 to read.
    run.evolve->Evolving_Progress();
    EXPECT_EQ(log.Lines().size(), 1u);

    log.Clear();
    run.evolve->Evolve_Properties = {{"Baby", 1}, {"Kid", 1}};
    run.evolve->Evolve_Character.clear();  // no models to show
    // Clears what the earlier ball left in the count, so the next one is exactly 1 of 1 and
    // evolves.
    run.game->Reset_Current_RedBall_After_Evolve();
    Red_Balls(1);
    // The missing model is noticed only when the delayed swap runs, so the steps must pass one
    // second; these make 1.25 s. The old model then stays up.
    run.Step(20);
    EXPECT_TRUE(log.Contains("stage 1 has no model (0 models)"));
    EXPECT_EQ(Active_Model(), 0);
}

TEST(Evolve_Progress_Data, Checks_The_Stage_List_Against_The_Models) {
    struct Case {
        std::vector<Evolve_Properties> stages;
        std::vector<std::string> problems;
    };
    // The test world has three models. Fewer stages than models is accepted, more is not, and
    // every bad total gets its own problem, in list order.
    const std::vector<Case> cases = {
        {{{"A", 3}, {"B", 5}}, {}},
        {{}, {"field \"Evolve_Properties\": stage list is empty"}},
        {{{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}},
         {"field \"Evolve_Properties\": more stages than models (4 > 3)"}},
        {{{"A", 1}, {"B", 0}, {"C", -2}},
         {"field \"Evolve_Properties[1].Total_RedBall_Count\": must be above 0 (is 0)",
          "field \"Evolve_Properties[2].Total_RedBall_Count\": must be above 0 (is -2)"}},
    };
    for (const Case& c : cases) {
        test::Run_World run;
        run.evolve->Evolve_Properties = c.stages;
        engine::Data_Check check;
        run.evolve->Check_Data(check);
        // Stops the test on a wrong count, so the loop below cannot index past the problems found.
        ASSERT_EQ(check.Problems().size(), c.problems.size());
        for (size_t i = 0; i < c.problems.size(); ++i) {
            const std::string text = check.Problems()[i].Text();
            EXPECT_NE(text.find("object \"Player/Character/PopUp\": Evolve_Progress: " + c.problems[i]),
                      std::string::npos)
                << text;
        }
    }
}

}  // namespace
