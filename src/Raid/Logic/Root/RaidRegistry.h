#pragma once
// `Raid.Registry`: the type registry and the serializer options the raid world is stored and
// replicated with. The registry is built once per process, on first use (safe from any thread),
// and never changes.

#include <memory>

#include "Platform/Tidewell/Binary/WorldSerializer.h"

namespace Tidewell::Binary {
class TypeRegistry;
} // namespace Tidewell::Binary

namespace Raid {

class Registry {
public:
    Registry() = delete;

    // Every type reachable from the raid root, with full float precision.
    static const std::shared_ptr<Tidewell::Binary::TypeRegistry>& Instance();
    // Full float precision, and every step checked for objects changed without being marked.
    static const Tidewell::Binary::WorldSerializer::Options& Options();
};

} // namespace Raid
