#include "engine/services/ad_provider.h"

#include "engine/core/world.h"

namespace engine {

void Ad_Provider::Report_Interstitial_Ended(std::string status, std::string arg_string, int arg_int) {
    if (Ad_Slot* slot = slot_.load())
        slot->Post({Ad_Slot::Kind::Interstitial, std::move(status), std::move(arg_string), arg_int});
}

void Ad_Provider::Report_Rewarded_Ended(std::string status, std::string arg_string, int earned) {
    if (Ad_Slot* slot = slot_.load())
        slot->Post({Ad_Slot::Kind::Rewarded, std::move(status), std::move(arg_string), earned});
}

Ad_Slot::Ad_Slot() {
    // Room for a few reports so a steady frame's delivery does not allocate.
    pending_.reserve(8);
    delivering_.reserve(8);
}

// The provider goes first: its threads stop in its destructor, and one that is just
// posting a report still finds the queue and its lock alive.
Ad_Slot::~Ad_Slot() {
    if (provider_) provider_->slot_ = nullptr;
    provider_.reset();
}

Ad_Slot& Ad_Slot::Of(World& world) {
    if (Ad_Slot* s = world.Get_System<Ad_Slot>()) return *s;
    return world.Stand_In_System<Ad_Slot>("Ad_Slot");
}

void Ad_Slot::Set_Provider(std::unique_ptr<Ad_Provider> provider) {
    if (provider_) provider_->slot_ = nullptr;
    // Stopped before the queue is cleared, so no late report of the old one is left in it.
    provider_.reset();
    {
        std::lock_guard lock(mutex_);
        pending_.clear();
        has_pending_ = false;
    }
    provider_ = std::move(provider);
    if (provider_) provider_->slot_ = this;
}

void Ad_Slot::Set_Listeners(Result_Listener interstitial_ended, Result_Listener rewarded_ended) {
    interstitial_ended_ = std::move(interstitial_ended);
    rewarded_ended_ = std::move(rewarded_ended);
}

bool Ad_Slot::Show_Interstitial(std::string_view placement) {
    if (!provider_) return false;
    provider_->Show_Interstitial(placement);
    return true;
}

bool Ad_Slot::Show_Rewarded_Video(std::string_view placement) {
    if (!provider_) return false;
    provider_->Show_Rewarded_Video(placement);
    return true;
}

void Ad_Slot::Post(Report report) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(report));
    has_pending_ = true;
}

void Ad_Slot::Input(World&) {
    Deliver_Pending();
}

void Ad_Slot::Deliver_Pending() {
    {
        std::lock_guard lock(mutex_);
        if (!has_pending_) return;
        delivering_.swap(pending_);
        has_pending_ = false;
    }
    // A listener may ask for the next ad; its report lands in pending_ for a later frame.
    for (const Report& r : delivering_) {
        const Result_Listener& listener =
            r.What == Kind::Interstitial ? interstitial_ended_ : rewarded_ended_;
        listener(r.Status, r.Arg_String, r.Arg_Int);
    }
    delivering_.clear();
}

}  // namespace engine
