#pragma once
// A non-owning reference to a callable, for visitors that run inside the call (container walks):
// no allocation, no copy of the callable. Never keep one beyond the call that received it.

#include <memory>
#include <type_traits>
#include <utility>

namespace Sys {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
    FunctionRef(F&& f) noexcept // NOLINT: implicit on purpose, like a function pointer
        : _object(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          _call([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
          })
    {
    }

    R operator()(Args... args) const { return _call(_object, std::forward<Args>(args)...); }

private:
    void* _object;
    R (*_call)(void*, Args...);
};

} // namespace Sys
