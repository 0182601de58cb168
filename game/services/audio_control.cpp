/*
 * Starts and stops audio sources found by the name of their object, and sends haptic requests with
 * one shared set of options. Every lookup scans the list that Awake gathers, and a name without a
 * match there plays nothing. The continuous haptic is a routine that runs for as long as a shared
 * flag stays up.
 */
#include "game/services/audio_control.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

ENGINE_REGISTER_COMPONENT(Audio_Control);

void Audio_Control::Reflect(engine::Fields& f) {
    f.Field("Haptic_Continuous_Active", Haptic_Continuous_Active);
}

void Audio_Control::Awake() {
    Audio_Sources.clear();
    Game_Object().Get_Components_In_Children(Audio_Sources);
}

// Scans in the order gathered, so of two objects with the same name the first one wins. Null means
// no match, and callers must check for it.
engine::Audio_Source* Audio_Control::Get_Sound(std::string_view name) {
    for (engine::Audio_Source* source : Audio_Sources)
        if (source->Game_Object().Name() == name) return source;
    return nullptr;
}

void Audio_Control::Play(std::string_view name) {
    if (engine::Audio_Source* source = Get_Sound(name)) source->Play();
}

void Audio_Control::Play(std::string_view name, float randomize_pitch) {
    engine::Audio_Source* source = Get_Sound(name);
    if (!source) return;
    // A randomize_pitch of 0.1 draws between 0.9 and 1.1. The plain Play does not set the pitch
    // back.
    source->Set_Pitch(engine::Random::Range(1.0f - randomize_pitch, 1.0f + randomize_pitch));
    source->Play();
}

void Audio_Control::Stop_Play(std::string_view name) {
    if (engine::Audio_Source* source = Get_Sound(name)) source->Stop();
}

void Audio_Control::Play_Success() {
    Play("Success");
}
void Audio_Control::Play_Fail() {
    Play("Fail");
}
void Audio_Control::Play_Menu_Click() {
    Play("Menu_Click");
}
void Audio_Control::Play_Buy_Item() {
    Play("Buy_Item");
}
void Audio_Control::Play_New_Item() {
    Play("New_Item");
}

void Audio_Control::Haptic(engine::Haptic_Kind kind) {
    engine::Haptics::Of(World()).Play({.Kind = kind,
                                       .Fallback_Vibration = false,
                                       .Rumble_Controllers = true,
                                       .Host = this,
                                       .Controller_Id = -1});
}

void Audio_Control::Play_Haptic_Heavy() {
    Haptic(engine::Haptic_Kind::Heavy_Impact);
}
void Audio_Control::Play_Haptic_Medium() {
    Haptic(engine::Haptic_Kind::Medium_Impact);
}
void Audio_Control::Play_Haptic_Success() {
    Haptic(engine::Haptic_Kind::Success);
}
void Audio_Control::Play_Haptic_Failure() {
    Haptic(engine::Haptic_Kind::Failure);
}

void Audio_Control::Play_Haptic_Continuous() {
    // The flag goes up before the routine starts, because the routine tests it first and would
    // otherwise end without a single impact.
    Haptic_Continuous_Active = true;
    Start_Routine(Haptic_Continuous());
}

void Audio_Control::Stop_Haptic_Continuous() {
    // Nothing is cancelled here: the routine ends when it wakes from its current wait and finds
    // the flag down, without playing another impact.
    Haptic_Continuous_Active = false;
}

engine::Routine Audio_Control::Haptic_Continuous() {
    while (Haptic_Continuous_Active) {
        Haptic(engine::Haptic_Kind::Medium_Impact);
        co_await engine::Wait_Seconds(0.12);
    }
}
