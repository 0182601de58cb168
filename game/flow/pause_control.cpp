#include "game/flow/pause_control.h"

#include "engine/audio/audio_output.h"
#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/services/preferences.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/input/input_control.h"
#include "game/services/audio_control.h"

ENGINE_REGISTER_COMPONENT(Pause_Control);

void Pause_Control::Reflect(engine::Fields& f) {
    f.Field("Pause_Button", Pause_Button, engine::Required)
        .Field("Paused_Overlay", Paused_Overlay, engine::Required);
    f.Method<&Pause_Control::Pause>("Pause", this).Method<&Pause_Control::Resume>("Resume", this);
}

void Pause_Control::Awake() {
    engine::App_Events::Of(World()).Add_Listener(engine::Bind<&Pause_Control::On_App_Event>(this));
    Paused_Overlay->Set_Active(false);
}

void Pause_Control::On_Destroy() {
    engine::App_Events::Of(World()).Remove_Listener(engine::Bind<&Pause_Control::On_App_Event>(this));
    // The clock and the sound outlive this controller: never leave them stopped.
    if (Paused) Set_Stopped(false);
}

void Pause_Control::Update() {
    const bool playing = Quorv::Game_Control && Quorv::Game_Control->Playing;
    // A level that began to play while the app was away (it went during the level's fade-in)
    // is paused at once, so the player never comes back to a run already under way.
    if (playing && !Was_Playing && engine::App_Events::Of(World()).In_Background()) Pause();
    Was_Playing = playing;
    Pause_Button->Set_Active(playing && !Paused);
}

void Pause_Control::On_App_Event(engine::App_Event e) {
    engine::Audio_Output& sound = engine::Audio_Output::Of(World());
    if (e == engine::App_Event::Came_Back) {
        // Outside a level nothing waits for resume: the sound comes back with the app.
        if (!Paused) sound.Set_Paused(false);
        return;
    }
    Pause();
    // Away from a level too, the music must not play on behind another window or a hidden page.
    sound.Set_Paused(true);
    // The app may be stopped at any moment from here: what the store holds goes to disk now.
    engine::Preferences::Of(World()).Save();
}

void Pause_Control::Pause() {
    if (Paused || !Quorv::Game_Control || !Quorv::Game_Control->Playing) return;
    Paused = true;
    Set_Stopped(true);
    if (Input_Control* input = Quorv::Input_Control) {
        Input_Was_Enabled = input->Input_Enabled;
        // A finger held on the road lets go here, so the steering does not carry on behind the
        // overlay or jump when play goes on.
        input->Disable_Input();
    }
    Quorv::Game_Control->Save_Game_Data();
    Pause_Button->Set_Active(false);
    Paused_Overlay->Set_Active(true);
    engine::Log::Info("Game paused");
}

void Pause_Control::Resume() {
    if (!Paused) return;
    Paused = false;
    Set_Stopped(false);
    // After the sound is back, as the popups' buttons click (a click on pausing would only be
    // held until now).
    if (Quorv::Audio_Control) Quorv::Audio_Control->Play_Menu_Click();
    if (Input_Control* input = Quorv::Input_Control; input && Input_Was_Enabled) input->Enable_Input();
    Paused_Overlay->Set_Active(false);
    Pause_Button->Set_Active(Quorv::Game_Control && Quorv::Game_Control->Playing);
    engine::Log::Info("Game resumed");
}

void Pause_Control::Set_Stopped(bool stopped) {
    World().Time().Paused = stopped;
    engine::Audio_Output::Of(World()).Set_Paused(stopped);
}
