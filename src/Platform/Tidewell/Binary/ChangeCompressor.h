#pragma once
// The list of change kinds at the head of a delta packet, two bits per change: the kind of change
// i sits in byte i / 4, bits 2 * (i % 4) and 2 * (i % 4) + 1, the first change of a byte in its
// lowest bits; bits after the last change are 0.

#include <cstdint>
#include <span>
#include <vector>

#include "Platform/Tidewell/Binary/Detail/ShortBytes.h"

namespace Tidewell::Binary {

// The kind of one change in a packet.
enum class EChange : std::uint8_t {
    Added = 0,
    Updated = 1,
    Event = 2,
    Destroyed = 3,
    FullMask = 3,
};

class ChangeCompressor {
public:
    static constexpr std::int32_t BitsPerChange = 2;
    static constexpr std::int32_t ChangesPerByte = 4;

    ChangeCompressor() { _items.resize(64); }

    // Appends a kind. Inline: the packet writer calls it once per listed change. The bytes are
    // kept from one list to the next, so a new byte is only written over; only running out of
    // them takes a call.
    void Add(EChange type)
    {
        const auto bits = static_cast<std::uint8_t>(static_cast<std::uint8_t>(type) &
                                                    static_cast<std::uint8_t>(EChange::FullMask));
        // The count is never negative: its byte and its place in it are its high and low bits.
        const auto at = static_cast<std::uint32_t>(_count);
        const std::uint32_t slot = at % ChangesPerByte;
        const std::size_t byte = at / ChangesPerByte;
        if (slot == 0) {
            if (byte == _items.size())
                Grow();
            // The whole byte: what a former list left in it goes.
            _items[byte] = bits;
        } else {
            std::uint8_t& last = _items[byte];
            last = static_cast<std::uint8_t>(last | (bits << (BitsPerChange * slot)));
        }
        ++_count;
    }
    // Packs one list's kinds in a register and stores them a word at a time, so the packet writer's
    // loop keeps no count in memory: its own stores into the body may alias the list, the
    // register cannot be. Begin makes room for `most` kinds (rounded up to a whole word, and one
    // more for the last store), so an Add never grows the bytes; End makes them the list.
    class Packer {
    public:
        void Add(EChange type) noexcept
        {
            const auto bits = static_cast<std::uint64_t>(static_cast<std::uint8_t>(type) &
                                                         static_cast<std::uint8_t>(EChange::FullMask));
            _word |= bits << _shift;
            _shift += BitsPerChange;
            if (_shift == 64) {
                Store();
                _to += sizeof(_word);
                _word = 0;
                _shift = 0;
            }
        }

    private:
        friend class ChangeCompressor;
        explicit Packer(std::uint8_t* to) noexcept : _to(to) {}

        void Store() const noexcept { Detail::PutLittleEndian(_to, _word); }

        std::uint8_t* _to;
        std::uint64_t _word = 0;
        std::uint32_t _shift = 0;
    };

    // Starts a new list of at most `most` kinds, written through the packer.
    Packer Begin(std::int32_t most)
    {
        const auto words = static_cast<std::size_t>(most) / WordChanges + 1;
        if (_items.size() < words * sizeof(std::uint64_t))
            _items.resize(words * sizeof(std::uint64_t));
        _count = 0;
        return Packer(_items.data());
    }
    // Ends the list the packer wrote (its bits past the last kind are 0).
    void End(const Packer& packer) noexcept
    {
        packer.Store();
        _count = static_cast<std::int32_t>((packer._to - _items.data()) * ChangesPerByte +
                                           packer._shift / BitsPerChange);
    }

    // The kind of the change at `index`; Sys::ArgumentOutOfRangeException outside [0, Count).
    EChange Item(std::int32_t index) const
    {
        if (index < 0 || index >= _count)
            ThrowIndexOutOfRange();
        const int shift = BitsPerChange * (index % ChangesPerByte);
        const std::uint8_t packed = _items[static_cast<std::size_t>(index / ChangesPerByte)];
        return static_cast<EChange>((packed >> shift) & static_cast<std::uint8_t>(EChange::FullMask));
    }
    EChange operator[](std::int32_t index) const { return Item(index); }
    std::int32_t Count() const noexcept { return _count; }
    // The packed kinds: CalculateSize(Count()) bytes.
    std::span<const std::uint8_t> Data() const noexcept
    {
        return std::span<const std::uint8_t>(_items.data(), static_cast<std::size_t>(CalculateSize(_count)));
    }

    // Empties the list, keeping its bytes for the next one.
    void Reset() noexcept { _count = 0; }

    // Bytes needed for `count` kinds.
    static constexpr std::int32_t CalculateSize(std::int32_t count) noexcept
    {
        return count / ChangesPerByte + (count % ChangesPerByte != 0 ? 1 : 0);
    }

    // Takes `count` packed kinds from `memory` at `offset`; returns the number of bytes taken.
    // The range comes from a packet: a negative count or a range beyond the memory is an
    // Sys::ArgumentOutOfRangeException, and the list is then left as it was.
    std::int32_t Parse(std::span<const std::uint8_t> memory, std::int32_t offset, std::int32_t count);

private:
    static constexpr std::size_t WordChanges = 64 / BitsPerChange;

    [[noreturn]] static void ThrowIndexOutOfRange();
    [[gnu::noinline]] void Grow();

    // At least CalculateSize(_count) bytes; those past it are left from earlier lists.
    std::vector<std::uint8_t> _items;
    std::int32_t _count = 0;
};

} // namespace Tidewell::Binary
