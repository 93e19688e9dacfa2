#pragma once
// The file discipline shared by the JSON-backed stores: a file that cannot be read is kept aside
// for inspection rather than overwritten, and a save replaces the file in one rename.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform::Utils::Storage::Detail {

// Reads the JSON document at `path` and hands it to `load`. A missing file, an empty file or the
// JSON null load nothing. A file that cannot be read, does not parse, or that `load` rejects by
// throwing is moved aside (to "<path>.unreadable", or ".unreadable.N" when that is taken) and an
// Error line names both paths; nothing is loaded then. Returns whether `load` completed.
bool LoadJsonFile(const std::string& path, const std::function<void(const nlohmann::ordered_json&)>& load);

// Writes the document compactly (invalid UTF-8 in texts replaced, never an error) to a temporary
// file beside `path` and renames it over `path`, creating the folder when it is missing. On failure
// the previous file is untouched and the error propagates.
void SaveJsonFile(const std::string& path, const nlohmann::ordered_json& document);

// Moves the file aside under the first free backup name and returns that name.
std::string MoveAside(const std::string& path);

} // namespace Platform::Utils::Storage::Detail
