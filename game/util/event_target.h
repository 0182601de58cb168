#pragma once
// A small publish-and-subscribe hub any object can carry. Events are named by values of
// any enumeration; events with a payload and events without one live in separate maps,
// and values of different enumerations never meet even when their numbers are equal.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/listener_list.h"

struct Event_Payload {
    std::int32_t i1 = 0;
    std::string s1;

    Event_Payload() = default;
    explicit Event_Payload(std::int32_t i) : i1(i) {}
    explicit Event_Payload(std::string s) : s1(std::move(s)) {}
    Event_Payload(std::int32_t i, std::string s) : i1(i), s1(std::move(s)) {}
};

// A multicast event whose listeners take one payload.
using Event_1p = engine::Listener_List<Event_Payload>;
using Event_0p = engine::Listener_List<>;

class Event_Target : public engine::Component {
  public:
    using Key = std::pair<std::type_index, std::int64_t>;

    template <class E>
    void On_Event(E name, const engine::Callback<Event_Payload>& listener) {
        Init();
        (*eventDictionary)[Make_Key(name)].Add(listener);
    }
    template <class E>
    void On_Event(E name, const engine::Action& listener) {
        Init();
        (*eventDictionary_np)[Make_Key(name)].Add(listener);
    }
    template <class E>
    void Off_Event(E name, const engine::Callback<Event_Payload>& listener) {
        Init();
        if (auto it = eventDictionary->find(Make_Key(name)); it != eventDictionary->end())
            it->second.Remove(listener);
    }
    template <class E>
    void Off_Event(E name, const engine::Action& listener) {
        Init();
        if (auto it = eventDictionary_np->find(Make_Key(name)); it != eventDictionary_np->end())
            it->second.Remove(listener);
    }
    template <class E>
    void Emit_Event(E name, const Event_Payload& payload) {
        Init();
        if (auto it = eventDictionary->find(Make_Key(name)); it != eventDictionary->end())
            it->second.Pass(payload);
    }
    template <class E>
    void Emit_Event(E name) {
        Init();
        if (auto it = eventDictionary_np->find(Make_Key(name)); it != eventDictionary_np->end())
            it->second.Pass();
    }

    // For inspection: entries exist only for names that were subscribed.
    bool Has_Entry_With_Payload(Key k) const { return eventDictionary && eventDictionary->count(k); }
    bool Has_Entry_Without_Payload(Key k) const { return eventDictionary_np && eventDictionary_np->count(k); }

    template <class E>
    static Key Make_Key(E name) {
        static_assert(std::is_enum_v<E>, "event names are enumeration values");
        return {std::type_index(typeid(E)), static_cast<std::int64_t>(name)};
    }

  private:
    void Init() {
        if (!eventDictionary) eventDictionary = std::make_unique<std::map<Key, Event_1p>>();
        if (!eventDictionary_np) eventDictionary_np = std::make_unique<std::map<Key, Event_0p>>();
    }

    std::unique_ptr<std::map<Key, Event_1p>> eventDictionary;
    std::unique_ptr<std::map<Key, Event_0p>> eventDictionary_np;
};
