// A stored value's compressed payload (raw DEFLATE). What inflates is compressed again and must
// inflate to the same bytes.

#include <vector>

#include "FuzzSupport.h"
#include "Platform/Utils/Storage/StorageUtils.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Platform::Utils::Storage::StorageUtils;
    std::vector<std::uint8_t> plain;
    try {
        plain = StorageUtils::Decompress({data, size});
    } catch (const Sys::Exception&) {
        return 0;
    }
    FUZZ_CHECK(StorageUtils::Decompress(StorageUtils::Compress(plain)) == plain, "inflated bytes differ");
    return 0;
}
