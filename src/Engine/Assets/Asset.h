#pragma once
// Loaded content that is not a scene object: data assets, text, and (in the widget layer) sprites.
// Templates are scene objects (SceneObject::CreateTemplate) and need no base of their own; the
// catalogue hands every kind out as an Sys::Object.

#include <string>

#include "Shared/Base/Sys/Types/Object.h"

namespace Engine {

class Asset : public Sys::Object {
    SYS_OBJECT(Asset)
public:
    Asset() = default;
    explicit Asset(std::string name) : _name(std::move(name)) {}
    const std::string& name() const noexcept { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

private:
    std::string _name;
};

// A text file of the packaged content (localisation tables, JSON data), kept as UTF-8.
class TextAsset final : public Asset {
    SYS_OBJECT(TextAsset)
public:
    TextAsset() = default;
    TextAsset(std::string name, std::string text) : Asset(std::move(name)), _text(std::move(text)) {}
    const std::string& text() const noexcept { return _text; }

private:
    std::string _text;
};

} // namespace Engine
