/*
 * Holds the raid world's type registry and serializer options, each made on the first call and
 * kept for the rest of the process; the registry takes its float precision from the options, so
 * the two agree on how floats are written.
 */
#include "Raid/Logic/Root/RaidRegistry.h"

#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/World/World.h"
#include "Raid/Logic/Root/RaidRoot.h"

namespace Raid {

const Tidewell::Binary::WorldSerializer::Options& Registry::Options()
{
    static const Tidewell::Binary::WorldSerializer::Options options = [] {
        Tidewell::Binary::WorldSerializer::Options made;
        made.HalfFloatPrecision = false;
        made.EnableIsDirtyCheck = true;
        return made;
    }();
    return options;
}

const std::shared_ptr<Tidewell::Binary::TypeRegistry>& Registry::Instance()
{
    // Storage offsets are recorded by nobody, so no offset function is given.
    static const std::shared_ptr<Tidewell::Binary::TypeRegistry> registry =
        Tidewell::Binary::TypeRegistry::Create<Root>({}, Options().HalfFloatPrecision);
    return registry;
}

} // namespace Raid
