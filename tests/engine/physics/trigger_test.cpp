/*
 * Moves colliders and bodies through a small physics world and compares the enter and exit events
 * with the expected text. The fixture's helpers build the scene, Frames runs the steps, and Take
 * hands over the lines logged since the last Take, so a check sees only what happened after the
 * one before it. Each meeting of two listening sides gives two lines, and the volume created first
 * is named first. Other cases cover handlers that destroy or disable volumes, shapes that change
 * size, bodies that leave and return, and layers that do not meet.
 */
#include <gtest/gtest.h>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/physics/physics_settings.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::vec3;
using physics_test::Event_Log;
using physics_test::Physics_Fixture;

using Trigger_Events = Physics_Fixture;

TEST_F(Trigger_Events, Enter_And_Exit_Come_Once_Per_Pair_After_The_Step) {
    Zone("Zone", vec3(0.0f));
    engine::Rigid_Body& mover = Mover("Mover", vec3(-3.0f, 0.0f, 0.0f));
    Frames(2);
    EXPECT_TRUE(Take().empty());

    // Setting the transform is enough to carry the body along: the next frame finds the overlap at
    // its new place.
    mover.Transform().Set_Position(vec3(0.2f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_EQ(Take(), (Event_Log{"Zone enter Mover", "Mover enter Zone"}));
    Frames(5);
    EXPECT_TRUE(Take().empty()) << "staying inside says nothing";

    mover.Transform().Set_Position(vec3(3.0f, 0.0f, 0.0f));
    // Three frames are run although one would show the exit, so that a repeated exit would be
    // caught as well.
    Frames(3);
    EXPECT_EQ(Take(), (Event_Log{"Zone exit Mover", "Mover exit Zone"}));

    mover.Transform().Set_Position(vec3(0.0f));
    Frames(2);
    EXPECT_EQ(Take(), (Event_Log{"Zone enter Mover", "Mover enter Zone"}));
}

// The zone has no body, so it hears the event once. The other volume sits on a child of the object
// that holds the body, so both the child and the body's object hear it, and the coin is told the
// child's name, Feet.
TEST_F(Trigger_Events, Reach_The_Volumes_Object_And_Its_Bodys_Object) {
    Zone("Coin", vec3(0.0f));
    engine::Object& player = Make("Player", vec3(-3.0f, 0.0f, 0.0f));
    Listen(player);
    player.Add_Component<engine::Rigid_Body>().Is_Kinematic = true;
    // The position is given in the world, so the feet hang at (0, -1, 0) from the player. Moving
    // the player to (0, 1, 0) therefore puts them on the coin at the origin.
    engine::Object& feet = Make("Feet", vec3(-3.0f, -1.0f, 0.0f), &player);
    Listen(feet);
    feet.Add_Component<engine::Box_Collider>();
    Frames(1);
    ASSERT_TRUE(Take().empty());

    player.Transform().Set_Position(vec3(0.0f, 1.0f, 0.0f));  // the feet reach the coin
    Frames(1);
    EXPECT_EQ(Take(), (Event_Log{"Coin enter Feet", "Feet enter Coin", "Player enter Coin"}));
}

TEST_F(Trigger_Events, Touching_Triggers_Meet_While_Only_One_Of_Them_Is_Awake) {
    // The magnet on a kinematic character reaching a collectable that sleeps.
    engine::Object& coin = Make("Coin", vec3(0.0f));
    Listen(coin);
    auto& coin_body = coin.Add_Component<engine::Rigid_Body>();
    // With gravity the coin would fall away from the origin before the magnet comes.
    coin_body.Use_Gravity = false;
    auto& coin_volume = coin.Add_Component<engine::Sphere_Collider>();
    coin_volume.Is_Trigger = true;
    engine::Object& magnet = Make("Magnet", vec3(-5.0f, 0.0f, 0.0f));
    Listen(magnet);
    magnet.Add_Component<engine::Rigid_Body>().Is_Kinematic = true;
    auto& field = magnet.Add_Component<engine::Sphere_Collider>();
    field.Is_Trigger = true;
    field.Set_Radius(2.0f);
    Frames(1);
    // Put to sleep by hand rather than by waiting. The frame after it proves that a step with the
    // magnet 5 units away leaves the coin asleep.
    coin_body.Sleep();
    Frames(1);
    ASSERT_TRUE(coin_body.Is_Sleeping());

    // The centres are now 2 apart, which is the field's own radius, so the coin's radius makes the
    // overlap.
    magnet.Transform().Set_Position(vec3(-2.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_EQ(Take(), (Event_Log{"Coin enter Magnet", "Magnet enter Coin"}));
    EXPECT_TRUE(coin_body.Is_Sleeping()) << "a trigger pushes nothing and wakes nothing";

    // The magnet's pull wakes the collectable; it flies to the magnet and is heard leaving.
    coin_body.Add_Impulse(vec3(-10.0f, 0.0f, 0.0f));
    EXPECT_FALSE(coin_body.Is_Sleeping());
    Frames(10);
    // The coin covers about 0.2 a frame, so ten frames bring it from 0 to the magnet's centre at
    // -2. Nothing stops it there, and 30 more frames take it to about -8, well past the field's
    // edge at -4.
    EXPECT_NEAR(coin_body.Position().x, -2.0f, 0.05f);
    EXPECT_TRUE(Take().empty()) << "still inside the field";
    Frames(30);
    EXPECT_EQ(Take(), (Event_Log{"Coin exit Magnet", "Magnet exit Coin"}));
}

// Destroys one zone's object and disables the other zone while the first event is delivered.
struct Wrecker : engine::Component {
    // May stay null, in which case no second zone is disabled.
    engine::Collider* Disable = nullptr;
    int Enters = 0;
    // Both changes are made from inside the delivery. Destroy only marks the object, which lasts
    // until the end of the frame, while disabling takes effect for the pairs still to be
    // delivered.
    void On_Trigger_Enter(engine::Collider& other) override {
        ++Enters;
        World().Destroy(other.Game_Object());
        if (Disable) Disable->Set_Enabled(false);
    }
};

TEST_F(Trigger_Events, A_Handler_May_Destroy_Or_Disable_Either_Side_During_Delivery) {
    // Both zones stand at the same place, so one move makes two pairs in the same step. First is
    // created before Second, which fixes the order in which the pairs are delivered.
    engine::Sphere_Collider& first = Zone("First", vec3(5.0f, 0.0f, 0.0f));
    engine::Sphere_Collider& second = Zone("Second", vec3(5.0f, 0.0f, 0.0f));
    engine::Rigid_Body& mover = Mover("Mover", vec3(0.0f));
    auto& wrecker = mover.Game_Object().Add_Component<Wrecker>();
    wrecker.Disable = &second;
    engine::Ref<engine::Sphere_Collider> first_ref(&first);
    Frames(1);

    mover.Transform().Set_Position(vec3(5.0f, 0.0f, 0.0f));
    Frames(1);
    // First's pair comes first; its mover side destroys First and disables Second, so Second's
    // pair, still to come, is not delivered at all.
    EXPECT_EQ(Take(), (Event_Log{"First enter Mover", "Mover enter First"}));
    // A count of 1 shows that Second's pair did not reach the handler either, not just that it is
    // absent from the log.
    EXPECT_EQ(wrecker.Enters, 1);
    EXPECT_FALSE(first_ref) << "destroyed at the end of that frame";
    EXPECT_EQ(Physics().Collider_Count(), 1u);  // the mover's own

    Frames(3);
    EXPECT_TRUE(Take().empty()) << "volumes that leave get no exit";
}

TEST_F(Trigger_Events, A_Handler_That_Disables_Its_Own_Volume_Stops_The_Rest_Of_Its_Delivery) {
    struct Self_Disabler : engine::Component {
        void On_Trigger_Enter(engine::Collider&) override {
            Game_Object().Get_Component<engine::Collider>()->Set_Enabled(false);
        }
    };
    Zone("Zone", vec3(0.0f));
    engine::Object& player = Make("Player", vec3(-3.0f, 0.0f, 0.0f));
    Listen(player);
    player.Add_Component<engine::Rigid_Body>().Is_Kinematic = true;
    engine::Object& hand = Make("Hand", vec3(-3.0f, 0.0f, 0.0f), &player);
    hand.Add_Component<engine::Sphere_Collider>();
    // Added before the hand's own listener, so it hears the event first and turns the collider
    // off. Neither that listener nor the player's is then called, and only the zone's line is
    // logged. Swapping these two lines would change the expected log.
    hand.Add_Component<Self_Disabler>();
    Listen(hand);
    Frames(1);

    player.Transform().Set_Position(vec3(0.0f));
    // The second frame would bring out an exit, if disabling the volume made one.
    Frames(2);
    EXPECT_EQ(Take(), (Event_Log{"Zone enter Hand"}));
}

TEST_F(Trigger_Events, A_Static_Volume_Follows_Its_Moving_Object_And_Parent) {
    engine::Object& arm = Make("Arm", vec3(10.0f, 0.0f, 0.0f));
    engine::Object& blade = Make("Blade", vec3(12.0f, 0.0f, 0.0f), &arm);
    Listen(blade);
    auto& edge = blade.Add_Component<engine::Box_Collider>();
    edge.Is_Trigger = true;
    Mover("Runner", vec3(0.0f));
    Frames(2);
    ASSERT_TRUE(Take().empty());

    // The blade was made 2 units to the right of the arm, so an arm at -2 puts it at x = 0, on the
    // runner.
    arm.Transform().Set_Position(vec3(-2.0f, 0.0f, 0.0f));  // the blade comes to the runner
    Frames(1);
    EXPECT_EQ(Take(), (Event_Log{"Blade enter Runner", "Runner enter Blade"}));

    // A local x of 5 under an arm at -2 is 3 in the world, clear of the runner again.
    blade.Transform().Set_Local_Position(vec3(5.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_EQ(Take(), (Event_Log{"Blade exit Runner", "Runner exit Blade"}));

    // A swing by turning the parent.
    arm.Transform().Set_Position(vec3(0.0f));
    // With the arm back at the origin the blade is 3 above the runner, so this frame must log
    // nothing before the swing starts.
    blade.Transform().Set_Local_Position(vec3(0.0f, 3.0f, 0.0f));
    Frames(1);
    ASSERT_TRUE(Take().empty());
    arm.Transform().Set_Local_Euler_Angles(vec3(0.0f, 0.0f, 90.0f));  // the blade turns down to x = -3
    // The turn takes the local (0, 3, 0) to (-3, 0, 0), and an arm at x = 3 brings the blade back
    // to 0.
    arm.Transform().Set_Position(vec3(3.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_EQ(Take(), (Event_Log{"Blade enter Runner", "Runner enter Blade"}));
}

TEST_F(Trigger_Events, A_Static_Volume_Scaled_Step_After_Step_Takes_Each_Size) {
    // A zone punched by a scale tween: its object grows and shrinks over several steps.
    engine::Object& zone = Make("Zone", vec3(4.0f, 0.0f, 0.0f));
    Listen(zone);
    zone.Add_Component<engine::Box_Collider>().Is_Trigger = true;
    Mover("Runner", vec3(0.0f));
    Frames(2);
    ASSERT_TRUE(Take().empty());
    // The box reaches the runner's sphere (x up to 0.5) once it is wider than 7.
    const struct {
        // Used as the x scale of a box one unit wide and centred at x = 4, so its near face is at
        // 4 - width / 2. At 6 that is 1, short of the runner; at 8 it is 0, inside it.
        float width;
        // Empty where the new size leaves the pair as it was, as from 8 to 10 and back to 8.
        Event_Log events;
    } steps[] = {
        {2.0f, {}},
        {4.0f, {}},
        {6.0f, {}},
        {8.0f, {"Zone enter Runner", "Runner enter Zone"}},
        {10.0f, {}},
        {8.0f, {}},
        {6.0f, {"Zone exit Runner", "Runner exit Zone"}},
        {1.0f, {}},
        {9.0f, {"Zone enter Runner", "Runner enter Zone"}},
    };
    for (const auto& step : steps) {
        zone.Transform().Set_Local_Scale(vec3(step.width, 1.0f, 1.0f));
        Frames(1);
        EXPECT_EQ(Take(), step.events) << "width " << step.width;
    }
}

TEST_F(Trigger_Events, A_Static_Capsule_Turned_To_Another_Axis_Takes_Its_New_Shape) {
    engine::Object& beam = Make("Beam", vec3(3.0f, 0.0f, 0.0f));
    Listen(beam);
    auto& capsule = beam.Add_Component<engine::Capsule_Collider>();
    capsule.Is_Trigger = true;
    capsule.Height = 6.0f;  // along x from 0 to 6: it reaches the runner
    capsule.Direction = engine::Capsule_Direction::X;
    Mover("Runner", vec3(0.0f));
    Frames(2);
    EXPECT_EQ(Take(), (Event_Log{"Beam enter Runner", "Runner enter Beam"}));
    capsule.Direction = engine::Capsule_Direction::Y;
    // The direction is a plain field, so a collider already in the world is told to rebuild its
    // shape. Standing along y, the capsule reaches only its radius from x = 3 and lets the runner
    // go. The first direction needed no such call, being set before the first frame.
    capsule.Refresh_Shape();
    Frames(1);
    EXPECT_EQ(Take(), (Event_Log{"Beam exit Runner", "Runner exit Beam"}));
    capsule.Direction = engine::Capsule_Direction::X;
    capsule.Refresh_Shape();
    Frames(1);
    EXPECT_EQ(Take(), (Event_Log{"Beam enter Runner", "Runner enter Beam"}));
}

TEST_F(Trigger_Events, A_Static_Solid_Scaled_Under_A_Body_Holds_It_At_Its_New_Top) {
    Physics().Set_Gravity(vec3(0.0f, -10.0f, 0.0f));
    engine::Object& floor = Make("Floor", vec3(0.0f, -0.5f, 0.0f));
    // One unit high and centred at -0.5, so its top is at 0 and a ball of radius 0.5 rests with
    // its centre at 0.5.
    floor.Add_Component<engine::Box_Collider>().Size = vec3(4.0f, 1.0f, 4.0f);
    engine::Object& ball = Make("Ball", vec3(0.0f, 0.5f, 0.0f));
    ball.Add_Component<engine::Sphere_Collider>().Radius = 0.5f;
    auto& body = ball.Add_Component<engine::Rigid_Body>();
    body.Interpolate = false;
    Frames(30);
    EXPECT_NEAR(body.Position().y, 0.5f, 0.05f);
    // Grown upwards over a few steps, as a tween does: the top rises from 0 to 1.
    for (float height : {1.5f, 2.0f, 2.5f, 3.0f}) {
        floor.Transform().Set_Local_Scale(vec3(1.0f, height, 1.0f));
        // The centre moves with the height so that the top is at 1: height 1.5 gives a centre of
        // 0.25 and a top of 0.25 + 0.75. The ball's centre should then settle at 1.5.
        floor.Transform().Set_Position(vec3(0.0f, 1.0f - height * 0.5f, 0.0f));
        Frames(1);
    }
    // Shrunk again well within Bullet's two seconds before a resting body sleeps.
    Frames(40);
    EXPECT_NEAR(body.Position().y, 1.5f, 0.05f) << "resting on the grown box";
    floor.Transform().Set_Local_Scale(vec3(1.0f, 1.0f, 1.0f));
    floor.Transform().Set_Position(vec3(0.0f, -0.5f, 0.0f));
    // A fall of 1 unit at gravity 10 takes about 0.45 seconds, and the frames beyond that let the
    // ball settle. A body left asleep in the air would stay at 1.5.
    Frames(90);
    EXPECT_NEAR(body.Position().y, 0.5f, 0.05f) << "fallen back onto the shrunk box";
}

TEST_F(Trigger_Events, Bodies_Leave_Without_Exit_And_Come_Back_With_Enter) {
    Zone("Zone", vec3(0.0f));
    engine::Rigid_Body& mover = Mover("Mover", vec3(0.0f));
    Frames(1);
    ASSERT_EQ(Take().size(), 2u);
    ASSERT_EQ(Physics().Body_Count(), 1u);

    mover.Game_Object().Set_Active(false);
    // The counts change at once, before any frame is run. The one collider left is the zone's.
    EXPECT_EQ(Physics().Body_Count(), 0u);
    EXPECT_EQ(Physics().Collider_Count(), 1u);
    Frames(2);
    EXPECT_TRUE(Take().empty());

    mover.Game_Object().Set_Active(true);
    // The mover comes back at the same place and is heard entering again, although no exit was
    // heard: leaving the world forgot the pair.
    Frames(1);
    EXPECT_EQ(Take(), (Event_Log{"Zone enter Mover", "Mover enter Zone"}));

    engine::Ref<engine::Rigid_Body> ref(&mover);
    W.Destroy(mover.Game_Object());
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Physics().Body_Count(), 0u);
    Frames(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Trigger_Events, A_Removed_Body_Leaves_Its_Volumes_Static) {
    Zone("Zone", vec3(0.0f));
    engine::Rigid_Body& mover = Mover("Mover", vec3(-3.0f, 0.0f, 0.0f));
    Frames(1);
    // Destroys only the body component. The object and its collider stay, so two colliders are
    // still counted below.
    W.Destroy(mover);
    Frames(1);
    EXPECT_EQ(Physics().Body_Count(), 0u);
    EXPECT_EQ(Physics().Collider_Count(), 2u);
    // A static volume moved into a static zone: statics do not meet each other.
    engine::Object* o = W.Find_Path(W.Main_Scene(), "Mover");
    ASSERT_NE(o, nullptr);
    o->Transform().Set_Position(vec3(0.0f));
    Frames(2);
    EXPECT_TRUE(Take().empty());
}

struct Layer_Case {
    const char* Zone_Layer;
    const char* Mover_Layer;
    // True when the mover's arrival must give an enter on both sides, false when it must give
    // nothing.
    bool Meet;
};

class Trigger_Layers : public Physics_Fixture, public ::testing::WithParamInterface<Layer_Case> {};

TEST_P(Trigger_Layers, Layers_That_Do_Not_Meet_Make_No_Events) {
    // Default is not in this list and yet can be named below: it exists without being asked for.
    // Pairs of layers meet unless they are switched off, so Trap and Player still do.
    Physics().Set_Layers({"Player", "Collectable", "Trap"});
    Physics().Set_Layers_Meet("Collectable", "Collectable", false);
    Physics().Set_Layers_Meet("Collectable", "Trap", false);
    Physics().Set_Layers_Meet("Collectable", "Default", false);

    // Both layers are set before the first frame, and the mover starts outside the zone, so its
    // arrival is judged by them.
    Zone("Zone", vec3(0.0f)).Layer = GetParam().Zone_Layer;
    engine::Rigid_Body& mover = Mover("Mover", vec3(-3.0f, 0.0f, 0.0f));
    mover.Game_Object().Get_Component<engine::Collider>()->Layer = GetParam().Mover_Layer;
    Frames(1);
    mover.Transform().Set_Position(vec3(0.0f));
    Frames(2);
    EXPECT_EQ(Take().size(), GetParam().Meet ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Pairs, Trigger_Layers,
                         ::testing::Values(Layer_Case{"Collectable", "Player", true},
                                           Layer_Case{"Trap", "Player", true},
                                           Layer_Case{"Collectable", "Collectable", false},
                                           Layer_Case{"Collectable", "Trap", false},
                                           Layer_Case{"Collectable", "Default", false},
                                           Layer_Case{"Default", "Default", true}));

TEST_F(Trigger_Events, Settings_Set_Layers_Pairs_And_Gravity_And_Unknown_Names_Fall_Back_Once) {
    engine::Object& o = Make("Settings", vec3(0.0f));
    auto& settings = o.Add_Component<engine::Physics_Settings>();
    settings.Layers = {"Player", "Coin"};
    // One good pair, one naming a layer that does not exist, and one that is no pair at all. The
    // last two must be reported without spoiling the first.
    settings.Ignore = {"Coin/Coin", "Coin/Nowhere", "Player"};
    settings.Gravity = vec3(0.0f, -20.0f, 0.0f);
    engine::Log_Capture log;
    settings.Awake();  // as the scene's creation runs it
    EXPECT_EQ(Physics().Layer_Index("Default"), 0);
    // Named layers are numbered after Default, in the order given: Player is 1 and Coin is 2.
    EXPECT_EQ(Physics().Layer_Index("Coin"), 2);
    EXPECT_FALSE(Physics().Layers_Meet(2, 2));
    EXPECT_TRUE(Physics().Layers_Meet(1, 2));
    EXPECT_EQ(Physics().Gravity(), vec3(0.0f, -20.0f, 0.0f));
    EXPECT_TRUE(log.Contains("field \"Ignore\": \"Coin/Nowhere\" names unknown layer \"Nowhere\""));
    EXPECT_TRUE(log.Contains("field \"Ignore\": \"Player\" is not \"A/B\""));

    // Drops the messages about the settings, so that only those about the colliders are counted.
    log.Clear();
    Zone("A", vec3(0.0f)).Layer = "Ghost";
    Zone("B", vec3(5.0f)).Layer = "Ghost";
    Frames(1);
    int told = 0;
    for (const auto& line : log.Lines())
        told += line.Text.find("unknown layer \"Ghost\"") != std::string::npos;
    // Two colliders name the same unknown layer, but it is reported once per name and not once per
    // collider.
    EXPECT_EQ(told, 1);
}

}  // namespace
