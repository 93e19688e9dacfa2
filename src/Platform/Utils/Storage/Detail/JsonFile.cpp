#include "Platform/Utils/Storage/Detail/JsonFile.h"

#include <exception>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Sys/Json/JsonParse.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Platform::Utils::Storage::Detail {

namespace {

std::string MessageOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

std::string MoveAside(const std::string& path)
{
    for (int attempt = 0;; ++attempt) {
        std::string backup = path + ".unreadable";
        if (attempt > 0)
            backup += "." + std::to_string(attempt);
        if (Sys::File::Exists(backup))
            continue;
        // Move never replaces an existing file, so a backup made meanwhile by someone else fails
        // here instead of being lost.
        Sys::File::Move(path, backup);
        return backup;
    }
}

bool LoadJsonFile(const std::string& path, const std::function<void(const nlohmann::ordered_json&)>& load)
{
    if (!Sys::File::Exists(path))
        return false;
    try {
        const std::string text = Sys::File::ReadAllText(path);
        if (text.empty())
            return false;
        const auto document = Sys::ParseJson<nlohmann::ordered_json>(text);
        if (document.is_null())
            return false;
        load(document);
        return true;
    } catch (const std::exception&) {
        const std::string message = MessageOf(std::current_exception());
        try {
            const std::string backup = MoveAside(path);
            Core::Log::Error(Sys::Format("Unreadable file moved aside (path='{0}' backup='{1}' message='{2}')", path,
                                        backup, message));
        } catch (const std::exception& moveError) {
            Core::Log::Error(Sys::Format("Unreadable file could not be moved aside (path='{0}' message='{1}' "
                                        "moveMessage='{2}')",
                                        path, message, moveError.what()));
        }
        return false;
    }
}

void SaveJsonFile(const std::string& path, const nlohmann::ordered_json& document)
{
    const std::string text = document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const std::string folder = Sys::Path::GetDirectoryName(Sys::Path::GetFullPath(path));
    if (!folder.empty() && !Sys::Directory::Exists(folder))
        Sys::Directory::CreateDirectory(folder);
    Sys::File::WriteAllTextAtomic(path, text);
}

} // namespace Platform::Utils::Storage::Detail
