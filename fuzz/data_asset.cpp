// Data-asset documents (one asset or a pack) against every registered game type. A document that
// loads is written again as a pack, which must load and write to the same text.

#include <string>

#include "FuzzSupport.h"
#include "Platform/Configs/DataAssetFormat.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using Platform::Configs::DataAssetReader;
using Platform::Configs::DataAssetWriter;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::shared_ptr<Platform::Logic::Resources::Resource>> assets;
    try {
        assets = DataAssetReader::Read(Fuzz::Text({data, size}), "fuzz.asset");
    } catch (const Sys::Exception&) {
        return 0;
    }
    std::string pack;
    try {
        pack = DataAssetWriter::WritePack(assets);
    } catch (const Platform::Configs::DataAssetFormatException&) {
        // Values the writer refuses (not finite, say) are the writer's business, not a decoding fault.
        return 0;
    }
    const auto again = DataAssetReader::Read(pack, "again.asset");
    FUZZ_CHECK(DataAssetWriter::WritePack(again) == pack, pack);
    return 0;
}
