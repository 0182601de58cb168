#include "engine/physics/trigger_pairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One step: the touching pairs as (slot, join number) twice; returns the events as text.
struct Touch {
    int A;
    std::uint32_t Seq_A;
    int B;
    std::uint32_t Seq_B;
};

std::vector<std::string> Step(engine::Trigger_Pairs& pairs, std::vector<Touch> touching) {
    pairs.Begin_Step();
    for (const Touch& t : touching) pairs.Add(t.A, t.Seq_A, t.B, t.Seq_B);
    pairs.End_Step();
    std::vector<std::string> out;
    for (const engine::Trigger_Event& e : pairs.Events())
        out.push_back(std::string(e.Enter ? "enter " : "exit ") + std::to_string(e.Seq_A) + "-" +
                      std::to_string(e.Seq_B));
    pairs.Clear_Events();
    return out;
}

using Events = std::vector<std::string>;

TEST(Trigger_Pairs, Events_Come_From_The_Change_Between_Steps_In_Join_Order) {
    engine::Trigger_Pairs pairs;
    // Seen many times and both ways round, a pair is still one pair, named older first.
    EXPECT_EQ(Step(pairs, {{3, 30, 1, 10}, {1, 10, 3, 30}, {2, 20, 1, 10}}),
              (Events{"enter 10-20", "enter 10-30"}));
    EXPECT_EQ(Step(pairs, {{1, 10, 3, 30}, {1, 10, 2, 20}}), Events{});
    EXPECT_EQ(Step(pairs, {{1, 10, 2, 20}, {4, 40, 3, 30}}), (Events{"exit 10-30", "enter 30-40"}));
    EXPECT_EQ(Step(pairs, {}), (Events{"exit 10-20", "exit 30-40"}));
}

TEST(Trigger_Pairs, A_Slot_Taken_Again_Is_Another_Volume) {
    engine::Trigger_Pairs pairs;
    Step(pairs, {{1, 10, 2, 20}});
    // Slot 2 left without being dropped and a newer volume took it, touching at once.
    EXPECT_EQ(Step(pairs, {{1, 10, 2, 21}}), (Events{"exit 10-20", "enter 10-21"}));
}

TEST(Trigger_Pairs, A_Dropped_Volume_Leaves_Without_Exit_And_Only_Its_Own_Pairs_Go) {
    engine::Trigger_Pairs pairs;
    Step(pairs, {{1, 10, 2, 20}, {1, 10, 3, 30}, {2, 20, 3, 30}});
    pairs.Drop(2, 20);
    pairs.Drop(3, 99);  // not the volume in slot 3
    EXPECT_EQ(pairs.Size(), 1u);
    EXPECT_EQ(Step(pairs, {{1, 10, 3, 30}}), Events{});
}

}  // namespace
