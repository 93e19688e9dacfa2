// The JSON world form (saved profiles). A document that loads saves again, and what it saves
// loads to a world that saves the same document; the loaded world also round-trips in the binary
// form. A document may destroy objects it adds: what only those owned is saved but has no owner in
// the loaded world, which holds its objects weakly, so that world's save leaves it out; from there
// on the save is the same document.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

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

// Whether the document has an entry that destroys an object ("__op":"D").
bool DestroysObjects(std::span<const std::uint8_t> document)
{
    const auto root = nlohmann::json::parse(document.begin(), document.end(), nullptr, false);
    const auto entries = root.is_object() ? root.find("c") : root.end();
    if (!root.is_object() || entries == root.end() || !entries->is_array())
        return false;
    for (const auto& entry : *entries) {
        const auto op = entry.is_object() ? entry.find("__op") : entry.end();
        if (entry.is_object() && op != entry.end() && op->is_string() && op->get_ref<const std::string&>() == "D")
            return true;
    }
    return false;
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
    const std::vector<std::uint8_t> resaved = Helpers::SerializeRoot(*again, FuzzWorld::Registry(), nullptr, nullptr);
    if (DestroysObjects({data, size})) {
        const auto third = Load(resaved);
        FUZZ_CHECK(Helpers::SerializeRoot(*third, FuzzWorld::Registry(), nullptr, nullptr) == resaved,
                   std::string_view(reinterpret_cast<const char*>(resaved.data()), resaved.size()));
    } else {
        FUZZ_CHECK(resaved == saved, std::string_view(reinterpret_cast<const char*>(saved.data()), saved.size()));
    }
    Fuzz::CheckBinaryRoundTrip(*world);
    return 0;
}
