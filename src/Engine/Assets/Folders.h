#pragma once
// The two folders the client knows: the persistent-data folder (saves, preferences, caches; the
// only place the client writes) and the packaged-files folder (the content it ships with).
//
// Each comes from, in order: the command line ("--persistent-data <dir>" or
// "--persistent-data=<dir>", "--packaged-files ..."), the environment (VORLENMARK_PERSISTENT_DATA,
// VORLENMARK_PACKAGED_FILES), then the default: "<user data dir>/vorlenmark", the user data dir
// being $XDG_DATA_HOME when it is an absolute path, else "$HOME/.local/share"; and the installed
// content folder. Relative paths are made absolute against the working directory at resolution.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

struct Folders {
    std::string persistentDataPath;
    std::string packagedFilesPath;

    // Reads the environment; null when the variable is not set.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // Arguments other than the two options are ignored (they belong to other parts of the
    // program). An option without a value, or with an empty one, is an ArgumentException naming
    // the option; no HOME and no XDG_DATA_HOME for a default is an InvalidOperationException.
    static Folders Resolve(std::span<const std::string_view> args, const Environment& environment,
                           std::string_view installedContentPath);
    // The process's own environment and installed content folder.
    static Folders Resolve(std::span<const std::string_view> args);
    static Folders FromCommandLine(int argc, const char* const* argv);

    static std::optional<std::string> ProcessEnvironment(const char* name);
    // "<directory of the executable>/../share/vorlenmark/content", the installed layout.
    static std::string InstalledContentPath();

    // The process-wide folders: set once at start-up; until then resolved from an empty command
    // line on first use.
    static Folders Current();
    static void SetCurrent(Folders folders);
};

} // namespace Engine
