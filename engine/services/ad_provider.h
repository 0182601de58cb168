#pragma once
// Where an ad network plugs in. The game asks the slot to show an interstitial or a
// rewarded video; the provider shows it and reports how it ended. A provider may finish
// on any thread of its own: its reports wait in the slot and reach the game on the main
// thread, at the next frame's input step, in the order they were made.
//
// What the game expects of a provider:
// - Show_Interstitial: show one, and when it has ended in any way (closed, failed,
//   nothing to show), report Interstitial_Ended with a status.
// - Show_Rewarded_Video: show one, and when it has ended report Rewarded_Ended with
//   "success" if the viewer earned the reward and any other status otherwise.
// No ad network ships with the game, only the on-screen stand-in of demo_ad_provider.h
// (runner --ads demo); without a provider nothing is shown and nothing is reported.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/system.h"

namespace engine {

class Ad_Slot;

class Ad_Provider {
  public:
    // A provider with threads of its own stops them here, before the slot lets it go.
    virtual ~Ad_Provider() = default;

    virtual void Show_Interstitial(std::string_view placement) = 0;
    virtual void Show_Rewarded_Video(std::string_view placement) = 0;

  protected:
    // Safe from any thread.
    void Report_Interstitial_Ended(std::string status, std::string arg_string = {}, int arg_int = 0);
    void Report_Rewarded_Ended(std::string status, std::string arg_string = {}, int earned = 0);

  private:
    friend class Ad_Slot;
    std::atomic<Ad_Slot*> slot_ = nullptr;
};

class Ad_Slot : public System {
  public:
    // status, string argument, integer argument: what the provider reported.
    using Result_Listener = Callback<std::string_view, std::string_view, int>;

    Ad_Slot();
    ~Ad_Slot() override;

    // The World's slot (an empty one stands in, with an error, when none was added).
    static Ad_Slot& Of(World& world);

    // Replaces any earlier provider; reports it made and not yet delivered are dropped.
    void Set_Provider(std::unique_ptr<Ad_Provider> provider);
    Ad_Provider* Provider() const { return provider_.get(); }

    // Where reports go; one receiver at a time (the ads gate).
    void Set_Listeners(Result_Listener interstitial_ended, Result_Listener rewarded_ended);

    // False when there is no provider (nothing is shown).
    bool Show_Interstitial(std::string_view placement);
    bool Show_Rewarded_Video(std::string_view placement);

    // Delivers waiting reports on the main thread.
    void Input(World&) override;
    void Deliver_Pending();

  private:
    friend class Ad_Provider;
    enum class Kind { Interstitial, Rewarded };
    struct Report {
        Kind What;
        std::string Status;
        std::string Arg_String;
        int Arg_Int;
    };
    void Post(Report report);

    std::unique_ptr<Ad_Provider> provider_;
    Result_Listener interstitial_ended_;
    Result_Listener rewarded_ended_;
    std::mutex mutex_;
    std::vector<Report> pending_;     // guarded by mutex_
    std::vector<Report> delivering_;  // main thread only
    bool has_pending_ = false;        // guarded by mutex_
};

}  // namespace engine
