#include "engine/platform/pointer_tape.h"

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"

namespace engine {

Pointer_Tape::Pointer_Tape(std::FILE* file, std::filesystem::path name)
    : records_(true), file_(file), name_(std::move(name)) {}

Pointer_Tape::Pointer_Tape(Recording recording) : recording_(std::move(recording)) {}

Pointer_Tape::~Pointer_Tape() {
    if (file_) std::fclose(file_);
}

void Pointer_Tape::Fail() {
    if (!ok_) return;
    ok_ = false;
    Log::Error("Cannot write the recording to \"" + name_.string() + "\": " + std::strerror(errno));
}

void Pointer_Tape::Write(const char* line, std::size_t size) {
    if (!ok_ || !file_) return;
    if (size == 0 || std::fwrite(line, 1, size, file_) != size) Fail();
}

void Pointer_Tape::Write_Header(const Recording& header) {
    const std::string text = Recording_Header_Text(header);
    Write(text.data(), text.size());
    width_ = header.Screen_Width;
    height_ = header.Screen_Height;
    if (file_ && std::fflush(file_) != 0) Fail();
}

void Pointer_Tape::Apply_Resizes_Up_To(World& world, long long frame) {
    Screen& screen = Screen::Of(world);
    for (; next_resize_ < recording_.Resizes.size() && recording_.Resizes[next_resize_].Frame <= frame;
         ++next_resize_) {
        screen.Width = recording_.Resizes[next_resize_].Width;
        screen.Height = recording_.Resizes[next_resize_].Height;
    }
}

void Pointer_Tape::Listen_To_App_Events(World& world) {
    world_ = &world;
    App_Events::Of(world).Add_Listener(App_Events::Listener::Make<&Pointer_Tape::On_App_Event>(this));
}

void Pointer_Tape::On_App_Event(App_Event event) {
    if (!records_ || !ok_ || !file_ || !world_) return;
    // Heard as the window reads its events at the end of a frame: it counts from the next one.
    char line[Recorded_Line_Max];
    const Recorded_Away away{world_->Time().Frame_Count + 1, event == App_Event::Went_To_Background};
    Write(line, Format_Away_Line(away, line, sizeof line));
    if (std::fflush(file_) != 0) Fail();
}

// The replay has no window: one source stands for whatever sent the app away.
void Pointer_Tape::Apply_Aways_Up_To(World& world, long long frame) {
    for (; next_away_ < recording_.Aways.size() && recording_.Aways[next_away_].Frame <= frame; ++next_away_)
        App_Events::Of(world).Set_Away(App_Away::Background, recording_.Aways[next_away_].Away);
}

void Pointer_Tape::Set_Up_Screen(World& world) {
    Screen& screen = Screen::Of(world);
    screen.Width = recording_.Screen_Width;
    screen.Height = recording_.Screen_Height;
    Apply_Resizes_Up_To(world, 1);
    Apply_Aways_Up_To(world, 1);
}

void Pointer_Tape::Input(World& world) {
    Screen& screen = Screen::Of(world);
    std::vector<Pointer_Event>& queue = screen.Pending_Pointers();
    const long long frame = world.Time().Frame_Count;
    if (!records_) {
        // Only the recording's events: a replay has no other finger.
        queue.clear();
        for (;
             next_pointer_ < recording_.Pointers.size() && recording_.Pointers[next_pointer_].Frame <= frame;
             ++next_pointer_)
            queue.push_back(recording_.Pointers[next_pointer_].Event);
        return;
    }
    if (!ok_) return;
    char line[Recorded_Line_Max];
    bool wrote = false;
    if (screen.Width != width_ || screen.Height != height_) {
        width_ = screen.Width;
        height_ = screen.Height;
        Write(line, Format_Resize_Line({frame, width_, height_}, line, sizeof line));
        wrote = true;
    }
    for (const Pointer_Event& e : queue) {
        Write(line, Format_Pointer_Line({frame, e}, line, sizeof line));
        wrote = true;
    }
    // A run that is killed keeps what it recorded up to its last input.
    if (wrote && std::fflush(file_) != 0) Fail();
}

// A window's new size shows from the frame after its events were pumped (at the end of a
// frame), before that frame's input step: a replay gives it at the same point.
void Pointer_Tape::End_Frame(World& world) {
    if (records_) return;
    Apply_Resizes_Up_To(world, world.Time().Frame_Count + 1);
    Apply_Aways_Up_To(world, world.Time().Frame_Count + 1);
}

void Pointer_Tape::Shutdown(World& world) {
    if (!records_ || !file_) return;
    char line[Recorded_Line_Max];
    Write(line, Format_End_Line(world.Time().Frame_Count, line, sizeof line));
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) Fail();
}

}  // namespace engine
