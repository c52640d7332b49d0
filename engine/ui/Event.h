#pragma once
// A list of handlers called in the order they were added: a button's clicks, a slider's
// changes. A handler added with an owner is skipped once its owner has been destroyed, so a
// panel can outlive the component it calls.
#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <vector>

namespace kn {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void add(Handler handler) { handlers_.push_back({std::move(handler), nullptr}); }
    void add(const Component& owner, Handler handler) { handlers_.push_back({std::move(handler), owner.lifeToken()}); }
    void clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }

    // A handler may add or clear handlers; those changes apply from the next call.
    void invoke(Args... args) const {
        auto snapshot = handlers_;
        for (auto& entry : snapshot)
            if (!entry.owner || entry.owner->alive) entry.handler(args...);
    }

private:
    struct Entry {
        Handler handler;
        std::shared_ptr<const LifeToken> owner;
    };
    std::vector<Entry> handlers_;
};

}  // namespace kn
