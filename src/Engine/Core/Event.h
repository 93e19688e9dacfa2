#pragma once
// A list of listeners called in the order they were added, with ids to remove them by. Listeners
// added while the event is being raised wait for the next raise; a listener removed while it is
// being raised is not called any more if it had not been reached yet. A listener's exception
// leaves Invoke and the listeners after it are not called (as with a multicast delegate).

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId AddListener(Listener listener)
    {
        auto entry = std::make_shared<Entry>(Entry{_nextId++, std::move(listener), false});
        _entries.push_back(entry);
        return entry->id;
    }
    bool RemoveListener(ListenerId id)
    {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                _entries.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners()
    {
        for (auto& entry : _entries)
            entry->removed = true;
        _entries.clear();
    }
    std::size_t ListenerCount() const noexcept { return _entries.size(); }

    void Invoke(Args... args)
    {
        if (_entries.empty())
            return;
        auto snapshot = _entries;
        for (auto& entry : snapshot) {
            if (!entry->removed && entry->listener)
                entry->listener(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
        bool removed;
    };
    std::vector<std::shared_ptr<Entry>> _entries;
    ListenerId _nextId = 1;
};

} // namespace Engine
