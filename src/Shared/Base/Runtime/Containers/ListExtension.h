#pragma once
// Position of an item in an indexed list under the element type's general equality.

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace MNDSearchUtil {

namespace Detail {

template <class P>
concept PointerLike = std::is_pointer_v<P> || requires(const P& p) {
    typename P::element_type;
    { p.get() } -> std::convertible_to<const typename P::element_type*>;
};

template <class P>
const auto* Address(const P& p) noexcept
{
    if constexpr (std::is_pointer_v<P>)
        return p;
    else
        return p.get();
}

// Objects held by pointer compare as the same object or by their own equality, two nulls equal;
// everything else by its operator==.
template <class A, class B>
bool ItemEquals(const A& a, const B& b)
{
    if constexpr (PointerLike<A> && PointerLike<B>) {
        const auto* x = Address(a);
        const auto* y = Address(b);
        if (x == y)
            return true;
        if (x == nullptr || y == nullptr)
            return false;
        if constexpr (requires { *x == *y; })
            return *x == *y;
        else
            return false;
    } else {
        return a == b;
    }
}

} // namespace Detail

class ListExtension {
public:
    ListExtension() = delete;

    // The first position holding an element equal to item, or -1.
    template <class List, class Item>
    static int32_t IndexOf(const List& list, const Item& item)
    {
        int32_t index = 0;
        for (const auto& element : list) {
            if (Detail::ItemEquals(element, item))
                return index;
            ++index;
        }
        return -1;
    }
};

} // namespace MNDSearchUtil
