#pragma once
// Templates from the project's own JSON form (docs/engine-templates.md): objects, components by
// registered type name, field values and settings (registered properties) through the type
// metadata, references to objects and components inside the template, and assets by key. The
// result is a template root (SceneObject::CreateTemplate) owned by the caller, to be copied with
// Instantiate.

#include <functional>
#include <memory>
#include <string_view>

#include "Engine/Core/EngineFwd.h"

namespace Sys {
class Object;
}

namespace Engine {

class AssetKey;

namespace Templates {

struct TemplateOptions {
    // The asset of a key, for values written {"asset": "<address>"} or {"asset": {"guid": "..."}}
    // (a sprite, a data asset); null when there is none. Without it such values are an error.
    std::function<std::shared_ptr<Sys::Object>(const AssetKey&)> resolveAsset;
};

// A malformed document, an unknown type, field or setting, a value of the wrong shape or a
// reference to an id the template does not define is an Sys::FormatException naming the place
// ("objects[2].components[0].fields.speed: ...").
std::shared_ptr<SceneObject> LoadTemplate(std::string_view json);
std::shared_ptr<SceneObject> LoadTemplate(std::string_view json, const TemplateOptions& options);

} // namespace Templates

} // namespace Engine
