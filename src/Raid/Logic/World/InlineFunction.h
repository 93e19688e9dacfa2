#pragma once
// A copyable callable kept in place when it fits `Size` bytes, on the heap otherwise. The lazy
// fighter sequences make a few callables per enumeration, nearly all holding a handful of weak
// and shared pointers; a std::function keeps such a callable on the heap, which made allocation
// the larger part of a target look-up. Like std::function, a call through a const holder calls
// the callable itself (a mutable lambda keeps its state from call to call).

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Raid::Detail {

template <class Signature, std::size_t Size>
class InlineFunction;

template <class R, class... A, std::size_t Size>
class InlineFunction<R(A...), Size> {
public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, A...>>>
    InlineFunction(F&& f) // NOLINT: converts implicitly, as std::function does
    {
        if constexpr (IsNullable<D>) {
            if (!f)
                return;
        }
        if constexpr (FitsInPlace<D>) {
            ::new (static_cast<void*>(_buffer)) D(std::forward<F>(f));
            _ops = &InPlaceOps<D>;
        } else {
            ::new (static_cast<void*>(_buffer)) D*(new D(std::forward<F>(f)));
            _ops = &OnHeapOps<D>;
        }
    }

    InlineFunction(const InlineFunction& other)
    {
        if (other._ops != nullptr) {
            other._ops->copy(_buffer, other._buffer);
            _ops = other._ops;
        }
    }
    InlineFunction(InlineFunction&& other) noexcept
    {
        if (other._ops != nullptr) {
            other._ops->move(_buffer, other._buffer);
            _ops = other._ops;
            other._ops = nullptr;
        }
    }
    InlineFunction& operator=(const InlineFunction& other)
    {
        if (this != &other) {
            InlineFunction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept
    {
        if (this != &other) {
            Reset();
            if (other._ops != nullptr) {
                other._ops->move(_buffer, other._buffer);
                _ops = other._ops;
                other._ops = nullptr;
            }
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept
    {
        Reset();
        return *this;
    }
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return _ops != nullptr; }

    // An empty holder throws std::bad_function_call, as std::function does.
    R operator()(A... args) const
    {
        if (_ops == nullptr)
            throw std::bad_function_call();
        return _ops->call(_buffer, std::forward<A>(args)...);
    }

private:
    struct Ops {
        R (*call)(void* at, A&&... args);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from) noexcept; // leaves `from` destroyed
        void (*destroy)(void* at) noexcept;
    };

    template <class D>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};
    // What std::function takes as empty stays empty here.
    template <class D>
    static constexpr bool IsNullable = std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value;
    template <class D>
    static constexpr bool FitsInPlace = sizeof(D) <= Size && alignof(D) <= alignof(std::max_align_t) &&
                                        std::is_nothrow_move_constructible_v<D>;

    template <class D>
    static D& InPlace(void* at) noexcept
    {
        return *std::launder(static_cast<D*>(at));
    }
    template <class D>
    static D*& OnHeap(void* at) noexcept
    {
        return *std::launder(static_cast<D**>(at));
    }

    template <class D>
    static constexpr Ops InPlaceOps{
        [](void* at, A&&... args) -> R { return std::invoke(InPlace<D>(at), std::forward<A>(args)...); },
        [](void* to, const void* from) { ::new (to) D(InPlace<D>(const_cast<void*>(from))); },
        [](void* to, void* from) noexcept {
            D& source = InPlace<D>(from);
            ::new (to) D(std::move(source));
            source.~D();
        },
        [](void* at) noexcept { InPlace<D>(at).~D(); },
    };
    template <class D>
    static constexpr Ops OnHeapOps{
        [](void* at, A&&... args) -> R { return std::invoke(*OnHeap<D>(at), std::forward<A>(args)...); },
        [](void* to, const void* from) { ::new (to) D*(new D(*OnHeap<D>(const_cast<void*>(from)))); },
        [](void* to, void* from) noexcept { ::new (to) D*(OnHeap<D>(from)); },
        [](void* at) noexcept { delete OnHeap<D>(at); },
    };

    void Reset() noexcept
    {
        if (_ops != nullptr) {
            const Ops* ops = _ops;
            _ops = nullptr;
            ops->destroy(_buffer);
        }
    }

    const Ops* _ops = nullptr;
    alignas(std::max_align_t) mutable unsigned char _buffer[Size];
};

} // namespace Raid::Detail
