#pragma once
// An engine template file opened for viewing: the sprites it names ({"asset": "<key>"}) are
// loaded through the asset catalogue from a texture library (keys are paths below the library's
// folder), then the template is loaded and a copy of it made in the active scene. A key with no
// file, or whose file fails to load, becomes a sprite without pixels, which the renderer draws as
// the placeholder (the failure is logged with its key). A template error is a FormatException
// that names the file, then the place in the document as the loader does.

#include <filesystem>
#include <memory>
#include <vector>

#include "Engine/Assets/AssetCatalog.h"
#include "Engine/Core/EngineFwd.h"
#include "Engine/Core/Object.h"

namespace Engine::Sdl {

class TextureLibrary;

class TemplateView {
public:
    // Steps `app` until the catalogue's loads are done (they complete in later frames). An
    // unreadable file is a FileNotFoundException naming it.
    TemplateView(App& app, AssetCatalog& catalog, const std::filesystem::path& file);
    ~TemplateView();
    TemplateView(const TemplateView&) = delete;
    TemplateView& operator=(const TemplateView&) = delete;

    // The copy in the scene, or null once it is gone.
    SceneObject* instance() const noexcept { return _instance.get(); }

private:
    std::shared_ptr<SceneObject> _template;
    Ref<SceneObject> _instance;
    std::vector<AssetHandle> _handles;
};

} // namespace Engine::Sdl
