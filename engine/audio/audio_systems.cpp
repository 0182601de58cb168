/*
 * Chooses the World's sound and haptics backends from the run's options. Sound uses the device
 * only when the run is not silent and the device opens; otherwise the recorder takes its place.
 */
#include "engine/audio/audio_systems.h"

#include "engine/audio/audio_recorder.h"
#include "engine/audio/sdl_audio_output.h"
#include "engine/core/log.h"
#include "engine/haptics/haptic_recorder.h"
#include "engine/haptics/sdl_controller_haptics.h"
#include "engine/haptics/web_vibration_haptics.h"

namespace engine {

void Add_Audio_Systems(World& world, const App_Options& options) {
    // Either the options or the World itself can make the run headless.
    const bool headless = options.Headless || world.Headless();
    // A screenshot run is a fixed-step capture: nobody listens, so it stays silent.
    const bool silent = headless || !options.Screenshot.empty();
    const auto& assets = world.Options().Assets_Root;

    std::unique_ptr<Sdl_Audio_Device> device;
    if (!silent) {
        std::string error;
        device = Sdl_Audio_Device::Open(error);
        // Failing to open a device is not fatal: device stays null and the recorder is added
        // below.
        if (!device) Log::Info(error + "; sound is off");
    }
    if (device)
        world.Add_System<Sdl_Audio_Output>(assets, std::move(device));
    else
        world.Add_System<Audio_Recorder>(assets);

#ifdef __EMSCRIPTEN__
    using Device_Haptics = Web_Vibration_Haptics;  // a phone's buzzer, where the browser has one
#else
    using Device_Haptics = Sdl_Controller_Haptics;
#endif
    // Tests headless, not silent, so a screenshot run with a window still gets the device haptics.
    if (headless)
        world.Add_System<Haptic_Recorder>();
    else
        world.Add_System<Device_Haptics>();
}

}  // namespace engine
