/*
 * Tests weak references to objects and components, first directly and then as reflected scene
 * fields. A reference keeps its target until the world finishes the frame in which the target was
 * destroyed, and reads null from then on, even after the world itself is gone. The field tests
 * load the Refs scene as it stands, then load damaged copies of it and check the exact error text.
 */
#include "engine/core/ref.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/json_fields.h"
#include "engine/core/world.h"
#include "tests/engine/core/probes.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace test {
// Weak references as scene fields: two the scene must set, one optional, and a list.
class Ref_Probe : public engine::Component {
  public:
    engine::Ref<engine::Object> Target;
    engine::Ref<Probe> Partner;
    engine::Ref<engine::Object> Spare;
    std::vector<engine::Ref<Probe>> Partners;
    void Reflect(engine::Fields& f) override {
        f.Field("Target", Target, engine::Required)
            .Field("Partner", Partner, engine::Required)
            .Field("Spare", Spare)
            .Field("Partners", Partners);
    }
};
}  // namespace test

using Test_Ref_Probe = test::Ref_Probe;
// The registered alias is the type name that load errors print, as the expected text in the last
// test shows.
ENGINE_REGISTER_COMPONENT(Test_Ref_Probe);

namespace {

TEST(Ref, ReadsNullOnceItsObjectOrComponentIsDestroyedAtTheEndOfTheFrame) {
    engine::World w(test::Test_Options());
    engine::Object& kept = w.Create_Object("Kept");
    engine::Object& doomed = w.Create_Object("Doomed");
    test::Probe& on_doomed = doomed.Add_Component<test::Probe>();
    test::Probe& alone = kept.Add_Component<test::Probe>();

    const engine::Ref<engine::Object> to_kept(&kept);
    const engine::Ref<engine::Object> to_doomed(&doomed);
    const engine::Ref<test::Probe> to_on_doomed(&on_doomed);
    const engine::Ref<engine::Component> to_alone(&alone);  // held through a base type
    // The copy must go null by itself when the target dies, not only the reference it was made
    // from.
    const engine::Ref<engine::Component> copy = to_alone;
    EXPECT_EQ(to_doomed.Get(), &doomed);
    EXPECT_EQ(to_alone->Get_Component<test::Probe>(), &alone);
    EXPECT_EQ(&*to_on_doomed, &on_doomed);
    EXPECT_TRUE(copy == to_alone);
    EXPECT_TRUE(to_alone == &alone);

    // One object and one single component are destroyed, to cover both overloads; on_doomed is
    // never destroyed directly and has to follow its owner.
    w.Destroy(doomed);
    w.Destroy(alone);
    EXPECT_TRUE(to_doomed) << "still there until the frame ends";
    EXPECT_TRUE(to_alone);
    // One step of a sixtieth of a second ends the frame, which is when the pending destructions
    // take effect.
    w.Step(1.0f / 60);

    EXPECT_FALSE(to_doomed);
    EXPECT_EQ(to_doomed.Get(), nullptr);
    EXPECT_EQ(to_on_doomed.Get(), nullptr) << "a component goes with its object";
    EXPECT_EQ(to_alone.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_TRUE(to_alone == nullptr);
    EXPECT_EQ(to_kept.Get(), &kept) << "the object of a destroyed component lives on";

    // An empty reference and one to a destroyed target read the same.
    EXPECT_TRUE(to_doomed == engine::Ref<engine::Object>());
    EXPECT_FALSE(engine::Ref<test::Probe>(nullptr));
}

TEST(Ref, OutlivesTheWorldOfItsTarget) {
    // Declared outside the inner block so that it is still alive when the world is destroyed at
    // the closing brace.
    engine::Ref<engine::Object> ref;
    {
        engine::World w(test::Test_Options());
        ref = &w.Create_Object("Gone");
        EXPECT_TRUE(ref);
    }
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST(Ref_Field, LoadsAndResolvesLikeTheRawReferences) {
    engine::World w(test::Test_Options());
    const engine::Scene_Result r = w.Load_Scene_Now("Refs");
    ASSERT_TRUE(r.Ok) << r.Error;
    auto* p = w.Find_Root(w.Main_Scene(), "Holder")->Get_Component<test::Ref_Probe>();
    ASSERT_NE(p, nullptr);
    engine::Object* other = w.Find_Root(w.Main_Scene(), "Other");
    EXPECT_EQ(p->Target.Get(), w.Find_Path(w.Main_Scene(), "Other/Child"));
    EXPECT_EQ(p->Partner.Get(), other->Get_Component<test::Probe>());
    EXPECT_FALSE(p->Spare);
    ASSERT_EQ(p->Partners.size(), 2u);
    // Both fields name the same component, so the two references compare equal although they were
    // resolved separately.
    EXPECT_EQ(p->Partners[0], p->Partner);
    // An empty element keeps its place in the list, so the size is still 2; Partners is not marked
    // required, so it may hold one.
    EXPECT_FALSE(p->Partners[1]);

    // Written back as the raw references are: scene-only, so null.
    const engine::Json j = engine::Write_Fields(
        [](void* q, engine::Fields& f) { static_cast<test::Ref_Probe*>(q)->Reflect(f); }, p);
    EXPECT_TRUE(j["Target"].is_null());
    EXPECT_TRUE(j["Partners"][0].is_null());

    // Only Other is destroyed. Holder, which owns p, lives on, so p can still be read after the
    // step. Target pointed to a child of Other and goes null along with its parent.
    w.Destroy(*other);
    w.Step(1.0f / 60);
    EXPECT_FALSE(p->Target);
    EXPECT_FALSE(p->Partner);
    EXPECT_FALSE(p->Partners[0]);
}

TEST(Ref_Field, ARequiredRefLeftEmptyOrAWrongTargetIsALoadError) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("ref_fields_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    std::ifstream in(std::string(RUNNER_TEST_DATA) + "/scenes/Refs.json");
    const engine::Json fixture = engine::Json::parse(in);
    // Each case names the field the error must mention, the edit that breaks the component's JSON,
    // and a piece of the expected reason.
    struct Case {
        std::string field;
        std::function<void(engine::Json&)> change;
        const char* says;
    };
    std::vector<Case> cases;
    // The lambdas copy the pointer, which refers to a string literal and so stays valid after the
    // loop.
    for (const char* field : {"Target", "Partner"}) {
        cases.push_back(
            {field, [field](engine::Json& c) { c.erase(field); }, "required reference is missing"});
        cases.push_back(
            {field, [field](engine::Json& c) { c[field] = nullptr; }, "required reference is empty"});
        cases.push_back({field, [field](engine::Json& c) { c[field] = ""; }, "required reference is empty"});
        cases.push_back({field, [field](engine::Json& c) { c[field] = "@Nowhere"; }, "does not resolve"});
    }
    // The path does resolve, since the fixture's Target points at the same child, but that object
    // lacks the component type the field needs.
    cases.push_back({"Partner", [](engine::Json& c) { c["Partner"] = "@Other/Child"; },
                     "object \"Other/Child\" has no Test_Probe"});
    // For a list the error names the element, so the field is expected as Partners[1] and not just
    // Partners.
    cases.push_back({"Partners[1]", [](engine::Json& c) { c["Partners"][1] = "@Holder"; },
                     "object \"Holder\" has no Test_Probe"});
    test::Quiet_Log quiet;
    for (const Case& c : cases) {
        // Every case starts from a fresh copy, so one edit never carries over into the next.
        engine::Json scene = fixture;
        // Relies on the fixture listing Holder first, with the reference component as its first
        // component.
        c.change(scene["objects"][0]["components"][0]);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the world reads it.
        std::ofstream(dir / "scenes" / "Bad.json") << scene.dump();
        engine::World w(test::Test_Options(dir.string()));
        const engine::Scene_Result r = w.Load_Scene_Now("Bad");
        EXPECT_FALSE(r.Ok) << c.field << ": " << c.says;
        // A failed load must leave nothing behind, not even the objects whose own fields were
        // fine.
        EXPECT_EQ(w.Object_Count(), 0u);
        // For the last case this gives: scenes/Bad.json: object "Holder": Test_Ref_Probe: field
        // "Partners[1]":
        const std::string expected =
            "scenes/Bad.json: object \"Holder\": Test_Ref_Probe: field \"" + c.field + "\": ";
        EXPECT_NE(r.Error.find(expected), std::string::npos) << r.Error;
        EXPECT_NE(r.Error.find(c.says), std::string::npos) << r.Error;
    }
    // The loop uses EXPECT checks, which do not return early, so a failing case still reaches this
    // cleanup.
    fs::remove_all(dir);
}

}  // namespace
