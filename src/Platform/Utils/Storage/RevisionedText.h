#pragma once
// A text value read back together with the format version and revision it was written with.

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Utils/Storage/EStorageType.h"

namespace Platform::Utils::Storage {

struct RevisionedText {
    // The format (major) version the writer gave; never interpreted by the stores.
    std::int32_t Version = 0;
    // The writer's revision number; never interpreted by the stores.
    std::uint32_t Revision = 0;
    std::optional<std::string> Content;
    // Kept beside the value by remote stores only; the device stores leave it absent.
    std::optional<std::string> Token;
    // Where the value was found; None when nothing was found.
    EStorageType Source = EStorageType::None;

    friend bool operator==(const RevisionedText&, const RevisionedText&) = default;
};

} // namespace Platform::Utils::Storage
