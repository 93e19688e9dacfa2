#pragma once
// A lazy sequence made by a coroutine: `co_yield` hands out one value at a time, and nothing runs
// ahead of the reader. Walked once, with range-for; an error raised inside the coroutine reaches
// the reader at the element that raised it. The sequence keeps references to whatever the
// coroutine was given, so those must outlive the walk.

#include <coroutine>
#include <exception>
#include <iterator>
#include <utility>

namespace Tidewell::Json::Detail {

template <class T>
class Generator {
public:
    struct promise_type {
        T current{};
        std::exception_ptr error;

        Generator get_return_object() noexcept { return Generator(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        std::suspend_always final_suspend() const noexcept { return {}; }
        std::suspend_always yield_value(T value) noexcept
        {
            current = std::move(value);
            return {};
        }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
        // Nested sequences are walked with range-for; `co_await` has no meaning here.
        void await_transform() = delete;
    };
    using Handle = std::coroutine_handle<promise_type>;

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        const T& operator*() const { return _handle.promise().current; }
        iterator& operator++()
        {
            Advance(_handle);
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& it, std::default_sentinel_t) noexcept
        {
            return !it._handle || it._handle.done();
        }

    private:
        friend class Generator;
        explicit iterator(Handle handle) noexcept : _handle(handle) {}
        Handle _handle;
    };

    Generator(Generator&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Generator& operator=(Generator&& other) noexcept
    {
        if (this != &other) {
            if (_handle)
                _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;
    ~Generator()
    {
        if (_handle)
            _handle.destroy();
    }

    iterator begin()
    {
        Advance(_handle);
        return iterator(_handle);
    }
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    explicit Generator(Handle handle) noexcept : _handle(handle) {}

    static void Advance(Handle handle)
    {
        if (!handle || handle.done())
            return;
        handle.resume();
        if (handle.promise().error)
            std::rethrow_exception(std::exchange(handle.promise().error, nullptr));
    }

    Handle _handle;
};

} // namespace Tidewell::Json::Detail
