#pragma once
// The pixels behind sprites: PNG files of a content folder, read with SDL2_image, each the sprite
// of its key (the path below the folder without ".png": "images/button"). The drawing back ends
// find a sprite's pixels by the sprite's name, which is its key; a sprite whose key has no pixels
// here draws as the placeholder. Keys come from content, so they are checked before they reach a
// path: segments of letters, digits, '_', '-' and '.', never "." or "..".

#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/UI/Widgets/Image.h"

namespace Engine {
class AssetCatalog;
}

namespace Engine::Sdl {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const noexcept { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class TextureLibrary {
public:
    // `folder` empty: no files, only what Add gives.
    explicit TextureLibrary(std::filesystem::path folder = {});

    const std::filesystem::path& folder() const noexcept { return _folder; }

    // Reads the key's PNG (once; later calls give a sprite of the pixels already read). A key
    // that is not a valid name is an ArgumentException naming it; a missing file a
    // FileNotFoundException and an unreadable one a FormatException, each naming the path.
    std::shared_ptr<Sprite> Load(const std::string& key);
    // Pixels made in code (tests, generated images) under `key`; replaces earlier ones.
    std::shared_ptr<Sprite> Add(const std::string& key, SurfacePtr surface);

    // The pixels of a sprite (by its name), or null.
    SDL_Surface* Find(const std::string& key) const;
    // Bumped whenever pixels are added, so renderers know to look again.
    std::uint64_t version() const noexcept { return _version; }

    // The keys of every PNG file under the folder, sorted.
    std::vector<std::string> Keys() const;
    // Registers a loader for each of Keys() with the catalogue; a load reads the file then.
    void RegisterWith(AssetCatalog& catalog);

    static bool IsValidKey(const std::string& key);

private:
    std::filesystem::path _folder;
    std::map<std::string, SurfacePtr, std::less<>> _surfaces;
    std::uint64_t _version = 0;
};

} // namespace Engine::Sdl
