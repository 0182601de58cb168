/*
 * Feeds JSON text to the animation set parser and checks the states and tracks that come out, the
 * values sampled from them at chosen times, and the message given for text that must be refused.
 * The three tests share one helper that passes a fixed file name, so errors can be matched by the
 * place they name. Clips are written inline, and no world or scene is needed to sample them.
 */
#include "engine/anim/animation_set.h"

#include <gtest/gtest.h>

namespace {

using engine::Animation_Set;

// The file name only labels messages here: the text is handed over directly.
bool Parse(const std::string& text, Animation_Set& set, std::string& error) {
    return engine::Parse_Animation_Set(text, "animations/T.json", set, error);
}

TEST(Animation_Set_Reader, Reads_States_With_Their_Defaults) {
    Animation_Set set;
    std::string error;
    ASSERT_TRUE(Parse(R"({"states": {
        "Evolve": {"next": "Run", "tracks": [{"path": "Body", "scale": [[0, [1, 1, 1]], [0.8, [2, 2, 2]]]},
                                             {"path": "Head", "rotation": [[1.2, [0, 90, 0]]]}]},
        "Run": {"loop": true, "duration": 0.6, "tracks": []}}})",
                      set, error))
        << error;
    ASSERT_EQ(set.States.size(), 2u);
    // Find gives an index into States, or -1 for an unknown name. The cast would turn -1 into a
    // huge index, so this line depends on the name having been parsed.
    const engine::Anim_State& evolve = set.States[static_cast<size_t>(set.Find("Evolve"))];
    EXPECT_FALSE(evolve.Loop);
    EXPECT_FLOAT_EQ(evolve.Duration, 1.2f);  // the last key of any track
    // "Run" stands after "Evolve" in the text, so a next may name a state further down. It is kept
    // as an index, not as a name.
    EXPECT_EQ(evolve.Next, set.Find("Run"));
    const engine::Anim_State& run = set.States[static_cast<size_t>(set.Find("Run"))];
    EXPECT_TRUE(run.Loop);
    EXPECT_FLOAT_EQ(run.Duration, 0.6f);
    EXPECT_EQ(run.Next, -1);
    EXPECT_EQ(set.Find("Idle"), -1);
}

TEST(Animation_Set_Reader, Samples_Hold_The_Ends_And_Interpolate_Between_Keys) {
    Animation_Set set;
    std::string error;
    ASSERT_TRUE(Parse(R"({"states": {"S": {"tracks": [{"path": "P",
        "position": [[0.5, [0, 0, 0]], [1.5, [2, 4, 6]]],
        "rotation": [[0, [0, 0, 0]], [1, [0, 120, 0]], [2, [0, 240, 0]]],
        "scale": [[1, [1, 1, 1]], [1, [3, 3, 3]]]}]}}})",
                      set, error))
        << error;
    const engine::Anim_Track& t = set.States[0].Tracks[0];
    // The first key is at 0.5 s, so time 0 takes its value. At 1.0 s the sample is (1.0 - 0.5) /
    // (1.5 - 0.5) = 0.5 of the way to (2, 4, 6).
    EXPECT_EQ(t.Position_At(0.0f), engine::vec3(0.0f));
    EXPECT_EQ(t.Position_At(1.0f), engine::vec3(1, 2, 3));
    EXPECT_EQ(t.Position_At(9.0f), engine::vec3(2, 4, 6));
    // Slerp between keys of a spin turns the short way through the middle key.
    EXPECT_NEAR(engine::Euler_From_Quat(t.Rotation_At(0.5f)).y, 60.0f, 0.05f);
    // Halfway from 120 to 240 degrees is 180, which may come back as -180 for the same turn, hence
    // the absolute value.
    EXPECT_NEAR(std::abs(engine::Euler_From_Quat(t.Rotation_At(1.5f)).y), 180.0f, 0.05f);
    // Two keys at one time: the later one holds from then on.
    EXPECT_EQ(t.Scale_At(1.0f), engine::vec3(3.0f));
    EXPECT_EQ(t.Scale_At(0.0f), engine::vec3(1.0f));
}

struct Bad_File {
    const char* Text;
    const char* Error;  // a part of the message after the file's name
};

TEST(Animation_Set_Reader, Refuses_Bad_Files_Naming_Where) {
    // The rows go from the whole file down to single keys. 1e39 is a valid JSON number but beyond
    // the range of a float (about 3.4e38), so it must be refused rather than become infinity.
    const Bad_File cases[] = {
        {"{", "malformed JSON at line 1"},
        {"[]", "expected an object with \"states\""},
        {R"({"states": []})", "\"states\": expected an object"},
        {R"({"states": {}, "extra": 1})", "\"extra\": unknown field"},
        {R"({"states": {"A": 3}})", "state \"A\": expected an object"},
        {R"({"states": {"A": {"lop": true}}})", "state \"A\": \"lop\": unknown field"},
        {R"({"states": {"A": {"loop": "yes"}}})", "state \"A\": \"loop\": expected true or false"},
        {R"({"states": {"A": {"duration": -1}}})", "state \"A\": \"duration\": expected a number"},
        {R"({"states": {"A": {"duration": 1e39}}})", "state \"A\": \"duration\": expected a number"},
        {R"({"states": {"A": {"next": "B"}}})", "state \"A\": \"next\": no state \"B\""},
        {R"({"states": {"A": {"next": 1}}})", "state \"A\": \"next\": expected a state name"},
        {R"({"states": {"A": {"tracks": {}}}})", "state \"A\": \"tracks\": expected a list"},
        {R"({"states": {"A": {"tracks": [{}]}}})", "state \"A\": track 0: \"path\": expected"},
        {R"({"states": {"A": {"tracks": [{"path": ""}]}}})", "track 0: \"path\": expected"},
        {R"({"states": {"A": {"tracks": [{"path": "Arm", "rotaton": []}]}}})",
         "state \"A\": track 0 (\"Arm\"): \"rotaton\": unknown field"},
        {R"({"states": {"A": {"tracks": [{"path": "Arm", "rotation": [[0, [1, 2]]]}]}}})",
         "track 0 (\"Arm\"): \"rotation\": key 0: expected [time, [x, y, z]]"},
        {R"({"states": {"A": {"tracks": [{"path": "Arm", "position": [[0, [0, 0, 1e39]]]}]}}})",
         "\"position\": key 0: expected"},
        {R"({"states": {"A": {"tracks": [{"path": "Arm", "scale": [[-1, [1, 1, 1]]]}]}}})",
         "\"scale\": key 0: time must not be negative"},
        {R"({"states": {"A": {"tracks": [{"path": "Arm", "scale": [[1, [1, 1, 1]], [0.5, [1, 1, 1]]]}]}}})",
         "\"scale\": key 1: keys must be in time order"},
        {R"({"states": {"A": {"tracks": [{"path": "Arm", "scale": 5}]}}})", "\"scale\": expected a list"},
        {R"({"states": {"": {}}})", "state \"\": a state needs a name"},
    };
    for (const Bad_File& c : cases) {
        // A fresh set and message for each case, so that one case's error cannot satisfy the next.
        Animation_Set set;
        std::string error;
        EXPECT_FALSE(Parse(c.Text, set, error)) << c.Text;
        // rfind from position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(error.rfind("animations/T.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.Error), std::string::npos) << c.Text << "\n  gave: " << error;
    }
}

}  // namespace
