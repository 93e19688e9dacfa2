#pragma once
// Templates from the project's own JSON form (docs/engine-templates.md): objects, components by
// registered type name, field values through the type metadata, and references to objects and
// components inside the template. The result is a template root (SceneObject::CreateTemplate)
// owned by the caller, to be copied with Instantiate.

#include <memory>
#include <string_view>

#include "Engine/EngineFwd.h"

namespace Engine::Templates {

// A malformed document, an unknown type or field, a value of the wrong shape or a reference to
// an id the template does not define is an Rt::FormatException naming the place ("objects[2]
// .components[0].fields.speed: ...").
std::shared_ptr<SceneObject> LoadTemplate(std::string_view json);

} // namespace Engine::Templates
