// The JSON world form (saved profiles). A document that loads saves again, and what it saves
// loads to a world that saves the same document; the loaded world also round-trips in the binary
// form.

#include <vector>

#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "WorldChecks.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

namespace Helpers = Tidewell::Json::WorldSerializerHelpersJson;

std::unique_ptr<Tidewell::World<FuzzWorld::Root>> Load(std::span<const std::uint8_t> document)
{
    const Helpers::Options options;
    return Helpers::InstantiateRoot<FuzzWorld::Root>(FuzzWorld::Registry(), nullptr, document, {}, options, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<Tidewell::World<FuzzWorld::Root>> world;
    try {
        world = Load({data, size});
    } catch (const Sys::Exception&) {
        return 0;
    }
    const std::vector<std::uint8_t> saved = Helpers::SerializeRoot(*world, FuzzWorld::Registry(), nullptr, nullptr);
    FUZZ_CHECK(!saved.empty(), "a loaded world saves");
    const auto again = Load(saved);
    FUZZ_CHECK(Helpers::SerializeRoot(*again, FuzzWorld::Registry(), nullptr, nullptr) == saved,
               std::string_view(reinterpret_cast<const char*>(saved.data()), saved.size()));
    Fuzz::CheckBinaryRoundTrip(*world);
    return 0;
}
