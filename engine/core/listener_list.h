#pragma once
// An ordered list of callbacks walked by position: the length is read afresh before
// every call and the list is never copied, so callbacks may add or remove entries
// during a pass. An entry appended during a pass is reached in the same pass; removing
// an entry at or before the current position makes the next one slide under it and be
// skipped for that pass.
#include <algorithm>
#include <vector>

#include "engine/core/callback.h"

namespace engine {

template <class... Args>
class Listener_List {
  public:
    using Listener = Callback<Args...>;

    // Ignores a listener that is already present.
    void Add_Unique(const Listener& l) {
        if (!Contains(l)) items_.push_back(l);
    }
    void Add(const Listener& l) { items_.push_back(l); }
    // Removes the first equal listener, if any.
    void Remove(const Listener& l) {
        auto it = std::find(items_.begin(), items_.end(), l);
        if (it != items_.end()) items_.erase(it);
    }
    bool Contains(const Listener& l) const {
        return std::find(items_.begin(), items_.end(), l) != items_.end();
    }
    void Clear() { items_.clear(); }
    size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    void Reserve(size_t n) { items_.reserve(n); }

    void Pass(Args... args) {
        // Each call works from copies of its entry's target, so it stays valid when the call
        // grows or shrinks the list.
        for (size_t i = 0; i < items_.size(); ++i) items_[i].Call_Detached(args...);
    }

  private:
    std::vector<Listener> items_;
};

}  // namespace engine
