#pragma once
// `Sys::Array<T>`: the runtime's array ("T[]"), a sequence whose length is fixed when it is made.
// The type system keeps it apart from a list (std::vector<T>) because the binary and JSON forms
// do. Elements are always addressable (also for bool), so type-erased code can fill them in place.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>

namespace Sys {

template <class C>
struct ContainerTraits;

template <class T>
class Array {
public:
    Array() noexcept = default;
    // `length` zero elements.
    explicit Array(std::size_t length) : _items(length ? std::make_unique<T[]>(length) : nullptr), _length(length) {}
    Array(std::initializer_list<T> items) : Array(items.size()) { std::copy(items.begin(), items.end(), begin()); }
    Array(const Array& other) : Array(other._length) { std::copy(other.begin(), other.end(), begin()); }
    Array(Array&& other) noexcept
        : _items(std::move(other._items)), _length(std::exchange(other._length, 0))
    {
    }
    Array& operator=(const Array& other)
    {
        if (this != &other)
            *this = Array(other);
        return *this;
    }
    Array& operator=(Array&& other) noexcept
    {
        _items = std::move(other._items);
        _length = std::exchange(other._length, 0);
        return *this;
    }

    std::size_t Length() const noexcept { return _length; }
    std::size_t size() const noexcept { return _length; }
    bool empty() const noexcept { return _length == 0; }
    T& operator[](std::size_t i) noexcept { return _items[i]; }
    const T& operator[](std::size_t i) const noexcept { return _items[i]; }
    T* data() noexcept { return _items.get(); }
    const T* data() const noexcept { return _items.get(); }
    T* begin() noexcept { return _items.get(); }
    T* end() noexcept { return _items.get() + _length; }
    const T* begin() const noexcept { return _items.get(); }
    const T* end() const noexcept { return _items.get() + _length; }

    // A new length, keeping the leading elements (the runtime's Array.Resize).
    void Resize(std::size_t length)
    {
        Array resized(length);
        std::move(begin(), begin() + std::min(length, _length), resized.begin());
        *this = std::move(resized);
    }

    friend bool operator==(const Array& a, const Array& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // The type description states where the length lies, for counts read in line.
    friend struct ContainerTraits<Array>;

    std::unique_ptr<T[]> _items;
    std::size_t _length = 0;
};

} // namespace Sys
