#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ref.h"

namespace engine {

// Named notifications to observers. Observers are identified by their target; a target is not
// retained (it must remove itself before it dies). Observers added or removed while a
// notification is posted take effect for the next post.
class NotificationCenter {
  public:
    using Handler = std::function<void(Ref* object)>;

    void addObserver(Ref* target, const std::string& name, Handler handler);
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    std::size_t observerCount(const std::string& name) const;
    // Drops every observer (the director's reset).
    void removeAllObserversOfAllTargets();

  private:
    struct Observer {
        Ref* target;
        std::string name;
        Handler handler;
        bool removed = false;
    };
    void eraseRemoved();
    std::vector<Observer> observers_;
    int posting_ = 0;  // depth of postNotification calls under way
};

}  // namespace engine
