// Copying an object and its subtree: the copy is what the scene data would build again, with
// references into the subtree moved to the copy's own parts.
#include "engine/core/object_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace {

enum class Copy_Kind { Plain, Fancy };
// The unnamed parameter only picks the overload for this enum. The names stand in the order of the
// enumerators, so Fancy, with value 1, is names[1].
std::span<const std::string_view> Enum_Names(Copy_Kind) {
    static constexpr std::string_view names[] = {"Plain", "Fancy"};
    return names;
}

// Puts a reference inside a list of records, so the copy has to go through nested records as well
// as a component's direct fields.
struct Copy_Record {
    int Count = 0;
    engine::Object* Target = nullptr;
    void Reflect(engine::Fields& f) { f.Field("Count", Count).Field("Target", Target); }
};

// Reflect decides what a copy receives: the fields named there are carried over, and the rest
// start from their defaults. The declared fields mix plain values, an enum, a resource path,
// strong and weak references, a handler and a list of records.
struct Copy_Probe : engine::Component {
    int Number = 0;
    std::string Text;
    engine::vec3 Offset{0.0f};
    Copy_Kind Kind = Copy_Kind::Plain;
    engine::Resource_Path Picture;
    // Child_Object and Outside_Object have the same type; what differs is whether the target lies
    // inside the copied subtree, which decides between moving the reference and keeping it.
    engine::Object* Child_Object = nullptr;
    engine::Object* Outside_Object = nullptr;
    Copy_Probe* Partner = nullptr;
    engine::Ref<engine::Object> Weak_Child;
    engine::Action Handler;
    std::vector<Copy_Record> Records;
    // Not declared: a copy starts without it.
    int Runtime_State = 0;
    // What Awake saw, to show the fields were all in place by then.
    int Number_At_Awake = -1;
    engine::Object* Child_At_Awake = nullptr;
    // Not declared in Reflect either, so each copy counts from 0 and the count shows which probe a
    // handler reached.
    int Pokes = 0;

    void Poke() { ++Pokes; }
    void Awake() override {
        Number_At_Awake = Number;
        Child_At_Awake = Child_Object;
    }
    void Reflect(engine::Fields& f) override {
        f.Field("Number", Number)
            .Field("Text", Text)
            .Field("Offset", Offset)
            .Field("Kind", Kind)
            .Field("Picture", Picture)
            .Field("Child_Object", Child_Object)
            .Field("Outside_Object", Outside_Object)
            .Field("Partner", Partner)
            .Field("Weak_Child", Weak_Child)
            .Field("Handler", Handler)
            .Field("Records", Records);
        // Declares Poke by name next to the fields. The fixture's handlers are bound to this
        // method, and a handler bound inside the subtree has to find it again on the copy's probe.
        f.Method<&Copy_Probe::Poke>("Poke", this);
    }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(Copy_Probe);

namespace {

// Template (inactive) / Child (with a partner probe), and an Outside object elsewhere.
struct Copy_Object_Test : ::testing::Test {
    void SetUp() override {
        outside = &world.Create_Object("Outside");
        parent = &world.Create_Object("Parent");
        // Gives the parent a child beforehand, so a test can tell that the copy is put last and
        // not merely that it is there.
        world.Create_Object("Existing", parent);
        world.Begin_Batch();
        original = &world.Create_Object("Template");
        original->Set_Tag("Card");
        // Turned off before its probe is added, so the probe's Awake waits until a test activates
        // the object.
        original->Set_Active(false);
        original->Transform().Set_Local_Position({1, 2, 3});
        original->Transform().Set_Local_Scale({2, 2, 2});
        child = &world.Create_Object("Child", original);
        // The child has its own inactive flag, so activating the template later does not turn the
        // child on.
        child->Set_Active(false);
        // Added before the template's own probe, whose Partner and Handler point to it.
        partner = &child->Add_Component<Copy_Probe>();
        probe = &original->Add_Component<Copy_Probe>();
        probe->Number = 7;
        probe->Text = "seven";
        probe->Offset = {4, 5, 6};
        probe->Kind = Copy_Kind::Fancy;
        probe->Picture.Path = "sprites/x.png";
        probe->Child_Object = child;
        probe->Outside_Object = outside;
        probe->Partner = partner;
        probe->Weak_Child = child;
        // This handler leads to a probe inside the subtree and the partner's handler to one
        // outside, so the two cover both outcomes of a copy.
        probe->Handler = engine::Bind<&Copy_Probe::Poke>(partner);
        // One record points into the subtree and one out of it, so a single list must hold a moved
        // and a kept reference.
        probe->Records = {{1, child}, {2, outside}};
        // Differs from the default 0, so a copy that carried it over by mistake would be noticed.
        probe->Runtime_State = 99;
        partner->Handler = engine::Bind<&Copy_Probe::Poke>(outside_probe());
        world.End_Batch();
    }
    // Adds the probe on the first call and returns the same one afterwards. SetUp makes that call,
    // so the tests can read outside_probe_ directly.
    Copy_Probe* outside_probe() {
        if (!outside_probe_) outside_probe_ = &outside->Add_Component<Copy_Probe>();
        return outside_probe_;
    }

    // Owns all the objects and components that the pointers below refer to. Each test gets a fresh
    // fixture and so a fresh world.
    engine::World world;
    engine::Object* outside = nullptr;
    engine::Object* parent = nullptr;
    engine::Object* original = nullptr;
    engine::Object* child = nullptr;
    Copy_Probe* probe = nullptr;
    Copy_Probe* partner = nullptr;
    Copy_Probe* outside_probe_ = nullptr;
};

}  // namespace

TEST_F(Copy_Object_Test, TheCopyHoldsTheDeclaredFieldsAndPointsIntoItself) {
    engine::Object& copy = engine::Copy_Object(*original, parent);
    // "Existing" and the new copy.
    ASSERT_EQ(parent->Transform().Children().size(), 2u);
    EXPECT_EQ(&parent->Transform().Children().back()->Owner(), &copy) << "made the last child";
    EXPECT_EQ(copy.Name(), "Template");
    EXPECT_EQ(copy.Tag(), "Card");
    EXPECT_FALSE(copy.Active_Self()) << "activation is copied too";
    EXPECT_EQ(copy.Transform().Local_Position(), engine::vec3(1, 2, 3));
    EXPECT_EQ(copy.Transform().Local_Scale(), engine::vec3(2, 2, 2));
    ASSERT_EQ(copy.Transform().Children().size(), 1u);
    engine::Object& copy_child = copy.Transform().Children()[0]->Owner();
    EXPECT_EQ(copy_child.Name(), "Child");
    EXPECT_FALSE(copy_child.Active_Self());

    auto* c = copy.Get_Component<Copy_Probe>();
    auto* c_partner = copy_child.Get_Component<Copy_Probe>();
    ASSERT_TRUE(c && c_partner);
    EXPECT_EQ(c->Number, 7);
    EXPECT_EQ(c->Text, "seven");
    EXPECT_EQ(c->Offset, engine::vec3(4, 5, 6));
    EXPECT_EQ(c->Kind, Copy_Kind::Fancy);
    EXPECT_EQ(c->Picture.Path, "sprites/x.png");
    EXPECT_EQ(c->Runtime_State, 0);
    // Into the subtree: the copy's own parts; elsewhere: kept.
    EXPECT_EQ(c->Child_Object, &copy_child);
    EXPECT_EQ(c->Partner, c_partner);
    EXPECT_EQ(c->Weak_Child.Get(), &copy_child);
    EXPECT_EQ(c->Outside_Object, outside);
    ASSERT_EQ(c->Records.size(), 2u);
    EXPECT_EQ(c->Records[0].Target, &copy_child);
    EXPECT_EQ(c->Records[1].Target, outside);
    EXPECT_EQ(c->Records[1].Count, 2);
    // Handlers: one bound inside the subtree calls the copy, one bound outside stays.
    c->Handler();
    // The copy's handler must count on the copy's partner; a count on the original's partner would
    // mean the binding was carried over unchanged.
    EXPECT_EQ(c_partner->Pokes, 1);
    EXPECT_EQ(partner->Pokes, 0);
    c_partner->Handler();
    EXPECT_EQ(outside_probe_->Pokes, 1);
    // The original is untouched.
    EXPECT_EQ(probe->Child_Object, child);
    EXPECT_EQ(probe->Runtime_State, 99);
}

TEST_F(Copy_Object_Test, CreationWaitsForActivationAndSeesEveryField) {
    engine::Object& copy = engine::Copy_Object(*original, parent);
    auto* c = copy.Get_Component<Copy_Probe>();
    EXPECT_EQ(c->Number_At_Awake, -1) << "an inactive copy is not created yet";
    // Creates the probe on the copy's root only; the copied child is still off by its own flag.
    copy.Set_Active(true);
    EXPECT_EQ(c->Number_At_Awake, 7);
    EXPECT_EQ(c->Child_At_Awake, &copy.Transform().Children()[0]->Owner());

    // An active original gives a copy that is created at once, fields in place.
    original->Set_Active(true);
    // Without a parent the copy becomes a root of the main scene. It is active like its original,
    // so Awake has already run when Copy_Object returns, and it saw Number 7 and not the default
    // 0.
    engine::Object& live = engine::Copy_Object(*original, nullptr);
    EXPECT_EQ(live.Get_Component<Copy_Probe>()->Number_At_Awake, 7);
    EXPECT_TRUE(world.Find_Root(world.Main_Scene(), "Template")) << "no parent: a root of the scene";
}

TEST_F(Copy_Object_Test, ACopyMadeUnderItsOriginalCopiesOnlyWhatWasThere) {
    original->Set_Active(true);
    // The copy is hung under the very object being copied, so it turns up among the children while
    // the work is going on. It must not be taken for part of the original, or the copying would
    // feed on itself.
    engine::Copy_Object(*original, original);
    ASSERT_EQ(original->Transform().Children().size(), 2u);
    engine::Object& copy = original->Transform().Children()[1]->Owner();
    // Just the copy of "Child". The original now has two children, and the second is this copy,
    // which must not hold a copy of itself.
    EXPECT_EQ(copy.Transform().Children().size(), 1u);
}

TEST_F(Copy_Object_Test, UIRectanglesKeepTheirPlacement) {
    world.Begin_Batch();
    engine::Object& card = world.Create_Object("Card", parent);
    engine::Rect_Transform& r = engine::Rect_Transform::Of(card);
    r.Anchor_Min = {0.5f, 1.0f};
    r.Anchor_Max = {0.5f, 1.0f};
    r.Size_Delta = {420, 680};
    r.Anchored_Position = {10, -20};
    world.End_Batch();
    engine::Object& copy = engine::Copy_Object(card, parent);
    const auto* c = copy.Get_Component<engine::Rect_Transform>();
    ASSERT_NE(c, nullptr);
    // r still refers to the original's rectangle, so these lines compare the two field by field.
    EXPECT_EQ(c->Anchor_Min, r.Anchor_Min);
    EXPECT_EQ(c->Size_Delta, r.Size_Delta);
    EXPECT_EQ(c->Anchored_Position, r.Anchored_Position);
}
