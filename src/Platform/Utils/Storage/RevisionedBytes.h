#pragma once
// Byte contents read back with the format version and revision they were stored with.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Platform/Utils/Storage/EStorageType.h"

namespace Platform::Utils::Storage {

// A slice of a shared byte buffer: copies name the same bytes.
struct ByteRange {
    using Buffer = std::shared_ptr<const std::vector<std::uint8_t>>;

    Buffer Array;
    std::int32_t Offset = 0;
    std::int32_t Count = 0;

    // The whole of a new buffer.
    static ByteRange Of(std::vector<std::uint8_t> bytes)
    {
        const auto count = static_cast<std::int32_t>(bytes.size());
        return {std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), 0, count};
    }

    std::span<const std::uint8_t> AsSpan() const noexcept
    {
        if (!Array)
            return {};
        return std::span<const std::uint8_t>(*Array).subspan(static_cast<std::size_t>(Offset),
                                                              static_cast<std::size_t>(Count));
    }
    bool IsEmpty() const noexcept { return Count == 0; }
};

struct RevisionedBytes {
    std::int32_t Version = 0;
    std::uint32_t Revision = 0;
    // Empty when nothing is stored.
    ByteRange Content;
    // Passed through from the persistence.
    std::optional<std::string> Token;
    // Where the value was found; None when nothing is stored.
    EStorageType Source = EStorageType::None;
};

} // namespace Platform::Utils::Storage
