// The HUD's feel pieces: the floating "+N" / "-N" texts and the hit flash.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/data_check.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/ui/floating_text.h"
#include "game/ui/hit_flash.h"
#include "tests/game/ui/ui_test_world.h"

namespace {

// Sixteen of these steps make exactly the Life of 1 set below and four make exactly the Merge_Time
// of 0.25, so rounding never decides on which frame a limit is reached.
constexpr float Dt = 0.0625f;

// A pool of three texts under one holder, small enough for a test to have all of them in flight at
// once.
struct Floating_Text_Test : ::testing::Test {
    void SetUp() override {
        engine::Object& holder = ui.Element("Floating_Text");
        for (int i = 0; i < 3; ++i)
            texts.push_back(
                &ui.Element("Text_" + std::to_string(i), &holder).Add_Component<engine::UI_Text>());
        floating = &holder.Add_Component<Floating_Text>();
        floating->Texts = texts;
        floating->Life = 1.0f;
        floating->Merge_Time = 0.25f;
        floating->Awake();  // as the scene loader runs it, with the texts set
    }
    // The texts being shown, as drawn (alpha above 0).
    std::vector<std::string> Shown() const {
        // The strings come out in the order of the pool, not in the order they were shown, and the
        // expected lists in the tests depend on that.
        std::vector<std::string> out;
        for (const engine::UI_Text* t : texts)
            if (t->Fade_Alpha() > 0.0f) out.push_back(t->Text());
        return out;
    }
    // The first visible text that reads exactly this, or null when there is none.
    const engine::UI_Text* Showing(const std::string& text) const {
        for (const engine::UI_Text* t : texts)
            if (t->Fade_Alpha() > 0.0f && t->Text() == text) return t;
        return nullptr;
    }

    test::UI_Test_World ui;
    std::vector<engine::UI_Text*> texts;
    Floating_Text* floating = nullptr;
};

TEST_F(Floating_Text_Test, A_Row_Of_Gains_Adds_Up_In_One_Text_And_A_Pause_Starts_A_New_One) {
    EXPECT_TRUE(Shown().empty());
    floating->Show_Gain(1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"+1"});
    // The total is 1 + 5 * 2 = 11. The last gain comes 0.3125 s after the first, beyond the merge
    // time of 0.25, so the row holds together only if each gain renews the wait.
    for (int i = 0; i < 5; ++i) {
        ui.Run(Dt, Dt);
        floating->Show_Gain(2);
    }
    EXPECT_EQ(Shown(), std::vector<std::string>{"+11"});
    // It waited where it popped while the row went on.
    EXPECT_NEAR(Showing("+11")->Rect().Anchored_Position.y - floating->Gain_Offset.y, 0.0f,
                floating->Rise * 0.3f);

    // Still well inside the life of 1 s, so the old row stays visible beside the new one.
    ui.Run(0.375, Dt);  // past the merge time: the next gain is a row of its own
    floating->Show_Gain(3);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"+11", "+3"}));
    // The closed row has begun to rise while the new one has just popped; a larger y is higher up.
    EXPECT_GT(Showing("+11")->Rect().Anchored_Position.y, Showing("+3")->Rect().Anchored_Position.y);
    floating->Show_Gain(0);  // nothing gained, nothing shown
    EXPECT_EQ(floating->Live_Count(), 2);
}

TEST_F(Floating_Text_Test, Each_Loss_Rises_And_Fades_On_Its_Own_And_Is_Gone_After_Its_Life) {
    floating->Show_Gain(4);
    floating->Show_Loss(6);
    floating->Show_Loss(0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"+4", "-6"}));
    // The same text object is followed through its whole life, so its position and alpha can be
    // compared from frame to frame.
    const engine::UI_Text* loss = Showing("-6");
    EXPECT_EQ(loss->Rect().Anchor_Min, floating->Loss_Anchor);
    EXPECT_EQ(loss->Color, floating->Loss_Color);
    EXPECT_GT(loss->Transform().Local_Scale().x, 1.2f);  // it pops in

    float last_y = loss->Rect().Anchored_Position.y;
    float last_alpha = 1.0f;
    // Fifteen steps reach 0.9375 s, the last frame before the life of 1 s ends; the single step
    // after the loop ends it.
    for (int i = 0; i < 15; ++i) {
        ui.Run(Dt, Dt);
        EXPECT_GE(loss->Rect().Anchored_Position.y, last_y);
        EXPECT_LE(loss->Fade_Alpha(), last_alpha);
        last_y = loss->Rect().Anchored_Position.y;
        last_alpha = loss->Fade_Alpha();
    }
    EXPECT_FLOAT_EQ(loss->Transform().Local_Scale().x, 1.0f);
    EXPECT_GT(last_y - floating->Loss_Offset.y, floating->Rise * 0.9f);
    EXPECT_LT(last_alpha, 0.2f);
    ui.Run(Dt, Dt);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(floating->Live_Count(), 0);
}

TEST_F(Floating_Text_Test, With_Every_Text_In_Flight_The_Oldest_Is_Taken_Again_And_Clear_Empties_All) {
    floating->Show_Loss(1);
    // One step makes "-1" strictly older than the losses that follow.
    ui.Run(Dt, Dt);
    floating->Show_Loss(2);
    floating->Show_Loss(3);
    floating->Show_Loss(4);
    // "-1", "-2" and "-3" fill the pool in order, then "-4" takes over the first slot, so it is
    // listed first although it is the newest.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"-4", "-2", "-3"}));
    floating->Clear();
    EXPECT_TRUE(Shown().empty());
    floating->Show_Gain(5);  // a gain after a clear starts afresh
    EXPECT_EQ(Shown(), std::vector<std::string>{"+5"});
}

TEST_F(Floating_Text_Test, A_Loss_Stands_Over_The_Runner_Kept_Clear_Of_The_Edges) {
    struct Case {
        float x_share, expected;
    };
    // Shares near an edge are held to 0.15 and 0.85, while one off the screen or not a number
    // falls back to the middle: 0.02 gives 0.15, but -1 gives 0.5.
    for (const Case c : {Case{0.62f, 0.62f}, Case{0.02f, 0.15f}, Case{0.97f, 0.85f}, Case{-1.0f, 0.5f},
                         Case{1.6f, 0.5f}, Case{std::nanf(""), 0.5f}}) {
        // There are more cases than texts, and each expects its own loss to be the only one shown.
        floating->Clear();
        floating->Show_Loss(2, c.x_share);
        ASSERT_EQ(Shown(), std::vector<std::string>{"-2"});
        EXPECT_FLOAT_EQ(Showing("-2")->Rect().Anchor_Min.x, c.expected) << c.x_share;
        EXPECT_FLOAT_EQ(Showing("-2")->Rect().Anchor_Min.y, floating->Loss_Anchor.y);
    }
}

TEST(Floating_Text_Data, Texts_Are_Needed_And_A_Life_Above_Zero) {
    test::UI_Test_World ui;
    auto& floating = ui.Element("Floating_Text").Add_Component<Floating_Text>();
    floating.Life = 0.0f;
    engine::Data_Check check;
    floating.Check_Data(check);
    // Fatal on a mismatch, because the next lines index the list. They also fix the order of the
    // reports.
    ASSERT_EQ(check.Problems().size(), 2u);
    EXPECT_EQ(check.Problems()[0].Field, "Texts");
    EXPECT_EQ(check.Problems()[1].Field, "Life");
    floating.Show_Gain(3);  // with nothing to show it does nothing
    floating.Show_Loss(3);
    EXPECT_EQ(floating.Live_Count(), 0);
}

TEST(Hit_Flash_Test, A_Flash_Shows_At_Once_And_Is_Gone_After_Its_Fade) {
    test::UI_Test_World ui;
    engine::Object& object = ui.Element("Hit_Flash");
    auto& image = object.Add_Component<engine::UI_Image>();
    auto& flash = object.Add_Component<Hit_Flash>();
    flash.Flash_Image = &image;
    flash.Awake();
    EXPECT_FALSE(flash.Showing());
    flash.Flash();
    EXPECT_FLOAT_EQ(image.Fade_Alpha(), 1.0f);
    // Two steps in, the flash must be partly faded; the wide bounds leave the exact curve free.
    // Three more steps, 0.3125 s in all, must end it.
    ui.Run(0.125, Dt);
    EXPECT_GT(image.Fade_Alpha(), 0.2f);
    EXPECT_LT(image.Fade_Alpha(), 0.9f);
    ui.Run(0.1875, Dt);
    EXPECT_FALSE(flash.Showing());
    flash.Flash();  // a second hit flashes again in full
    EXPECT_FLOAT_EQ(image.Fade_Alpha(), 1.0f);
}

}  // namespace
