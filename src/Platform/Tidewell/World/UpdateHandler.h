#pragma once
// A per-step update callback: takes the step's time delta, returns false to be removed.
//
// Handlers are compared by identity, "the same function bound to the same object", because the
// updater finds a handler again by value when it is unsubscribed. A handler bound to an object
// holds it weakly: an object that its owners dropped without unsubscribing is never called again
// (its handler answers false and is removed), so nothing in a world runs on a freed object.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

namespace Tidewell {

class UpdateHandler {
public:
    UpdateHandler() = default;

    // `method` of `target`, bound weakly.
    template <class T>
    static UpdateHandler Bind(const std::shared_ptr<T>& target, bool (T::*method)(float))
    {
        return Bind(std::weak_ptr<T>(target), method);
    }
    template <class T>
    static UpdateHandler Bind(const std::weak_ptr<T>& target, bool (T::*method)(float))
    {
        using Method = bool (T::*)(float);
        static_assert(sizeof(Method) <= sizeof(MethodBytes), "member function pointer too large");
        UpdateHandler h;
        const std::shared_ptr<T> strong = target.lock();
        h._target = std::weak_ptr<void>(std::static_pointer_cast<void>(std::const_pointer_cast<std::remove_const_t<T>>(strong)));
        h._identity = static_cast<const void*>(strong.get());
        std::memcpy(h._method.bytes, &method, sizeof(Method));
        h._invoke = [](const UpdateHandler& self, float delta) -> bool {
            const std::shared_ptr<void> alive = self._target.lock();
            if (!alive)
                return false;
            Method m;
            std::memcpy(&m, self._method.bytes, sizeof(Method));
            return (static_cast<T*>(alive.get())->*m)(delta);
        };
        return h;
    }

    // A free callback. Copies of the returned handler are one handler; two calls of FromFunction
    // make two different handlers, even with equal callbacks.
    static UpdateHandler FromFunction(std::function<bool(float)> function)
    {
        UpdateHandler h;
        auto shared = std::make_shared<std::function<bool(float)>>(std::move(function));
        h._identity = shared.get();
        h._function = std::move(shared);
        h._invoke = [](const UpdateHandler& self, float delta) -> bool { return (*self._function)(delta); };
        return h;
    }

    // Runs the handler; false means "remove me" (also the answer of a handler whose object is gone).
    bool operator()(float delta) const { return _invoke != nullptr && _invoke(*this, delta); }
    explicit operator bool() const noexcept { return _invoke != nullptr; }

    friend bool operator==(const UpdateHandler& a, const UpdateHandler& b) noexcept
    {
        return a._identity == b._identity && a._invoke == b._invoke &&
               std::memcmp(a._method.bytes, b._method.bytes, sizeof(MethodBytes)) == 0;
    }

    std::size_t Hash() const noexcept
    {
        std::size_t h = std::hash<const void*>{}(_identity);
        std::size_t m = 0;
        std::memcpy(&m, _method.bytes, sizeof(m));
        return h ^ (m * 0x9E3779B97F4A7C15ull);
    }

private:
    struct MethodBytes {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
    };

    std::weak_ptr<void> _target;
    std::shared_ptr<std::function<bool(float)>> _function;
    const void* _identity = nullptr;
    MethodBytes _method;
    bool (*_invoke)(const UpdateHandler&, float) = nullptr;
};

} // namespace Tidewell

template <>
struct std::hash<Tidewell::UpdateHandler> {
    std::size_t operator()(const Tidewell::UpdateHandler& h) const noexcept { return h.Hash(); }
};
