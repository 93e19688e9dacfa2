// The oldest stored profile form (a major-22 village in the binary world form), read from storage
// or the cloud. Bytes that convert give a JSON document whose first object is the current root, and
// the same bytes convert to the same document again (a conversion leaves no state behind).

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MetaOld.Converter/ProfileConverter.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> stored(data, size);
    std::vector<std::uint8_t> converted;
    try {
        converted = Meta::ProfileConverter::Convert(stored);
    } catch (const Sys::Exception&) {
        return 0;
    }
    static const std::string rootEntry = "{\"c\":[{\"__id\":1,\"__op\":\"A\",\"__crc\":" +
                                         std::to_string(Tidewell::Binary::TypeUtils::ComputeTypeCrc("Vorlenmark.Meta.Root"));
    FUZZ_CHECK(Fuzz::Text(converted).starts_with(rootEntry), Fuzz::Text(converted));
    FUZZ_CHECK(Meta::ProfileConverter::Convert(stored) == converted, Fuzz::Text(converted));
    return 0;
}
