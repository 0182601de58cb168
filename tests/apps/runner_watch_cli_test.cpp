// `runner --watch` on the command line: listed by --help, and refused beside the options that
// play no level to follow.
#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

// Runs the real binary and checks its exit code and text: --help must succeed and show the option
// in the usage summary and on a line of its own, and each refused combination must exit with 2,
// give the reason and print the usage.
std::string Runner() {
    return std::string("\"") + RUNNER_BINARY + "\"";
}

TEST(Runner_Watch_Cli, HelpListsItAndOptionsThatPlayNoLevelAreABadCommandLine) {
    const test::Run_Result help = test::Run_Command(Runner() + " --help");
    EXPECT_EQ(help.Exit_Code, 0);
    EXPECT_NE(help.Output.find("[--watch]"), std::string::npos) << help.Output;
    EXPECT_NE(help.Output.find("\n  --watch "), std::string::npos) << help.Output;

    // --check stands on both sides of --watch, so the refusal can't depend on the order of the
    // options.
    for (const char* args :
         {"--watch --check", "--check --watch", "--watch --screenshot /tmp/never.png",
          "--watch --replay /tmp/never.rec", "--watch --overview Level_1 --screenshot x.png"}) {
        const test::Run_Result r = test::Run_Command(Runner() + " " + args);
        EXPECT_EQ(r.Exit_Code, 2) << args << ": " << r.Output;
        EXPECT_NE(r.Output.find("--watch follows a level in play"), std::string::npos)
            << args << ": " << r.Output;
        EXPECT_NE(r.Output.find("usage: runner"), std::string::npos) << args;
    }
}

}  // namespace
