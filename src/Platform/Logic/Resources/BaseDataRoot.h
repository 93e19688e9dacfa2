#pragma once
// A base for data roots. The roots of this system (the static data root and the raid and meta
// roots) derive from Resource directly; this base carries the export constants.
// Registered as "Platform.Logic.Resources.BaseDataRoot".

#include <string_view>

#include "Platform/Logic/Resources/Resource.h"

namespace Platform::Logic::Resources {

class BaseDataRoot : public Resource {
    SYS_OBJECT(BaseDataRoot)

public:
    // The editor folder of the data assets.
    static constexpr std::string_view SourceDir = "Assets/Database";
    // The file name of the exported static data.
    static constexpr std::string_view ExportFile = "StaticData.fsgz";

    BaseDataRoot() = default;
    explicit BaseDataRoot(Sys::Blank b) : Resource(b) {}

    // Called once the root is loaded; nothing here.
    virtual void Initialize() {}
};

} // namespace Platform::Logic::Resources
