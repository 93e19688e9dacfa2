/*
 * Turns a template file into a live copy in the scene, with its sprites loaded beforehand. The
 * constructor reads the text, collects the asset keys in it, starts a load for those the catalogue
 * knows and steps the app until the loads finish. The template loader then resolves keys from the
 * finished results, since its resolver has to answer at once. The handles are kept as long as the
 * view, and the destructor gives them back after removing the copy.
 */
#include "Engine/Sdl/TemplateView.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Engine/Core/Debug.h"
#include "Engine/Runtime/App.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Templates/TemplateLoader.h"
#include "Engine/UI/Widgets/Image.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Engine::Sdl {

namespace {

// Every text asset key the document names, in a stable order. A document that is not JSON is
// left to the template loader, which names the fault.
std::set<std::string> AssetKeys(const std::string& text)
{
    std::set<std::string> keys;
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded())
        return keys;
    // An explicit stack replaces recursion, so deep nesting costs no call depth. The pointers stay
    // good because the document is not changed during the walk.
    std::vector<const nlohmann::json*> pending{&document};
    while (!pending.empty()) {
        const nlohmann::json& value = *pending.back();
        pending.pop_back();
        if (value.is_object()) {
            // An object counts as a reference when "asset" is its sole member and a string;
            // {"asset": "a.png", "x": 1} is not one, though its values are still searched.
            if (const auto it = value.find("asset"); it != value.end() && it->is_string() && value.size() == 1)
                keys.insert(it->get<std::string>());
            for (const auto& item : value.items())
                pending.push_back(&item.value());
        } else if (value.is_array()) {
            for (const auto& item : value)
                pending.push_back(&item);
        }
    }
    return keys;
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Sys::FileNotFoundException("Could not read the template " + file.string() + ".", file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TemplateView::TemplateView(App& app, AssetCatalog& catalog, const std::filesystem::path& file)
{
    const std::string text = ReadFile(file);
    std::map<std::string, std::shared_ptr<Sys::Object>> assets;
    std::vector<std::string> pending;
    for (const std::string& key : AssetKeys(text)) {
        if (catalog.IsRegistered(AssetKey(key))) {
            // _handles and pending grow together, so index i means the same load in both.
            _handles.push_back(catalog.LoadAssetAsync(AssetKey(key)));
            pending.push_back(key);
        }
    }
    // The bound keeps a load that never completes from hanging the constructor. A load still
    // running after it is neither used nor logged below, and its key gets the sprite without
    // pixels.
    constexpr int kMostFrames = 1000;
    for (int frame = 0; frame < kMostFrames; ++frame) {
        bool done = true;
        for (const AssetHandle& handle : _handles)
            done = done && handle.IsDone();
        if (done)
            break;
        app.Step();
    }
    for (std::size_t i = 0; i < _handles.size(); ++i) {
        const AssetHandle& handle = _handles[i];
        if (handle.Status() == AsyncOperationStatus::Succeeded)
            assets[pending[i]] = handle.Result();
        else if (handle.IsDone())
            Debug::LogException(handle.OperationException(), "texture \"" + pending[i] + "\"");
    }

    Templates::TemplateOptions options;
    options.resolveAsset = [&assets](const AssetKey& key) -> std::shared_ptr<Sys::Object> {
        if (const auto it = assets.find(key.ToString()); it != assets.end())
            return it->second;
        // Drawn as the placeholder, which logs the key.
        return std::make_shared<Sprite>(key.ToString(), Sys::Vector2{});
    };
    try {
        _template = Templates::LoadTemplate(text, options);
    } catch (const Sys::FormatException& error) {
        throw Sys::FormatException(file.string() + ": " + error.Message());
    }
    _instance = Instantiate(*_template);
}

TemplateView::~TemplateView()
{
    // The copy goes before the handles, so its assets are still held while it is torn down. Both
    // steps need a current app and are skipped once there is none.
    if (_instance && App::TryCurrent())
        DestroyImmediate(_instance.get());
    for (const AssetHandle& handle : _handles) {
        if (handle.IsValid() && App::TryCurrent())
            handle.Release();
    }
}

} // namespace Engine::Sdl
