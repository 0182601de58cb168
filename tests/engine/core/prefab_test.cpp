/*
 * Loads scenes that place prefabs and checks names, overrides, references, limits and error texts.
 * Prefab_Scene loads the ready-made "Prefabs" scene anew for each test and looks at the objects it
 * made. Prefab_Files writes small scene and prefab files into a temporary folder and loads them
 * from there, mostly to see a load refused. Both use Must_Find and Nth to reach objects and
 * components. Hooks leave their lines in the shared test trace, which is cleared before a load
 * whose lines matter.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/scene_loader.h"
#include "engine/core/world.h"
#include "tests/engine/core/probes.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// Throws where an object is missing, so the test ends with the path in its message and not on a
// null pointer; gtest's ASSERT macros cannot be used in a function that returns a value. Paths
// start at the roots of the main scene, so objects of an additively loaded scene are not found
// this way.
engine::Object& Must_Find(engine::World& w, std::string_view path) {
    engine::Object* o = w.Find_Path(w.Main_Scene(), path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
}

// Gives component number n of type T, counted from 0 in the order Get_Components lists them, and
// throws when there are too few. Overrides written as "Type#N" count the same way:
// Nth<test::Probe>(lid, 1) is the one that "Test_Probe#1" changes.
template <class T>
T& Nth(engine::Object& o, size_t n = 0) {
    std::vector<T*> all;
    o.Get_Components(all);
    if (n >= all.size()) throw std::runtime_error("too few components on " + o.Path());
    return *all[n];
}

// Only looks for the line and leaves the trace as it is, so several checks can read the same load.
bool Traced(std::string_view line) {
    return std::find(test::Trace().begin(), test::Trace().end(), line) != test::Trace().end();
}

}  // namespace

class Prefab_Scene : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before the load, since the Awake lines that the load itself writes are what
        // the tests read.
        test::Trace().clear();
        result_ = w_.Load_Scene_Now("Prefabs");
        // A fatal failure in SetUp keeps the test body from running, so the tests can take a
        // loaded scene for granted.
        ASSERT_TRUE(result_.Ok) << result_.Error;
    }
    engine::World w_{test::Test_Options()};
    engine::Scene_Result result_;
};

TEST_F(Prefab_Scene, AnInstanceTakesTheEntrysNameTransformAndTagAndKeepsTheRest) {
    engine::Object& plain = Must_Find(w_, "Crate");
    EXPECT_EQ(plain.Tag(), "Crate_Tag");
    EXPECT_EQ(plain.Transform().Local_Position(), engine::vec3(0));
    EXPECT_EQ(Nth<test::Field_Probe>(Must_Find(w_, "Crate/Lid")).Number, 1);

    engine::Object& second = Must_Find(w_, "Crate_2");
    EXPECT_EQ(second.Tag(), "Other");
    EXPECT_EQ(second.Transform().Local_Position(), engine::vec3(1, 2, 3));
    EXPECT_FALSE(Must_Find(w_, "Stack").Active_Self());
    // The instance is itself a root of the scene; no extra object stands between the scene and the
    // prefab's root.
    EXPECT_EQ(w_.Find_Root(w_.Main_Scene(), "Crate_2"), &second);
}

TEST_F(Prefab_Scene, OverridesReachTheRootAChildAndTheNthComponentBeforeAwake) {
    engine::Object& lid = Must_Find(w_, "Crate_2/Lid");
    const auto& f = Nth<test::Field_Probe>(lid);
    EXPECT_EQ(f.Number, 5);
    EXPECT_EQ(f.Text, "lid") << "fields not overridden keep the prefab's values";
    // Count has the overriding value while Name, in the same record, still has the prefab's.
    EXPECT_EQ(f.Record.Count, 9);
    EXPECT_EQ(f.Record.Name, "four") << "a record is overridden member by member";
    EXPECT_EQ(Nth<test::Probe>(lid, 0).Label, "first");
    // Of the two probes on the lid only the second was overridden; the first keeps "first".
    EXPECT_EQ(Nth<test::Probe>(lid, 1).Label, "second_2");
    EXPECT_EQ(Nth<test::Probe>(Must_Find(w_, "Crate_2")).Label, "root_2");
    EXPECT_EQ(Nth<test::Probe>(Must_Find(w_, "Crate/Lid"), 1).Label, "second")
        << "the other instance is untouched";
    // A probe writes its label at the moment Awake runs, so a line with the overridden label
    // proves that the override was in place before Awake.
    EXPECT_TRUE(Traced("root_2.Awake"));
    EXPECT_TRUE(Traced("second_2.Awake"));
    // The one line comes from the plain Crate: the root of Crate_2 woke under its overridden label
    // "root_2".
    EXPECT_EQ(std::count(test::Trace().begin(), test::Trace().end(), "crate.Awake"), 1)
        << "the inactive Stack's crates wake later";
}

TEST_F(Prefab_Scene, ReferencesInsideAPrefabResolveInTheirOwnInstance) {
    engine::Object& first = Must_Find(w_, "Crate");
    engine::Object& second = Must_Find(w_, "Crate_2");
    // Both lids come from one prefab file with one written reference, yet each must find the root
    // of its own instance.
    EXPECT_EQ(Nth<test::Field_Probe>(Must_Find(w_, "Crate/Lid")).Target, &first);
    EXPECT_EQ(Nth<test::Field_Probe>(Must_Find(w_, "Crate/Lid")).Partner, &Nth<test::Probe>(first));
    EXPECT_EQ(Nth<test::Field_Probe>(Must_Find(w_, "Crate_2/Lid")).Target, &second);
    EXPECT_EQ(Nth<test::Field_Probe>(Must_Find(w_, "Crate_2/Lid")).Partner, &Nth<test::Probe>(second));
    // The level's own references use the instance's name.
    EXPECT_EQ(Nth<test::Field_Probe>(Must_Find(w_, "Level")).Target, &Must_Find(w_, "Crate_2/Lid"));
}

TEST_F(Prefab_Scene, ExtraComponentsAndChildrenComeAfterThePrefabsOwnAndSeeTheInstance) {
    engine::Object& second = Must_Find(w_, "Crate_2");
    EXPECT_EQ(Nth<test::Probe>(second, 1).Label, "extra");
    // The prefab's own Lid keeps its place in front and the child added by the scene follows, so
    // positions inside the prefab do not shift.
    ASSERT_EQ(second.Transform().Children().size(), 2u);
    EXPECT_EQ(second.Transform().Children()[0]->Owner().Name(), "Lid");
    EXPECT_EQ(second.Transform().Children()[1]->Owner().Name(), "Handle");
    const auto& handle = Nth<test::Field_Probe>(Must_Find(w_, "Crate_2/Handle"));
    EXPECT_EQ(handle.Target, &Must_Find(w_, "Crate_2/Lid")) << "the prefab root's name means the instance";
    EXPECT_EQ(handle.Partner, &Nth<test::Probe>(second));
}

TEST_F(Prefab_Scene, NestedPrefabsResolveEachLevelInItsOwnScope) {
    // Stack is inactive, but paths still lead through it.
    engine::Object& top = Must_Find(w_, "Stack/Top");
    engine::Object& bottom = Must_Find(w_, "Stack/Bottom");
    EXPECT_EQ(top.Transform().Local_Position(), engine::vec3(0, 1, 0));
    // Both are instances of the same crate inside Stack; only Top's lid has its Number changed, so
    // the 1 on Bottom shows that the override stayed with its instance.
    EXPECT_EQ(Nth<test::Field_Probe>(Must_Find(w_, "Stack/Top/Lid")).Number, 2);
    EXPECT_EQ(Nth<test::Field_Probe>(Must_Find(w_, "Stack/Bottom/Lid")).Number, 1);
    EXPECT_EQ(Nth<test::Field_Probe>(Must_Find(w_, "Stack/Top/Lid")).Target, &top);
    EXPECT_EQ(Nth<test::Field_Probe>(Must_Find(w_, "Stack/Bottom/Lid")).Target, &bottom);
    // An override written in Stack.json sees Stack's scope around the instance.
    EXPECT_EQ(Nth<test::Field_Probe>(Must_Find(w_, "Stack/Top/Lid")).Partner, &Nth<test::Probe>(bottom));
    // Stack's own component points two levels down, into the lid of a crate nested in it.
    const auto& stack = Nth<test::Field_Probe>(Must_Find(w_, "Stack"));
    EXPECT_EQ(stack.Target, &Must_Find(w_, "Stack/Top/Lid"));
    EXPECT_EQ(stack.Partner, &Nth<test::Probe>(Must_Find(w_, "Crate")))
        << "other paths start at the scene's roots";
}

TEST_F(Prefab_Scene, TheLoadListsThePrefabsItRead) {
    // Crate is placed several times, directly and through Stack, but listed once.
    const std::vector<std::string> expected = {"prefabs/Crate.json", "prefabs/Stack.json"};
    EXPECT_EQ(result_.Prefabs, expected);
    const auto listed = w_.Scene_Prefabs(result_.Handle);
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.end()), expected);
    // Levels load additively: the scene record keeps the list too.
    engine::Scene_Handle level;
    const engine::Operation op = w_.Load_Scene_Additive("Prefabs", &level);
    // The additive load is carried out in this Step, and the list for its handle is there
    // afterwards.
    w_.Step(1.0f / 60);
    ASSERT_TRUE(op->Succeeded);
    const auto additive = w_.Scene_Prefabs(level);
    EXPECT_EQ(std::vector<std::string>(additive.begin(), additive.end()), expected);
}

// Gives each test a folder with "scenes" and "prefabs" in it and one good prefab, Box. A test adds
// the files it needs and loads through a world whose assets come from that folder.
class Prefab_Files : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("prefab_errors_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "prefabs");
        // Many expected messages count on this shape: the root Box has one Test_Probe and no
        // Test_Field_Probe, and Lid has a Test_Field_Probe and two Test_Probes, which makes
        // Test_Probe#2 the first number past the end.
        Write("prefabs/Box.json", R"({"objects": [{"name": "Box", "components": [{"type": "Test_Probe"}],
            "children": [{"name": "Lid", "components": [{"type": "Test_Field_Probe", "Target": "@Box"},
                                                        {"type": "Test_Probe"}, {"type": "Test_Probe"}]}]}]})");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before a load reads it. An existing file is replaced.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    // The scene's one entry is the given instance of a prefab.
    std::string Load_Instance(const std::string& entry) {
        // The entry is pasted between the brackets of the array, so it may also be several entries
        // with commas between them. Bad.json is rewritten and a new world made on every call, so
        // one case leaves nothing over for the next.
        Write("scenes/Bad.json", R"({"objects": [)" + entry + "]}");
        engine::World w(test::Test_Options(dir_.string()));
        const engine::Scene_Result r = w.Load_Scene_Now("Bad");
        // The failure is checked here, so callers only have to look at the returned text.
        EXPECT_FALSE(r.Ok) << entry;
        EXPECT_EQ(w.Object_Count(), 0u) << "a failed load leaves nothing behind";
        return r.Error;
    }
    fs::path dir_;
};

TEST_F(Prefab_Files, EachKindNamesTheFileTheObjectTheFieldAndWhoUsesThePrefab) {
    Write("prefabs/Wrong.json", R"({"objects": [{"name": "Wrong", "children": [{"name": "Kid",
        "components": [{"type": "Test_Field_Probe", "Number": "three"}]}]}]})");
    Write(
        "prefabs/Dangling.json",
        R"({"objects": [{"name": "D", "components": [{"type": "Test_Field_Probe", "Target": "@D/Nope"}]}]})");
    // Has a Partner but no Target. Used as it is, the load complains of the missing Target; the
    // case that supplies Target and sets Partner to null gets past that and must complain of the
    // emptied Partner.
    Write("prefabs/Needs.json",
          R"({"objects": [{"name": "Needs", "components": [{"type": "Test_Required_Probe",
        "Partner": "@Needs", "Partners": []}, {"type": "Test_Probe"}]}]})");
    // Wraps the wrong prefab in another one, so that the message has to name two users and not
    // one.
    Write("prefabs/Outer.json", R"({"objects": [{"name": "Outer", "children": [
        {"prefab": "prefabs/Wrong.json", "name": "Inner"}]}]})");
    Write("prefabs/Broken.json", "{\"objects\": [\n  {\"name\": }]}");
    Write("prefabs/Two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
    Write("prefabs/Nameless.json", R"({"objects": [{"components": []}]})");
    // The inner entry has no name of its own and takes the root's, which is why the message speaks
    // of "Self/Self".
    Write("prefabs/Self.json",
          R"({"objects": [{"name": "Self", "children": [{"prefab": "prefabs/Self.json"}]}]})");
    // Neither file names itself. The loop shows only when Loop_B asks for Loop_A again, so the
    // message is placed in Loop_B.json and gives the whole round trip.
    Write("prefabs/Loop_A.json",
          R"({"objects": [{"name": "A", "children": [{"prefab": "prefabs/Loop_B.json"}]}]})");
    Write("prefabs/Loop_B.json",
          R"({"objects": [{"name": "B", "children": [{"prefab": "prefabs/Loop_A.json"}]}]})");
    struct Case {
        const char* what;
        std::string entry;
        std::string expected;  // the whole message, or the start of it when it names a parser's words
    };
    // A message starts where the mistake is written and then lists the users outwards. For the
    // error two prefabs down that is Wrong.json, then "in prefabs/Outer.json", then "in
    // scenes/Bad.json". Inside a prefab file the object path uses the file's own names,
    // "Wrong/Kid", while the scene's part uses the instance name "P". A mistake in an override
    // belongs to the file that wrote the override.
    const std::vector<Case> cases = {
        {"unknown override path", R"({"prefab": "prefabs/Box.json", "name": "P", "overrides": {"Nope": {}}})",
         R"(scenes/Bad.json: object "P": overrides "Nope": no object "Nope" inside prefab prefabs/Box.json)"},
        {"unknown override type",
         R"({"prefab": "prefabs/Box.json", "name": "P", "overrides": {"Lid": {"No_Such": {}}}})",
         R"(scenes/Bad.json: object "P": overrides "Lid": No_Such: unknown component type "No_Such")"},
        {"type not on the object",
         R"({"prefab": "prefabs/Box.json", "name": "P", "overrides": {"": {"Test_Field_Probe": {}}}})",
         R"(scenes/Bad.json: object "P": overrides "": Test_Field_Probe: the object has 0 Test_Field_Probes)"},
        {"#N past the last",
         R"({"prefab": "prefabs/Box.json", "name": "P", "overrides": {"Lid": {"Test_Probe#2": {}}}})",
         R"(scenes/Bad.json: object "P": overrides "Lid": Test_Probe#2: the object has 2 Test_Probes, no Test_Probe#2)"},
        {"#N that is no number",
         R"({"prefab": "prefabs/Box.json", "name": "P", "overrides": {"Lid": {"Test_Probe#x": {}}}})",
         R"(scenes/Bad.json: object "P": overrides "Lid": Test_Probe#x: expected "Type" or "Type#N" with N a number from 0)"},
        {"unknown override field",
         R"({"prefab": "prefabs/Box.json", "name": "P", "overrides": {"Lid": {"Test_Field_Probe": {"Nmber": 1}}}})",
         R"(scenes/Bad.json: object "P": overrides "Lid": Test_Field_Probe: field "Nmber": unknown field)"},
        {"wrong override value",
         R"({"prefab": "prefabs/Box.json", "name": "P", "overrides": {"Lid": {"Test_Field_Probe": {"Number": "x"}}}})",
         R"(scenes/Bad.json: object "P": overrides "Lid": Test_Field_Probe: field "Number": expected an integer, got string "x")"},
        {"override reference that does not resolve",
         R"({"prefab": "prefabs/Box.json", "name": "P", "overrides": {"Lid": {"Test_Field_Probe": {"Target": "@Box/No"}}}})",
         R"(scenes/Bad.json: object "P": overrides "Lid": Test_Field_Probe: field "Target": reference "@Box/No" does not resolve to an object of this prefab instance)"},
        {"wrong value inside the prefab", R"({"prefab": "prefabs/Wrong.json", "name": "P"})",
         R"(prefabs/Wrong.json: object "Wrong/Kid": Test_Field_Probe: field "Number": expected an integer, got string "three" (in scenes/Bad.json, object "P"))"},
        {"reference inside the prefab that does not resolve", R"({"prefab": "prefabs/Dangling.json"})",
         R"(prefabs/Dangling.json: object "D": Test_Field_Probe: field "Target": reference "@D/Nope" does not resolve to an object of this prefab instance (in scenes/Bad.json, object "D"))"},
        {"required reference missing everywhere", R"({"prefab": "prefabs/Needs.json", "name": "P"})",
         R"(prefabs/Needs.json: object "Needs": Test_Required_Probe: field "Target": required reference is missing (in scenes/Bad.json, object "P"))"},
        {"required reference emptied by an override",
         R"({"prefab": "prefabs/Needs.json", "name": "P", "overrides": {"": {"Test_Required_Probe": {"Target": "@Needs", "Partner": null}}}})",
         R"(scenes/Bad.json: object "P": overrides "": Test_Required_Probe: field "Partner": required reference is empty)"},
        {"error two prefabs down", R"({"prefab": "prefabs/Outer.json", "name": "P"})",
         R"(prefabs/Wrong.json: object "Wrong/Kid": Test_Field_Probe: field "Number": expected an integer, got string "three" (in prefabs/Outer.json, object "Outer/Inner"; in scenes/Bad.json, object "P"))"},
        {"prefab not found", R"({"prefab": "prefabs/None.json", "name": "P"})",
         R"(scenes/Bad.json: object "P": field "prefab": prefab "prefabs/None.json" not found under the assets folder)"},
        {"prefab outside the assets", R"({"prefab": "../prefabs/Box.json", "name": "P"})",
         R"(scenes/Bad.json: object "P": field "prefab": prefab "../prefabs/Box.json" must stay inside the assets folder)"},
        {"prefab path with a NUL", R"({"prefab": "prefabs/Box.json\u0000.txt", "name": "P"})",
         R"(scenes/Bad.json: object "P": field "prefab": a prefab path may not contain a NUL character)"},
        {"prefab that is no path", R"({"prefab": 3})",
         R"(scenes/Bad.json: object "objects[0]": field "prefab": expected the path of a prefab file under the assets folder)"},
        {"malformed prefab", R"({"prefab": "prefabs/Broken.json", "name": "P"})",
         "prefabs/Broken.json: malformed JSON at line 2"},
        {"prefab with two roots", R"({"prefab": "prefabs/Two.json", "name": "P"})",
         R"(prefabs/Two.json: field "objects": a prefab file is an object with an "objects" array of exactly one object, the prefab's root (in scenes/Bad.json, object "P"))"},
        {"prefab root without a name", R"({"prefab": "prefabs/Nameless.json", "name": "P"})",
         R"(prefabs/Nameless.json: object "objects[0]": field "name": a prefab's root needs a non-empty string "name" (in scenes/Bad.json, object "P"))"},
        {"prefab that includes itself", R"({"prefab": "prefabs/Self.json"})",
         R"(prefabs/Self.json: object "Self/Self": field "prefab": prefab includes itself: prefabs/Self.json -> prefabs/Self.json (in scenes/Bad.json, object "Self"))"},
        {"prefabs that include each other", R"({"prefab": "prefabs/Loop_A.json", "name": "P"})",
         R"(prefabs/Loop_B.json: object "B/A": field "prefab": prefab includes itself: prefabs/Loop_A.json -> prefabs/Loop_B.json -> prefabs/Loop_A.json (in prefabs/Loop_A.json, object "A/B"; in scenes/Bad.json, object "P"))"},
        {"unknown field on an instance", R"({"prefab": "prefabs/Box.json", "name": "P", "colour": 1})",
         R"(scenes/Bad.json: object "P": field "colour": unknown field)"},
        {"bad transform on an instance", R"({"prefab": "prefabs/Box.json", "name": "P", "scale": [1, 2]})",
         R"(scenes/Bad.json: object "P": field "scale": expected an array of 3 numbers)"},
        {"empty instance name", R"({"prefab": "prefabs/Box.json", "name": ""})",
         R"(scenes/Bad.json: object "objects[0]": field "name": an instance's "name", when given, is a non-empty string)"},
        {"bad extra child",
         R"({"prefab": "prefabs/Box.json", "name": "P", "children": [{"name": "K", "components": [{"type": "Test_Field_Probe", "Flag": 1}]}]})",
         R"(scenes/Bad.json: object "P/K": Test_Field_Probe: field "Flag": expected true or false, got number 1)"},
    };
    test::Quiet_Log quiet;
    for (const Case& c : cases) {
        const std::string error = Load_Instance(c.entry);
        // Compares only as many characters as the case gives, so the malformed JSON case can stop
        // before the parser's own words.
        EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << c.what;
    }
}

TEST_F(Prefab_Files, ARequiredReferenceMayComeFromAnOverride) {
    // On its own this prefab would be refused: Target is empty and Partner is not given at all.
    Write("prefabs/Needs.json",
          R"({"objects": [{"name": "Needs", "components": [{"type": "Test_Required_Probe",
        "Target": "", "Partners": []}, {"type": "Test_Probe"}]}]})");
    // The override fills both, once through the prefab root's name "@Needs" and once through the
    // instance's name "@N"; both mean the same object.
    Write("scenes/Good.json", R"({"objects": [{"prefab": "prefabs/Needs.json", "name": "N", "overrides":
        {"": {"Test_Required_Probe": {"Target": "@Needs", "Partner": "@N"}}}}]})");
    engine::World w(test::Test_Options(dir_.string()));
    const engine::Scene_Result r = w.Load_Scene_Now("Good");
    ASSERT_TRUE(r.Ok) << r.Error;
    engine::Object& n = Must_Find(w, "N");
    EXPECT_EQ(Nth<test::Required_Probe>(n).Target, &n);
    // Partner is a component reference, so the object named by "@N" stands for the Test_Probe on
    // it.
    EXPECT_EQ(Nth<test::Required_Probe>(n).Partner, &Nth<test::Probe>(n));
}

namespace {

// A chain of n objects named N, the last one holding what is given.
std::string Chain(int n, const std::string& last) {
    // Opens n objects, puts the given text into the innermost list of children and closes them
    // again. Chain(2, "") gives {"name": "N", "children": [{"name": "N", "children": []}]}, which
    // is two objects deep.
    std::string text;
    for (int i = 0; i < n; ++i) text += R"({"name": "N", "children": [)";
    text += last;
    for (int i = 0; i < n; ++i) text += "]}";
    return text;
}

}  // namespace

TEST_F(Prefab_Files, NestingLimitsHoldAcrossPrefabs) {
    test::Quiet_Log quiet;
    // Eight prefabs inside one another load; a ninth is refused.
    for (int i = 1; i <= 9; ++i) {
        // P1 is a leaf and every later file holds the one before it, so loading P8 opens eight
        // prefabs inside one another and loading P9 opens nine.
        const std::string inner =
            i == 1 ? "" : R"({"prefab": "prefabs/P)" + std::to_string(i - 1) + R"(.json"})";
        Write("prefabs/P" + std::to_string(i) + ".json",
              R"({"objects": [{"name": "P)" + std::to_string(i) + R"(", "children": [)" + inner + "]}]}");
    }
    {
        Write("scenes/Eight.json", R"({"objects": [{"prefab": "prefabs/P8.json"}]})");
        engine::World w(test::Test_Options(dir_.string()));
        const engine::Scene_Result r = w.Load_Scene_Now("Eight");
        ASSERT_TRUE(r.Ok) << r.Error;
        // The instances were given no names, so the path down runs through the names of the prefab
        // roots.
        EXPECT_NE(w.Find_Path(r.Handle, "P8/P7/P6/P5/P4/P3/P2/P1"), nullptr);
    }
    EXPECT_NE(Load_Instance(R"({"prefab": "prefabs/P9.json"})").find("prefabs nest at most 8 deep"),
              std::string::npos);

    // Each file is well inside the JSON limit; together the chain passes the objects' limit.
    const int half = engine::Scene_Max_Object_Depth / 2 + 1;
    // With a limit of 63, half is 63 / 2 + 1 = 32. The prefab's 32 levels are allowed alone, and
    // so are the 32 around it in the scene, but together they make 64.
    Write("prefabs/Deep.json", R"({"objects": [)" + Chain(half, "") + "]}");
    const std::string error = Load_Instance(Chain(half, R"({"prefab": "prefabs/Deep.json"})"));
    EXPECT_NE(error.find("objects nest at most 63 deep, through prefabs too"), std::string::npos) << error;
}

TEST_F(Prefab_Files, InstancesOfInstancesCannotMultiplyWithoutEnd) {
    // Each level holds sixteen of the one below: six levels would be over a million objects.
    Write("prefabs/L1.json", R"({"objects": [{"name": "L1"}]})");
    // A file of one level makes one object and sixteen times what the level below makes: 1, 17,
    // 273, 4369, 69905 and then 1118481. Only the sixth passes the limit of 131072. Six prefabs
    // deep is still within the eight allowed, so the count of objects is what stops this load.
    for (int level = 2; level <= 6; ++level) {
        std::string children;
        for (int i = 0; i < 16; ++i)
            children += std::string(i ? ", " : "") + R"({"prefab": "prefabs/L)" + std::to_string(level - 1) +
                        R"(.json"})";
        Write("prefabs/L" + std::to_string(level) + ".json", R"({"objects": [{"name": "L)" +
                                                                 std::to_string(level) +
                                                                 R"(", "children": [)" + children + "]}]}");
    }
    test::Quiet_Log quiet;
    const std::string error = Load_Instance(R"({"prefab": "prefabs/L6.json"})");
    EXPECT_NE(error.find("the scene makes more than 131072 objects"), std::string::npos) << error;
}

TEST_F(Prefab_Files, AFailedInstanceAmongGoodOnesRunsNoHook) {
    Write("prefabs/Wrong.json",
          R"({"objects": [{"name": "Wrong", "components": [{"type": "Test_Field_Probe", "Flag": 1}]}]})");
    // Cleared right before the load, so a line found afterwards can only come from it.
    test::Trace().clear();
    test::Quiet_Log quiet;
    // Two good boxes stand before the entry whose Flag is a number and not true or false.
    Load_Instance(R"({"prefab": "prefabs/Box.json"}, {"prefab": "prefabs/Box.json", "name": "B2"},
                     {"prefab": "prefabs/Wrong.json"})");
    // The boxes' probes would have traced their Awake. An empty trace means that no hook runs
    // until the whole scene has been built without an error, and that undoing the good part runs
    // none either.
    EXPECT_TRUE(test::Trace().empty());
}

TEST_F(Prefab_Files, APrefabEditedBetweenLoadsIsReadAfresh) {
    Write("scenes/Good.json", R"({"objects": [{"prefab": "prefabs/Box.json"}]})");
    // The same world does both loads, so text it kept from the first one would show in the second.
    engine::World w(test::Test_Options(dir_.string()));
    const engine::Scene_Result first = w.Load_Scene_Now("Good");
    ASSERT_TRUE(first.Ok) << first.Error;
    // Replaces the file between the loads; the new root carries a label the old one did not have.
    Write("prefabs/Box.json",
          R"({"objects": [{"name": "Box", "components": [{"type": "Test_Probe", "Label": "new"}]}]})");
    const engine::Scene_Result second = w.Load_Scene_Now("Good");
    ASSERT_TRUE(second.Ok) << second.Error;
    // Looked up through the second load's handle, so the box of the first load cannot be mistaken
    // for it.
    EXPECT_EQ(Nth<test::Probe>(*w.Find_Root(second.Handle, "Box")).Label, "new");
}

TEST_F(Prefab_Files, AVariantIsAPrefabWhoseRootIsAnInstance) {
    // The root is an instance of Box, with its own scale, an override and an extra child. The
    // child's reference "@Box/Lid" uses the inner prefab's root name, although the object is
    // called Big_Box here and V in the scene.
    Write("prefabs/Big_Box.json", R"({"objects": [{"prefab": "prefabs/Box.json", "name": "Big_Box",
        "scale": [2, 2, 2], "overrides": {"Lid": {"Test_Probe#1": {"Label": "big"}}},
        "children": [{"name": "Extra", "components": [{"type": "Test_Field_Probe", "Target": "@Box/Lid"}]}]}]})");
    // Overrides the same label that Big_Box already overrides and reaches into Extra, a child that
    // only the variant has. "@Big_Box" is the variant's root name and means the instance V.
    Write("scenes/Good.json", R"({"objects": [{"prefab": "prefabs/Big_Box.json", "name": "V", "overrides": {
        "Lid": {"Test_Probe#1": {"Label": "v"}}, "Extra": {"Test_Field_Probe": {"Partner": "@Big_Box"}}}}]})");
    engine::World w(test::Test_Options(dir_.string()));
    const engine::Scene_Result r = w.Load_Scene_Now("Good");
    ASSERT_TRUE(r.Ok) << r.Error;
    engine::Object& v = Must_Find(w, "V");
    EXPECT_EQ(v.Transform().Local_Scale(), engine::vec3(2));
    EXPECT_EQ(Nth<test::Probe>(Must_Find(w, "V/Lid"), 1).Label, "v") << "the outermost override wins";
    // This reference is written in Box.json as "@Box". The root has been renamed twice on the way
    // to the scene, and it still leads there.
    EXPECT_EQ(Nth<test::Field_Probe>(Must_Find(w, "V/Lid")).Target, &v);
    const auto& extra = Nth<test::Field_Probe>(Must_Find(w, "V/Extra"));
    EXPECT_EQ(extra.Target, &Must_Find(w, "V/Lid"));
    EXPECT_EQ(extra.Partner, &Nth<test::Probe>(v));
    EXPECT_EQ(r.Prefabs, (std::vector<std::string>{"prefabs/Big_Box.json", "prefabs/Box.json"}));
}
