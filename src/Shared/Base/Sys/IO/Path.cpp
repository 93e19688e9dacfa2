#include "Shared/Base/Sys/IO/Path.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include <sys/random.h>
#include <unistd.h>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/IoErrors.h"

namespace Sys {
namespace {

constexpr char kSep = Path::DirectorySeparatorChar;

std::string CurrentDirectory()
{
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr)
            return std::string(buffer.data());
        if (errno != ERANGE)
            throw IOException("The current folder cannot be read: " + Detail::SystemErrorText(errno));
        buffer.resize(buffer.size() * 2);
    }
}

void CheckFullPathArgument(std::string_view path, const char* paramName)
{
    if (path.empty())
        throw ArgumentException("The path is empty.", paramName);
    if (path.find('\0') != std::string_view::npos)
        throw ArgumentException("Illegal characters in path.", paramName);
}

// Removes ".", ".." and empty segments of an absolute path.
std::string Normalize(std::string_view absolute)
{
    std::vector<std::string_view> segments;
    size_t start = 0;
    while (start <= absolute.size()) {
        size_t end = absolute.find(kSep, start);
        if (end == std::string_view::npos)
            end = absolute.size();
        const std::string_view segment = absolute.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string result;
    for (const auto segment : segments) {
        result += kSep;
        result += segment;
    }
    if (result.empty())
        return std::string(1, kSep);
    if (absolute.back() == kSep)
        result += kSep;
    return result;
}

std::string Printable(std::string_view name)
{
    std::string text;
    for (const char c : name) {
        if (c == '\0')
            text += "\\0";
        else
            text += c;
    }
    return text;
}

} // namespace

bool Path::IsPathRooted(std::string_view path) noexcept
{
    return !path.empty() && path.front() == kSep;
}

std::string Path::Combine(std::string_view path1, std::string_view path2)
{
    return Combine({path1, path2});
}

std::string Path::Combine(std::initializer_list<std::string_view> parts)
{
    std::string result;
    for (const auto part : parts) {
        if (part.empty())
            continue;
        if (IsPathRooted(part)) {
            result.assign(part);
            continue;
        }
        if (!result.empty() && result.back() != kSep)
            result += kSep;
        result += part;
    }
    return result;
}

std::string Path::GetFullPath(std::string_view path)
{
    CheckFullPathArgument(path, "path");
    if (IsPathRooted(path))
        return Normalize(path);
    return Normalize(Combine(CurrentDirectory(), path));
}

std::string Path::GetFullPath(std::string_view path, std::string_view basePath)
{
    CheckFullPathArgument(path, "path");
    CheckFullPathArgument(basePath, "basePath");
    if (IsPathRooted(path))
        return Normalize(path);
    return Normalize(Combine(GetFullPath(basePath), path));
}

std::string Path::GetFileName(std::string_view path)
{
    const size_t slash = path.rfind(kSep);
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Path::GetExtension(std::string_view path)
{
    const std::string name = GetFileName(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size())
        return {};
    return name.substr(dot);
}

std::string Path::GetFileNameWithoutExtension(std::string_view path)
{
    std::string name = GetFileName(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

bool Path::HasExtension(std::string_view path)
{
    return !GetExtension(path).empty();
}

std::string Path::GetDirectoryName(std::string_view path)
{
    const size_t rootLength = IsPathRooted(path) ? 1 : 0;
    size_t end = path.size();
    if (end <= rootLength)
        return {};
    while (end > rootLength && path[--end] != kSep) {
    }
    while (end > rootLength && path[end - 1] == kSep)
        --end;
    std::string result;
    for (size_t i = 0; i < end; ++i) {
        if (path[i] == kSep && !result.empty() && result.back() == kSep)
            continue; // the runtime collapses repeated separators here
        result += path[i];
    }
    return result;
}

std::string Path::GetRandomFileName()
{
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz012345";
    uint8_t bytes[8];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::random_device device;
            for (auto& b : bytes)
                b = static_cast<uint8_t>(device());
            break;
        }
        got += static_cast<size_t>(n);
    }
    uint64_t bits = 0;
    std::memcpy(&bits, bytes, sizeof bits);
    std::string name(12, '.');
    for (size_t i = 0; i < name.size(); ++i) {
        if (i == 8)
            continue;
        name[i] = kChars[bits & 31u];
        bits >>= 5;
    }
    return name;
}

std::string_view Path::UnsafeNameReason(std::string_view name) noexcept
{
    if (name.empty())
        return "it is empty";
    if (name.find('\0') != std::string_view::npos)
        return "it contains a NUL character";
    if (name.find('\\') != std::string_view::npos)
        return "it contains a backslash";
    if (IsPathRooted(name))
        return "it is rooted";
    const auto c = static_cast<unsigned char>(name[0]);
    if (name.size() >= 2 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && name[1] == ':')
        return "it starts with a drive prefix";
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find(kSep, start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return "it has a '..' segment";
        start = end + 1;
    }
    return {};
}

std::optional<std::string> Path::TryResolveUnderRoot(std::string_view root, std::string_view name)
{
    if (!IsSafeRelativeName(name))
        return std::nullopt;
    std::string base = GetFullPath(root);
    if (base.size() > 1 && base.back() == kSep)
        base.pop_back();
    std::string full = GetFullPath(Combine(base, name));
    // The segment checks already keep the name below the root; this guards the rule itself.
    const size_t prefix = base.size() == 1 ? 1 : base.size() + 1;
    if (full.size() <= prefix || full.compare(0, base.size(), base) != 0 || (base.size() > 1 && full[base.size()] != kSep))
        return std::nullopt;
    return full;
}

std::string Path::ResolveUnderRoot(std::string_view root, std::string_view name)
{
    if (auto full = TryResolveUnderRoot(root, name))
        return *std::move(full);
    std::string_view reason = UnsafeNameReason(name);
    if (reason.empty())
        reason = "it does not lie below the root";
    throw ArgumentException("The name '" + Printable(name) + "' is not a safe relative path: " +
                                std::string(reason) + ".",
                            "name");
}

} // namespace Sys
