// Sound files from the assets folder.
#include "engine/audio/wav.h"
#include "fuzz/fuzz_support.h"

// Parses the input as a sound, logging a refusal and checking an accepted clip.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet_Log();
    const engine::Wav_Result r = engine::Parse_Wav(fuzz::Bytes(data, size), "sounds/Fuzz.wav");
    if (!r.Clip) {
        engine::Log::Info(r.Error);
        return 0;
    }
    // Broken aborts, so the length is only computed with both values above zero.
    if (r.Clip->Channels <= 0 || r.Clip->Sample_Rate <= 0) fuzz::Broken("a clip with no channels or rate");
    (void)r.Clip->Length_Seconds();
    return 0;
}
