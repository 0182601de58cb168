#pragma once
// The pointer events of a run, taped where they enter the game: the input step, just before
// the UI takes the screen's queue. Recording writes each event (the window's, the bot's,
// anyone's) with the frame that took it, and the screen's size when it changes; playing puts
// a recording's events into the queue at the same point of the same frames, and nothing else.
// Added before the standard systems, so that its input step comes first. The app going to the
// background and coming back is taped too (the game pauses on it): heard at the end of a frame,
// as the window reads its events, and played back at the end of the same frame.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/system.h"
#include "engine/platform/app_events.h"
#include "engine/platform/recording.h"

namespace engine {

class Pointer_Tape : public System {
  public:
    // Records into file (opened by the caller, which keeps the name for messages).
    Pointer_Tape(std::FILE* file, std::filesystem::path name);
    // Plays recording back.
    explicit Pointer_Tape(Recording recording);
    ~Pointer_Tape() override;
    Pointer_Tape(const Pointer_Tape&) = delete;
    Pointer_Tape& operator=(const Pointer_Tape&) = delete;

    bool Records() const { return records_; }
    // Recording: the header, once the World's systems are there (the store is loaded and the
    // screen has its size). The header's screen size is where later sizes are measured from.
    void Write_Header(const Recording& header);
    // Playing: the screen's size before the first frame.
    void Set_Up_Screen(World& world);
    // Recording: hear the app go and come back (once the World's systems are there).
    void Listen_To_App_Events(World& world);
    // Recording: false once a line could not be written (the reason was logged once).
    bool Ok() const { return ok_; }

    void Input(World& world) override;
    void End_Frame(World& world) override;
    void Shutdown(World& world) override;

  private:
    void Write(const char* line, std::size_t size);
    void Fail();
    void Apply_Resizes_Up_To(World& world, long long frame);
    void Apply_Aways_Up_To(World& world, long long frame);
    void On_App_Event(App_Event event);

    bool records_ = false;
    std::FILE* file_ = nullptr;
    std::filesystem::path name_;
    bool ok_ = true;
    int width_ = 0, height_ = 0;  // the size last written
    Recording recording_;
    std::size_t next_pointer_ = 0;
    std::size_t next_resize_ = 0;
    std::size_t next_away_ = 0;
    World* world_ = nullptr;  // recording: for the frame an app event is heard in
};

}  // namespace engine
