/*
 * Components for tests of lifecycle order, field loading and required references. Probe turns each
 * lifecycle callback into a text entry in the vector behind Trace(), so a test can compare the
 * order of events across objects. The other components carry reflected fields that a scene fills
 * in by name.
 */
#pragma once
// Test components that write what happens to them into one shared trace.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace test {

// One vector serves the whole process, so entries from earlier worlds stay in it until a caller
// clears it.
std::vector<std::string>& Trace();

class Probe : public engine::Component {
  public:
    std::string Label = "probe";
    // Being a reflected field, Label can be set per probe in a scene, which tells the entries of
    // several probes apart.
    void Reflect(engine::Fields& f) override { f.Field("Label", Label); }
    void Awake() override { Note("Awake"); }
    void On_Enable() override { Note("On_Enable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        if (Trace_Updates) Note("Update");
    }
    void Fixed_Update() override {
        if (Trace_Updates) Note("Fixed_Update");
    }
    void On_Disable() override { Note("On_Disable"); }
    void On_Destroy() override { Note("On_Destroy"); }
    // Off by default, so stepping a world many frames does not bury the lifecycle entries under
    // per-frame ones.
    bool Trace_Updates = false;

  protected:
    // Joins label and event with a dot: a probe with the default label records "probe.Awake".
    void Note(const char* what) { Trace().push_back(Label + "." + what); }
};

// Runs its creation before ordinary components.
class Early_Probe : public Probe {};

// Every field kind the scene format knows, for the loader tests.
enum class Probe_Mode { Walk, Run, Fly };
// The argument only selects the overload by its type; its value is not used.
std::span<const std::string_view> Enum_Names(Probe_Mode);

struct Probe_Record {
    int Count = 0;
    std::string Name;
    // Not an override: a nested record needs no base class, just its own Reflect.
    void Reflect(engine::Fields& f) { f.Field("Count", Count).Field("Name", Name); }
};

class Field_Probe : public engine::Component {
  public:
    bool Flag = false;
    int Number = 0;
    float Amount = 0.0f;
    std::string Text;
    engine::vec3 Offset{0.0f};
    Probe_Mode Mode = Probe_Mode::Walk;
    engine::Object* Target = nullptr;
    Probe* Partner = nullptr;
    std::vector<int> Numbers;
    std::vector<Probe*> Partners;
    engine::Resource_Path Icon;
    Probe_Record Record;
    engine::Action On_Press;
    int Presses = 0;

    // Reflect exposes this by name beside the fields, and Presses counts how often it ran.
    void Press_Clicked() { ++Presses; }
    void Reflect(engine::Fields& f) override {
        f.Field("Flag", Flag)
            .Field("Number", Number)
            .Field("Amount", Amount)
            .Field("Text", Text)
            .Field("Offset", Offset)
            .Field("Mode", Mode)
            .Field("Target", Target)
            .Field("Partner", Partner)
            .Field("Numbers", Numbers)
            .Field("Partners", Partners)
            .Field("Icon", Icon)
            .Field("Record", Record)
            .Field("On_Press", On_Press)
            .Method<&Field_Probe::Press_Clicked>("Press_Clicked", this);
    }
};

// References a scene must set, alone and in a list.
class Required_Probe : public engine::Component {
  public:
    engine::Object* Target = nullptr;
    Probe* Partner = nullptr;
    std::vector<Probe*> Partners;
    void Reflect(engine::Fields& f) override {
        f.Field("Target", Target, engine::Required)
            .Field("Partner", Partner, engine::Required)
            .Field("Partners", Partners, engine::Required);
    }
};

}  // namespace test
