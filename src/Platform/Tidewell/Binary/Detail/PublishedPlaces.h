#pragma once
// Answers worked out once and shared by the writers and readers of one registry's types on any
// thread: a fixed table of places, each filled at most once by a compare-and-swap.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Tidewell::Binary {

namespace Detail {

// Entries placed from a key's home place onward: each is made before it is published (release),
// read after it is found (acquire), never changed, and freed with the table. A place once taken is
// never free again, so a search ends at the first free one; a key that finds every place taken is
// worked out by each writer or reader itself.
template <class Entry, std::size_t N>
class PublishedPlaces {
public:
    PublishedPlaces() = default;
    PublishedPlaces(const PublishedPlaces&) = delete;
    PublishedPlaces& operator=(const PublishedPlaces&) = delete;
    ~PublishedPlaces()
    {
        for (std::atomic<const Entry*>& place : _places)
            delete place.load(std::memory_order_relaxed);
    }
    // The entry `same` accepts, or null; `empty` is then the place where it may be published, if any.
    template <class Same>
    const Entry* Find(std::size_t home, Same&& same, std::atomic<const Entry*>*& empty) noexcept
    {
        empty = nullptr;
        for (std::size_t probe = 0, at = home % N; probe < N; ++probe, at = (at + 1) % N) {
            const Entry* held = _places[at].load(std::memory_order_acquire);
            if (!held) {
                empty = &_places[at];
                return nullptr;
            }
            if (same(*held))
                return held;
        }
        return nullptr;
    }
private:
    std::atomic<const Entry*> _places[N]{};
};

// Another thread's entry may have come first: the place is then left to it.
template <class Entry>
void Publish(std::atomic<const Entry*>& place, const Entry& entry)
{
    auto made = std::make_unique<const Entry>(entry);
    const Entry* none = nullptr;
    if (place.compare_exchange_strong(none, made.get(), std::memory_order_acq_rel, std::memory_order_relaxed))
        made.release();
}

inline std::size_t HomeOf(std::uint64_t key, unsigned bits) noexcept
{
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

} // namespace Detail

} // namespace Tidewell::Binary
