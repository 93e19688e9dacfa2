/*
 * Turns checked texture keys into decoded pixels kept in one map, and gives out sprites made from
 * the key and the pixel size. Load checks the key, serves pixels already held, and otherwise
 * decodes the PNG, converts it and passes it to Add, which alone stores a surface and raises the
 * version. Find reads the same map, so a drawer gets from a sprite's key back to its pixels.
 * RegisterWith ties the files on disk to a catalogue, with Load as the loader.
 */
#include "Engine/Sdl/TextureLibrary.h"

#include <SDL_image.h>

#include <algorithm>

#include "Engine/Assets/AssetCatalog.h"
#include "Engine/Sdl/SdlSession.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Engine::Sdl {

namespace {

bool IsNameChar(char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

std::shared_ptr<Sprite> SpriteOf(const std::string& key, const SDL_Surface& surface)
{
    return std::make_shared<Sprite>(key, Sys::Vector2{static_cast<float>(surface.w), static_cast<float>(surface.h)});
}

} // namespace

TextureLibrary::TextureLibrary(std::filesystem::path folder) : _folder(std::move(folder)) {}

bool TextureLibrary::IsValidKey(const std::string& key)
{
    // The length is checked before anything else, so the segment walk only runs on keys of 1 to
    // 200 characters.
    if (key.empty() || key.size() > 200)
        return false;
    std::size_t start = 0;
    // The test is <= so that a trailing slash is caught: for "a/" the second round starts at 2,
    // the key's size, and finds an empty segment. For "a" the next start is 2, past the size of 1,
    // and the walk ends.
    while (start <= key.size()) {
        std::size_t end = key.find('/', start);
        if (end == std::string::npos)
            end = key.size();
        const std::string_view segment = std::string_view(key).substr(start, end - start);
        if (segment.empty() || segment == "." || segment == ".." ||
            !std::all_of(segment.begin(), segment.end(), IsNameChar))
            return false;
        start = end + 1;
    }
    return true;
}

std::shared_ptr<Sprite> TextureLibrary::Load(const std::string& key)
{
    if (!IsValidKey(key))
        throw Sys::ArgumentException("The texture key \"" + key + "\" is not a valid name.", "key");
    // Pixels given through Add count as known too, so they win over a file of the same key.
    if (const SDL_Surface* known = Find(key))
        return SpriteOf(key, *known);
    const std::filesystem::path path = _folder / (key + ".png");
    std::error_code error;
    if (_folder.empty() || !std::filesystem::is_regular_file(path, error))
        throw Sys::FileNotFoundException("No texture file for \"" + key + "\".", path.string());
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded)
        throw Sys::FormatException(path.string() + ": " + SdlFailure("not a readable PNG image"));
    // One pixel layout for every texture, so the renderers and the pixel reads agree.
    SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(loaded);
    if (!converted)
        throw Sys::FormatException(path.string() + ": " + SdlFailure("could not convert the image"));
    return Add(key, std::move(converted));
}

std::shared_ptr<Sprite> TextureLibrary::Add(const std::string& key, SurfacePtr surface)
{
    if (!surface)
        throw Sys::ArgumentNullException("surface");
    auto sprite = SpriteOf(key, *surface);
    // Replacing an entry frees the earlier surface, so a pointer Find gave for this key before is
    // no longer valid.
    _surfaces[key] = std::move(surface);
    ++_version;
    return sprite;
}

SDL_Surface* TextureLibrary::Find(const std::string& key) const
{
    const auto it = _surfaces.find(key);
    return it == _surfaces.end() ? nullptr : it->second.get();
}

std::vector<std::string> TextureLibrary::Keys() const
{
    std::vector<std::string> keys;
    std::error_code error;
    if (_folder.empty() || !std::filesystem::is_directory(_folder, error))
        return keys;
    for (auto it = std::filesystem::recursive_directory_iterator(_folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error) || it->path().extension() != ".png")
            continue;
        std::string key = std::filesystem::relative(it->path(), _folder, error).replace_extension().generic_string();
        // Files whose names break the key rules are left out, so a listed key is never refused by
        // Load as invalid.
        if (IsValidKey(key))
            keys.push_back(std::move(key));
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(keys.begin(), keys.end());
    return keys;
}

void TextureLibrary::RegisterWith(AssetCatalog& catalog)
{
    // The loaders keep a raw pointer to this library, so it must outlive their use by the
    // catalogue.
    for (const std::string& key : Keys())
        catalog.Register(AssetKey(key), [this](const AssetKey& k) -> std::shared_ptr<Sys::Object> {
            return Load(k.ToString());
        });
}

} // namespace Engine::Sdl
