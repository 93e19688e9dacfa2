#pragma once
// `Meta.Registry`: the type registry of the meta world and the JSON world-form options the profile
// is stored with (full float precision). The registry is built once per process, on first use
// (safe from any thread), and never changes.

#include <memory>

#include "Platform/Tidewell/Json/WorldSerializerJson.h"

namespace Tidewell::Binary {
class TypeRegistry;
} // namespace Tidewell::Binary

namespace Meta {

class Registry {
public:
    Registry() = delete;

    // Every type reachable from the meta root.
    static const std::shared_ptr<Tidewell::Binary::TypeRegistry>& Instance();
    static const Tidewell::Json::WorldSerializerJson::Options& Options();
};

} // namespace Meta
