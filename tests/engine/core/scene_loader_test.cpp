/*
 * Loads scene files into a World and checks both what a good file produces and what a bad one
 * reports. The fixture writes a broken scene into a temporary assets folder, loads it in a World
 * of its own, insists that the load fails with no object left, and hands back the error text. The
 * tests then search that text for the file, object, field and reason a level author would need.
 * Shared test data supplies the scenes that must load. Further tests cover hooks and events on
 * failure, nesting depth, required references and file system errors.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/json_fields.h"
#include "engine/core/json_text.h"
#include "engine/core/world.h"
#include "tests/engine/core/probes.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

// The expected values are the ones written in the Fields scene of the test data, so the two have
// to change together.
TEST(Scene_Loader, ReadsEveryFieldKind) {
    test::Trace().clear();
    engine::World w(test::Test_Options());
    const engine::Scene_Result r = w.Load_Scene_Now("Fields");
    ASSERT_TRUE(r.Ok) << r.Error;
    engine::Object* holder = w.Find_Root(w.Main_Scene(), "Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Tag(), "Holder_Tag");
    EXPECT_EQ(holder->Transform().Local_Position(), engine::vec3(1, 2, 3));
    EXPECT_NEAR(glm::length(holder->Transform().Forward() - engine::vec3(1, 0, 0)), 0.0f, 1e-5f);
    auto* p = holder->Get_Component<test::Field_Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Flag);
    EXPECT_EQ(p->Number, 7);
    EXPECT_FLOAT_EQ(p->Amount, 2.5f);
    EXPECT_EQ(p->Text, "hello");
    EXPECT_EQ(p->Offset, engine::vec3(1, 0, -1));
    EXPECT_EQ(p->Mode, test::Probe_Mode::Fly);
    EXPECT_EQ(p->Target, w.Find_Path(w.Main_Scene(), "Other/Child"));
    EXPECT_EQ(p->Partner, w.Find_Root(w.Main_Scene(), "Other")->Get_Component<test::Probe>());
    EXPECT_EQ(p->Numbers, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(p->Partners.size(), 2u);
    EXPECT_EQ(p->Partners[0], p->Partner);
    // An empty entry in a list of references keeps its place as a null pointer, so later indices
    // do not shift. Lists marked as required refuse it, as a later test shows.
    EXPECT_EQ(p->Partners[1], nullptr);
    EXPECT_EQ(p->Icon.Path, "scenes/Lifecycle.json");
    EXPECT_EQ(p->Record.Count, 4);
    EXPECT_EQ(p->Record.Name, "four");
    // A bound handler has no value to compare, so it is called and its effect counted.
    p->On_Press();
    EXPECT_EQ(p->Presses, 1);
}

class Scene_Errors : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("scene_errors_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "scenes");
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Load(const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the load reads it. Opening it also empties the file, so nothing of the
        // previous case remains.
        std::ofstream(dir_ / "scenes" / "Bad.json") << text;
        return Load_Named("Bad");
    }
    // Loads a scene that must fail and returns its error. Use it directly when the file is already
    // in place or is not a regular file, since Load would write to it first. The checks do not
    // abort, so a table of cases runs on after one fails.
    std::string Load_Named(const std::string& name) {
        engine::World w(test::Test_Options(dir_.string()));
        const engine::Scene_Result r = w.Load_Scene_Now(name);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(w.Object_Count(), 0u) << "a failed load leaves nothing behind";
        return r.Error;
    }
    fs::path dir_;
};

TEST_F(Scene_Errors, EachKindNamesTheFileTheObjectAndTheField) {
    // A message has to contain each fragment, in no particular order; the label only appears in
    // failure output.
    struct Case {
        const char* what;
        std::string json;
        std::vector<std::string> fragments;
    };
    // Stops in the middle of the component, so a case adds its field and then closes what is open:
    // "}]}]}]}" ends the component, its list, Kid, the children, Root, the objects and the file.
    const std::string probe =
        R"({"objects": [{"name": "Root", "children": [{"name": "Kid", "components": [{"type": "Test_Field_Probe", )";
    // Where a number fails decides what the message can name. 1e400 does not fit a double, so
    // parsing itself fails and only the file is expected; 1e300 parses but exceeds a float (about
    // 3.4e38), so object and field are expected as well. 3000000000 is past the int limit of
    // 2147483647 in the same way. The case with a megabyte of text checks only how the quoted
    // value begins.
    const std::vector<Case> cases = {
        {"malformed JSON",
         "{\"objects\": [\n  {\"name\": }\n]}",
         {"scenes/Bad.json", "malformed JSON", "line 2"}},
        {"unknown component type",
         R"({"objects": [{"name": "Root", "components": [{"type": "No_Such_Thing"}]}]})",
         {"scenes/Bad.json", "\"Root\"", "components[0].type", "unknown component type \"No_Such_Thing\""}},
        {"unknown field",
         probe + R"("Nmber": 3}]}]}]})",
         {"scenes/Bad.json", "\"Root/Kid\"", "Test_Field_Probe", "\"Nmber\"", "unknown field"}},
        {"wrong value type",
         probe + R"("Number": "three"}]}]}]})",
         {"scenes/Bad.json", "\"Root/Kid\"", "\"Number\"", "expected an integer", "three"}},
        {"integer past the int range",
         probe + R"("Number": 3000000000}]}]}]})",
         {"\"Root/Kid\"", "\"Number\"", "out of range", "3000000000"}},
        {"number past a double", probe + R"("Amount": 1e400}]}]}]})", {"scenes/Bad.json", "number overflow"}},
        {"integer of 400 digits",
         probe + R"("Number": )" + std::string(400, '9') + "}]}]}]}",
         {"scenes/Bad.json", "number overflow"}},
        {"number past a float",
         probe + R"("Amount": 1e300}]}]}]})",
         {"\"Root/Kid\"", "\"Amount\"", "number out of range", "1e+300"}},
        {"vector element past a float",
         probe + R"("Offset": [0, -1e300, 0]}]}]}]})",
         {"\"Offset\"", "number out of range"}},
        {"transform past a float",
         R"({"objects": [{"name": "Root", "scale": [1, 1, 1e39]}]})",
         {"\"Root\"", "\"scale\"", "number out of range"}},
        {"huge value in a message",
         probe + R"("Number": [")" + std::string(1 << 20, 'x') + R"("]}]}]}]})",
         {"\"Number\"", "expected an integer, got array [\"xxx"}},
        {"bad enum name", probe + R"("Mode": "Swim"}]}]}]})", {"\"Mode\"", "Walk, Run, Fly", "Swim"}},
        {"unresolved reference",
         probe + R"("Target": "@Root/Nobody"}]}]}]})",
         {"\"Root/Kid\"", "\"Target\"", "@Root/Nobody", "does not resolve"}},
        {"reference to an object without the component",
         probe + R"("Partner": "@Root"}]}]}]})",
         {"\"Partner\"", "\"Root\" has no Test_Probe"}},
        {"wrong element in a list",
         probe + R"("Numbers": [1, "x"]}]}]}]})",
         {"\"Numbers[1]\"", "expected an integer"}},
        {"nested record field",
         probe + R"("Record": {"Cnt": 1}}]}]}]})",
         {"\"Record.Cnt\"", "unknown field"}},
        {"missing resource",
         probe + R"("Icon": "sprites/none.png"}]}]}]})",
         {"\"Icon\"", "sprites/none.png", "not found"}},
        {"resource outside the assets",
         probe + R"("Icon": "../../etc/passwd"}]}]}]})",
         {"\"Icon\"", "inside the assets folder"}},
        {"handler that does not exist",
         probe + R"("On_Press": {"target": "@Root/Kid", "method": "Nope"}}]}]}]})",
         {"\"On_Press\"", "no handler \"Nope\""}},
        {"object without a name", R"({"objects": [{"components": []}]})", {"objects[0]", "\"name\""}},
        {"unknown object key",
         R"({"objects": [{"name": "Root", "colour": 3}]})",
         {"\"Root\"", "\"colour\"", "unknown field"}},
        {"bad transform",
         R"({"objects": [{"name": "Root", "position": [1, 2]}]})",
         {"\"Root\"", "\"position\""}},
    };
    test::Quiet_Log quiet;
    for (const Case& c : cases) {
        const std::string error = Load(c.json);
        for (const std::string& f : c.fragments)
            EXPECT_NE(error.find(f), std::string::npos)
                << c.what << ": \"" << f << "\" missing from: " << error;
    }
}

TEST_F(Scene_Errors, MissingSceneNamesTheSceneAndAsyncFailuresAreLogged) {
    test::Quiet_Log quiet;
    // Has to exist before the load, because the asynchronous failure is looked up in the captured
    // log and not in a returned result.
    engine::Log_Capture log;
    engine::World w(test::Test_Options(dir_.string()));
    const engine::Scene_Result r = w.Load_Scene_Now("Nowhere");
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("scene \"Nowhere\" not found"), std::string::npos) << r.Error;
    EXPECT_FALSE(w.Load_Scene_Now("../scenes/Nowhere").Ok);

    engine::Operation op = w.Load_Scene_Additive("Nowhere");
    // The outcome of an additive load is read after a Step. A failed operation still becomes Done,
    // so code waiting on it must check Succeeded too.
    w.Step(0.01f);
    EXPECT_TRUE(op->Done);
    EXPECT_FALSE(op->Succeeded);
    EXPECT_TRUE(log.Contains("scene \"Nowhere\" not found"));
}

TEST_F(Scene_Errors, AFailedLoadRunsNoHookAndRaisesNoEvent) {
    // The first objects are fine; the last one's field is not, so everything built goes again.
    std::ofstream(dir_ / "scenes" / "Bad.json") << R"({"objects": [
        {"name": "Fine", "components": [{"type": "Test_Probe", "Label": "fine"}],
         "children": [{"name": "Kid", "components": [{"type": "Test_Early_Probe", "Label": "kid"}]}]},
        {"name": "Broken", "components": [{"type": "Test_Field_Probe", "Flag": 1}]}]})";
    test::Quiet_Log quiet;
    test::Trace().clear();
    engine::World w(test::Test_Options(dir_.string()));
    struct Listener : engine::Component {
        int loads = 0;
        void On_Loaded(engine::Scene_Handle) { ++loads; }
    };
    auto& l = w.Create_Object("Listener").Add_Component<Listener>();
    w.Add_Scene_Loaded_Listener(engine::Bind<&Listener::On_Loaded>(&l));
    // The listener's own object is in this World, so a failed load has to bring the count back to
    // this value and not to zero.
    const size_t before = w.Object_Count();

    EXPECT_FALSE(w.Load_Scene_Now("Bad").Ok);
    engine::Scene_Handle handle;
    engine::Operation op = w.Load_Scene_Additive("Bad", &handle);
    w.Step(1.0f / 60);
    EXPECT_TRUE(op->Done);
    EXPECT_FALSE(op->Succeeded);
    EXPECT_FALSE(w.Scene_Is_Loaded(handle));
    EXPECT_EQ(l.loads, 0);
    EXPECT_EQ(w.Object_Count(), before);
    // The streamed part is evaluated only when the check fails, that is when the trace has a first
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(test::Trace().empty()) << test::Trace().front();
}

namespace {

// A scene whose one object Root/Kid holds a Test_Field_Probe with the given fields.
std::string Probe_Scene(const std::string& fields) {
    // Takes the members as raw JSON text, for example "Numbers": [1], and closes the same seven
    // levels as the probe prefix above.
    return R"({"objects": [{"name": "Root", "children": [{"name": "Kid", "components": [{"type": "Test_Field_Probe", )" +
           fields + "}]}]}]}";
}

// Root/N1/N2/... with n objects in the chain.
std::string Chain_Scene(int n) {
    // Built with two flat loops, so the helper itself does not recurse at 50000 levels. For n = 2
    // the first loop opens two objects with their children arrays and the second closes both.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < n; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < n; ++i) text += "]}";
    return text + "]}";
}

}  // namespace

// Each of these overflowed the stack in parsing, copying, describing or building.
TEST_F(Scene_Errors, NestingPastTheLimitIsAnErrorAndAChainJustInsideItLoadsAndGoes) {
    test::Quiet_Log quiet;
    const std::string deep_value = std::string(50000, '[') + std::string(50000, ']');
    // The same limit is reached in two ways: by a value nested inside one field, and by objects
    // nested inside objects.
    for (const std::string& text : {Probe_Scene(R"("Numbers": )" + deep_value), Chain_Scene(50000)}) {
        const std::string error = Load(text);
        EXPECT_NE(error.find("scenes/Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    }
    // Each object in a chain takes two levels (the object and its children array).
    const int deepest = (engine::Json_Max_Depth - 1) / 2;
    // One object more than deepest must fail and deepest itself must load, which pins the limit
    // from both sides. A change to how levels are counted shows up here.
    EXPECT_NE(Load(Chain_Scene(deepest + 1)).find("nested deeper than"), std::string::npos);
    std::ofstream(dir_ / "scenes" / "Chain.json") << Chain_Scene(deepest);
    engine::World w(test::Test_Options(dir_.string()));
    const engine::Scene_Result r = w.Load_Scene_Now("Chain");
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(w.Object_Count(), static_cast<size_t>(deepest));
    // Tearing the chain down goes as deep as building it did, so the unload is part of the check.
    w.Unload_Scene(r.Handle);
    test::Step_Frames(w, 2);
    EXPECT_EQ(w.Object_Count(), 0u);
}

TEST_F(Scene_Errors, AnEmptyRequiredReferenceNamesTheFileTheObjectTheComponentAndTheField) {
    // What a level checker sees: the flag on each required field, lists included.
    struct Required_Names : engine::Fields {
        std::vector<std::string> names;
        void Visit(std::string_view name, const engine::Field_Ref& ref) override {
            // Names arrive in the order Reflect visits the fields, and the comparison below
            // depends on that order.
            if (ref.Required) names.emplace_back(name);
        }
    } visitor;
    test::Required_Probe probe;
    probe.Reflect(visitor);
    EXPECT_EQ(visitor.names, (std::vector<std::string>{"Target", "Partner", "Partners"}));

    std::ifstream in(std::string(RUNNER_TEST_DATA) + "/scenes/Required.json");
    const engine::Json fixture = engine::Json::parse(in);
    {
        engine::World w(test::Test_Options());
        // If the untouched fixture did not load, the errors below could come from something other
        // than the blanked field, so the test stops here.
        ASSERT_TRUE(w.Load_Scene_Now("Required").Ok) << "the fixture itself is complete";
    }
    struct Case {
        std::string field;  // as the message names it
        std::function<void(engine::Json&)> blank;
        const char* says;
    };
    std::vector<Case> cases;
    // Two fields blanked in three ways give six cases. An erased key is reported as missing, while
    // null and an empty string both count as empty.
    for (const char* field : {"Target", "Partner"}) {
        cases.push_back(
            {field, [field](engine::Json& c) { c.erase(field); }, "required reference is missing"});
        cases.push_back(
            {field, [field](engine::Json& c) { c[field] = nullptr; }, "required reference is empty"});
        cases.push_back({field, [field](engine::Json& c) { c[field] = ""; }, "required reference is empty"});
    }
    // For a list the message names the element by its index, so a designer can tell which entry is
    // blank.
    cases.push_back(
        {"Partners[1]", [](engine::Json& c) { c["Partners"][1] = nullptr; }, "required reference is empty"});
    cases.push_back(
        {"Partners[1]", [](engine::Json& c) { c["Partners"][1] = ""; }, "required reference is empty"});
    test::Quiet_Log quiet;
    for (const Case& c : cases) {
        // A fresh copy per case keeps one blanked field from leaking into the next. The edit goes
        // to the first component of the first object, which must stay the required probe.
        engine::Json scene = fixture;
        c.blank(scene["objects"][0]["components"][0]);
        const std::string error = Load(scene.dump());
        // One continuous string, so unlike the fragment checks this also fixes the order: file,
        // object, component, field, reason.
        const std::string expected =
            std::string("scenes/Bad.json: object \"Holder\": Test_Required_Probe: field \"") + c.field +
            "\": " + c.says;
        EXPECT_NE(error.find(expected), std::string::npos)
            << "\"" << expected << "\" missing from: " << error;
    }
}

// std::filesystem used to throw on each of these and end the program.
TEST_F(Scene_Errors, FileSystemTroubleNamesThePathAndTheReason) {
    const fs::path scene = dir_ / "scenes" / "Bad.json";
    // Returns a setup step to run later. The text is captured by copy because the parameter is
    // gone by then; the scene path is a local of the test and can be captured by reference.
    const auto scene_text = [&](const std::string& text) {
        return [&, text] { std::ofstream(scene) << text; };
    };
    // The link's relative target is its own name, so following it never arrives anywhere.
    fs::create_directory_symlink("loop", dir_ / "loop");
    // Loses its permissions just before the loop and gets them back after it, so that TearDown can
    // open and remove it.
    fs::create_directory(dir_ / "locked");
    // Names of 300 characters exceed the usual 255 limit for one path component. A plain open of a
    // FIFO for reading waits for a writer, so a loader that did not check the file type would hang
    // on that case.
    const struct {
        const char* what;
        std::function<void()> setup;
        std::string name;
        std::vector<std::string> fragments;
        bool needs_permissions = false;
    } cases[] = {
        {"resource name too long",
         scene_text(Probe_Scene(R"("Icon": ")" + std::string(300, 'x') + R"(.png")")),
         "Bad",
         {"\"Icon\"", "xxxx.png", "File name too long"}},
        {"resource through a link loop",
         scene_text(Probe_Scene(R"("Icon": "loop/a.png")")),
         "Bad",
         {"\"Icon\"", "loop/a.png", "Too many levels of symbolic links"}},
        {"resource in a folder that cannot be searched",
         scene_text(Probe_Scene(R"("Icon": "locked/a.png")")),
         "Bad",
         {"\"Icon\"", "locked/a.png", "Permission denied"},
         true},
        {"scene file that is a FIFO",
         [&] { ASSERT_EQ(::mkfifo(scene.c_str(), 0600), 0); },
         "Bad",
         {"scenes/Bad.json", "is a FIFO"}},
        {"scene file that is a folder",
         [&] { fs::create_directory(scene); },
         "Bad",
         {"scenes/Bad.json", "is a folder"}},
        {"scene file through a link loop",
         [&] { fs::create_symlink("Bad.json", scene); },
         "Bad",
         {"scenes/Bad.json", "Too many levels of symbolic links"}},
        {"scene name too long", [] {}, std::string(300, 'n'), {"nnnn.json", "File name too long"}},
    };
    ::chmod((dir_ / "locked").c_str(), 0);
    test::Quiet_Log quiet;
    for (const auto& c : cases) {
        if (c.needs_permissions && ::geteuid() == 0) continue;  // root searches any folder
        // The previous case may have left a file, FIFO, folder or link under this name, and the
        // next setup needs it free. A link is removed itself, not followed.
        fs::remove_all(scene);
        // An ASSERT inside a setup leaves only that lambda, so the load below still runs.
        c.setup();
        const std::string error = Load_Named(c.name);
        for (const std::string& f : c.fragments)
            EXPECT_NE(error.find(f), std::string::npos)
                << c.what << ": \"" << f << "\" missing from: " << error;
    }
    ::chmod((dir_ / "locked").c_str(), 0700);
}
