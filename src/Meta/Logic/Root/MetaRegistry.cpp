/*
 * Builds the type registry and the serializer options lazily, each in a function-local static
 * whose initializer lambda runs once and whose result is returned by reference.
 */
#include "Meta/Logic/Root/MetaRegistry.h"

#include "Meta/Logic/Root/MetaRoot.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/World/World.h"

namespace Meta {

const Tidewell::Json::WorldSerializerJson::Options& Registry::Options()
{
    static const Tidewell::Json::WorldSerializerJson::Options options = [] {
        Tidewell::Json::WorldSerializerJson::Options made;
        made.HalfFloatPrecision = false;
        return made;
    }();
    return options;
}

const std::shared_ptr<Tidewell::Binary::TypeRegistry>& Registry::Instance()
{
    static const std::shared_ptr<Tidewell::Binary::TypeRegistry> registry = [] {
        auto made = Tidewell::Binary::TypeRegistry::Create<Root>({}, false);
        // The listed live-ops types are added inside the initializer, so no caller can obtain the
        // registry before they are in it.
        for (const auto* type : Root::LiveOpsTypes())
            made->RegisterComplexType(*type);
        return made;
    }();
    return registry;
}

} // namespace Meta
