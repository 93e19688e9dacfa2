// The text form a flat key-value store keeps a revisioned value in (header as Base64, then the
// content, or one of the older forms). A text that reads is written back in the current form and
// must read back as the same version, revision and content.

#include "FuzzSupport.h"
#include "Platform/Utils/Storage/PlayerPrefsPersistenceUtils.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Platform::Utils::Storage::PlayerPrefsPersistenceUtils;
    using Platform::Utils::Storage::RevisionedText;
    const std::string text(Fuzz::Text({data, size}));
    RevisionedText value;
    try {
        value = PlayerPrefsPersistenceUtils::GetRevisionedContent(text);
    } catch (const Sys::FormatException&) {
        return 0;
    }
    if (!value.Content)
        return 0;
    const auto [key, stored] =
        PlayerPrefsPersistenceUtils::GetRevisionedData("key", value.Version, value.Revision, *value.Content);
    const RevisionedText again = PlayerPrefsPersistenceUtils::GetRevisionedContent(stored);
    FUZZ_CHECK(again.Version == value.Version && again.Revision == value.Revision && again.Content == value.Content,
               stored);
    return 0;
}
