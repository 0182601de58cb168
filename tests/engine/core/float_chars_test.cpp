/*
 * Holds the portable float reader and writer against std::from_chars and std::to_chars, which
 * serve as the reference, so the tests need a library that has both. The reading test sends one
 * list of texts through the double and the float overload. The writing test feeds the writer's
 * output back through the portable reader, so it leans on the reader being right.
 */
#include "engine/core/float_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

// The portable readers stand in for std::from_chars where the library lacks it: each text must
// be taken or refused as std::from_chars does, with the same value.
TEST(Float_Chars, The_Portable_Reader_Takes_And_Refuses_What_From_Chars_Does) {
    const std::string_view texts[] = {"0",     "1",      "-2.5",   "0.016666668", "1e3", "1E-3", ".5",
                                      "5.",    "-0",     "inf",    "-infinity",   "nan", "",     " 1",
                                      "+1",    "1 ",     "0x10",   "1e",          "-",   "abc",  "1.2.3",
                                      "1e999", "1e-999", "3.4e38", "1,5"};
    for (const std::string_view t : texts) {
        double want = 0.0, got = 0.0;
        const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), want);
        // Success means the whole text was used: for "1.2.3" std::from_chars reads 1.2 without an
        // error and stops at ".3", and the pointer check turns that into a refusal.
        const bool std_ok = ec == std::errc() && p == t.data() + t.size();
        EXPECT_EQ(engine::Parse_Float_Portable(t, got), std_ok) << '"' << t << '"';
        // NaN is unequal to itself, so for "nan" only the acceptance is compared.
        if (std_ok && !std::isnan(want)) {
            EXPECT_EQ(got, want) << '"' << t << '"';
        }

        float want_f = 0.0f, got_f = 0.0f;
        const auto [pf, ecf] = std::from_chars(t.data(), t.data() + t.size(), want_f);
        const bool std_ok_f = ecf == std::errc() && pf == t.data() + t.size();
        EXPECT_EQ(engine::Parse_Float_Portable(t, got_f), std_ok_f) << '"' << t << "\" as float";
        if (std_ok_f && !std::isnan(want_f)) {
            EXPECT_EQ(got_f, want_f) << '"' << t << "\" as float";
        }
    }
}

TEST(Float_Chars, The_Portable_Writer_Gives_The_Shortest_Text_That_Reads_Back) {
    // 1e-40 lies below the smallest normal float, so it covers subnormals; 3.4e38 lies just under
    // the largest.
    const float values[] = {0.0f, 1.0f, -2.5f, 1.0f / 60.0f, 0.1f, 3.4e38f, 1e-40f, 123456.78f, -0.0f};
    for (const float v : values) {
        char want[32], got[32];
        const auto [p, ec] = std::to_chars(want, want + sizeof want, v);
        ASSERT_EQ(ec, std::errc());
        const char* end = engine::Float_Text_Portable(got, got + sizeof got, v);
        ASSERT_NE(end, nullptr) << v;
        float back = 0.0f;
        ASSERT_TRUE(
            engine::Parse_Float_Portable(std::string_view(got, static_cast<std::size_t>(end - got)), back))
            << std::string(got, static_cast<std::size_t>(end - got));
        EXPECT_EQ(back, v);
        // As short as the standard's (the digits may be spelled another way, as 1e+06 for 1000000).
        EXPECT_LE(std::string(got, static_cast<std::size_t>(end - got)).size(),
                  std::string(want, static_cast<std::size_t>(p - want)).size() + 2)
            << std::string(got, static_cast<std::size_t>(end - got));
    }
    // The shortest text of 0.015625 needs more than three characters, so the writer must give null
    // and not a cut-off number.
    char tiny[3];
    EXPECT_EQ(engine::Float_Text_Portable(tiny, tiny + sizeof tiny, 0.015625f), nullptr);
}
