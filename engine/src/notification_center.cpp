#include "engine/notification_center.h"

#include <algorithm>

namespace engine {

void NotificationCenter::addObserver(Ref* target, const std::string& name, Handler handler) {
    if (!handler)
        return;
    for (const Observer& o : observers_) {
        if (!o.removed && o.target == target && o.name == name)
            return;
    }
    observers_.push_back({target, name, std::move(handler)});
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (Observer& o : observers_) {
        if (o.target == target && o.name == name)
            o.removed = true;
    }
    eraseRemoved();
}

void NotificationCenter::removeAllObservers(Ref* target) {
    for (Observer& o : observers_) {
        if (o.target == target)
            o.removed = true;
    }
    eraseRemoved();
}

void NotificationCenter::removeAllObserversOfAllTargets() {
    for (Observer& o : observers_)
        o.removed = true;
    eraseRemoved();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Observers added by a handler sit beyond `count` and hear the next post only; removed
    // ones are flagged and erased once no post is under way, so indices stay valid.
    const std::size_t count = observers_.size();
    ++posting_;
    for (std::size_t i = 0; i < count; ++i) {
        if (observers_[i].removed || observers_[i].name != name)
            continue;
        // A copy: the handler may add observers and so move the vector's storage.
        Handler handler = observers_[i].handler;
        handler(object);
    }
    --posting_;
    eraseRemoved();
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<std::size_t>(
        std::count_if(observers_.begin(), observers_.end(),
                      [&](const Observer& o) { return !o.removed && o.name == name; }));
}

void NotificationCenter::eraseRemoved() {
    if (posting_ > 0)
        return;
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [](const Observer& o) { return o.removed; }),
                     observers_.end());
}

}  // namespace engine
