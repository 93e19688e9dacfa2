#pragma once
// Path text operations with the runtime's rules on this platform ("/" separators). Only
// GetFullPath consults the system (the current folder); everything else is pure text.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Sys {

class Path {
public:
    Path() = delete;

    static constexpr char DirectorySeparatorChar = '/';
    static constexpr char AltDirectorySeparatorChar = '/';
    static constexpr char PathSeparator = ':';

    // Joins parts with one separator between them. An empty part is skipped, and a rooted part
    // replaces everything before it: Combine("/cache", "/etc/x") is "/etc/x". Names that come from
    // outside go through ResolveUnderRoot instead.
    static std::string Combine(std::string_view path1, std::string_view path2);
    static std::string Combine(std::initializer_list<std::string_view> parts);
    template <class... Parts>
    static std::string Combine(std::string_view a, std::string_view b, std::string_view c, Parts&&... rest)
    {
        return Combine({a, b, c, std::string_view(rest)...});
    }

    static bool IsPathRooted(std::string_view path) noexcept;
    // Absolute form with "." and ".." segments and repeated separators removed (".." at the root
    // stays at the root); a trailing separator is kept. Symbolic links are not resolved. Empty
    // text or a NUL fails as an argument error.
    static std::string GetFullPath(std::string_view path);
    // GetFullPath of path taken relative to basePath (itself made absolute).
    static std::string GetFullPath(std::string_view path, std::string_view basePath);

    // The part after the last separator ("" when the path ends with one).
    static std::string GetFileName(std::string_view path);
    // From the last "." of the file name on, dot included; "" when there is none or the name ends
    // with the dot. ".profile" has the extension ".profile".
    static std::string GetExtension(std::string_view path);
    static std::string GetFileNameWithoutExtension(std::string_view path);
    // The folder part without trailing separators: "a/b" for "a/b/c", "/" for "/a". The runtime
    // answers none for a root or empty path; here that is "" as for a bare name.
    static std::string GetDirectoryName(std::string_view path);
    static bool HasExtension(std::string_view path);

    // A fresh random name of eight lowercase letters or digits, a dot and three more ("k3x0q1zd.4mw"),
    // from the system's cryptographic random source.
    static std::string GetRandomFileName();

    // Names from outside (a downloaded item list, a profile, another player) used below a folder.
    // A safe name is non-empty, relative, without a drive prefix ("C:"), without ".." segments,
    // backslashes or NUL characters. UnsafeNameReason says why a name is refused ("" when it is not).
    // The check is on the text: a symbolic link placed inside the root is trusted.
    static std::string_view UnsafeNameReason(std::string_view name) noexcept;
    static bool IsSafeRelativeName(std::string_view name) noexcept { return UnsafeNameReason(name).empty(); }
    // The full path of name below root when name is safe and the result lies strictly below root;
    // otherwise none.
    static std::optional<std::string> TryResolveUnderRoot(std::string_view root, std::string_view name);
    // The same, failing with Sys::ArgumentException for parameter "name" whose message quotes the
    // name and the reason.
    static std::string ResolveUnderRoot(std::string_view root, std::string_view name);
};

} // namespace Sys
