#pragma once
// Lower and upper bounds over a list sorted by key. Elements are key-value pairs (the key is
// `first`) or plain keys; keys are compared with operator<.

#include <cstdint>
#include <type_traits>

namespace MNDSearchUtil {

class SortedListUtility {
public:
    SortedListUtility() = delete;

    // The index of the first key not less than key; the count when every key is less; -1 for an
    // empty list.
    template <class List, class Key>
    static int32_t LowerBound(const List& list, const Key& key)
    {
        const auto count = static_cast<int32_t>(list.size());
        if (count == 0)
            return -1;
        int32_t lo = 0;
        int32_t hi = count - 1;
        int32_t mid = 0;
        while (lo <= hi) {
            mid = lo + (hi - lo) / 2;
            if (KeyAt(list, mid) < key) {
                lo = mid + 1;
            } else {
                if (mid > 0 && KeyAt(list, mid - 1) < key)
                    return mid;
                hi = mid - 1;
            }
        }
        if (!(KeyAt(list, 0) < key))
            return 0;
        return mid + 1;
    }

    // The index of the first key greater than key; the count when none is greater; -1 for an
    // empty list.
    template <class List, class Key>
    static int32_t UpperBound(const List& list, const Key& key)
    {
        const auto count = static_cast<int32_t>(list.size());
        if (count == 0)
            return -1;
        int32_t lo = 0;
        int32_t hi = count - 1;
        int32_t mid = 0;
        while (lo <= hi) {
            mid = lo + (hi - lo) / 2;
            if (!(key < KeyAt(list, mid))) {
                if (mid < count - 1 && key < KeyAt(list, mid + 1))
                    return mid + 1;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        if (key < KeyAt(list, 0))
            return 0;
        return mid + 1;
    }

private:
    template <class List>
    static const auto& KeyAt(const List& list, int32_t index)
    {
        const auto& element = list[static_cast<typename List::size_type>(index)];
        if constexpr (requires { element.first; })
            return element.first;
        else
            return element;
    }
};

} // namespace MNDSearchUtil
