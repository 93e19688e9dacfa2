/*
 * Resolves a tag path step by step: OnValidate calls ValidateListPath, which calls ReadBuildInfo,
 * and each caller skips a step whose field an earlier attempt already filled. The steps hand their
 * results on through the atomic fields, not through return values. GetNames and Read both go
 * through Validated, each naming the field it needs, and Read then turns the list item into a host
 * read.
 */
#include "Shared/Fs/Runtime/TagDriver.h"

#include <vector>

#include "Shared/Base/Sys/Core/Utf.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Runtime/Hashing/Hash.h"
#include "Shared/Fs/Runtime/DriverExtensions.h"
#include "Shared/Fs/Runtime/FsLogger.h"

namespace Core::Fs {

ReadOptions ReadOptionsHelpers::WithTagItem(const ReadOptions& options, const TagList::Item& item)
{
    return ReadOptions(options.ReadMode(), options.Priority(), item.HashBytes, item.Hash, item.Size,
                       options.ValidatorPtr(), options.RemoteDriverOnlyWriteStream(), options.RequestId());
}

// ---------------------------------------------------------------------------------------------

TagDriver::TagDriver(std::shared_ptr<IDriver> host, std::string path, std::shared_ptr<ICacheCleaner> cacheCleaner)
    : ValidatingDriver(std::move(host)), _path(std::move(path)), _cacheCleaner(std::move(cacheCleaner))
{
    FsLogger::Debug(this, DriverEvent::Ctor, std::string(Host()->TypeName()) + "; " + _path);
    if (!IsTagPath(_path))
        throw Sys::ArgumentException("TagDriver: path doesn't match acceptable pattern: " + _path);
}

bool TagDriver::IsTagPath(std::string_view path) noexcept
{
    static constexpr std::string_view kPrefix = "tag/";
    // substr clamps to the path's length, so a path shorter than the prefix compares unequal
    // instead of throwing out of a noexcept function.
    if (path.substr(0, kPrefix.size()) != kPrefix)
        return false;
    const std::string_view tag = path.substr(kPrefix.size());
    if (tag == "latest")
        return true;
    if (tag.size() != 40)
        return false;
    for (const char c : tag)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string TagDriver::GetListPath(std::string_view listHash, bool isFsPath)
{
    return isFsPath ? Sys::Path::Combine("ls", listHash) : "ls/" + std::string(listHash);
}

std::string TagDriver::GetItemPath(std::string_view name, std::string_view hash, bool isFsPath)
{
    std::string file = std::string(name) + "." + std::string(hash) + ".db";
    return isFsPath ? Sys::Path::Combine("db", file) : "db/" + file;
}

Sys::Task<> TagDriver::ReadBuildInfo(Sys::CancellationToken token)
{
    auto info = co_await Aux::BuildInfo::ReadFromDriverAsync(*Host(), _path, std::move(token));
    _buildInfo.store(std::make_shared<const Aux::BuildInfo>(std::move(info)), std::memory_order_release);
}

Sys::Task<> TagDriver::ValidateListPath(Sys::CancellationToken token)
{
    if (!_buildInfo.load(std::memory_order_acquire))
        co_await ReadBuildInfo(token);
    // Loaded again because ReadBuildInfo delivers its record only through the field.
    const auto info = _buildInfo.load(std::memory_order_acquire);
    auto hash = std::make_shared<ListHash>();
    // Hex becomes part of the list's name, so a line break after the digest would otherwise end up
    // in the path asked of the host.
    hash->Hex = std::string(Sys::Trim(info->Payload));
    hash->Bytes = Util::Hash::BytesFromHexStringOrThrow(hash->Hex);
    hash->ListPath = GetListPath(hash->Hex, false);
    _listHash.store(std::move(hash), std::memory_order_release);
}

Sys::Task<> TagDriver::OnValidate(Sys::CancellationToken token)
{
    if (_tagList.load(std::memory_order_acquire))
        co_return;
    if (!_listHash.load(std::memory_order_acquire))
        co_await ValidateListPath(token);
    const auto hash = _listHash.load(std::memory_order_acquire);

    // The payload gives only a digest, so the size goes in as 0. The same hash serves as the
    // list's name and as its expected digest.
    const ReadResult listFile = co_await Host()->Read(
        hash->ListPath,
        ReadOptions(ReadMode::Default, DriverExtensions::kDefaultPriority, hash->Bytes, hash->Hex, 0, nullptr),
        token);
    if (!listFile.Bytes)
        throw Sys::InvalidDataException("TagDriver: no content for " + hash->ListPath);
    // Built afresh on every attempt: nothing of a failed one is published.
    auto list = std::make_shared<const TagList>(TagList::Deserialize(*listFile.Bytes));
    auto names = std::make_shared<NameSet>(static_cast<std::int32_t>(list->Items.size()));
    for (const auto& item : list->Items)
        names->Add(item.Name);

    // Parsing and collecting names are finished here, so a list that fails either leaves both
    // fields unset. CleanupCache has to follow the stores because it loads the list from _tagList.
    _tagList.store(list, std::memory_order_release);
    _names.store(std::move(names), std::memory_order_release);
    CleanupCache();
}

void TagDriver::CleanupCache()
{
    if (!_cacheCleaner)
        return;
    const auto list = _tagList.load(std::memory_order_acquire);
    const auto hash = _listHash.load(std::memory_order_acquire);
    std::vector<std::string> keep;
    // Room for the list path and the tag path besides the items: 3 items reserve 5 entries. Paths
    // go in with the "/" spelling used for the host reads, so the cleaner sees the same names.
    keep.reserve((list ? list->Items.size() : 0) + 2);
    if (list)
        for (const auto& item : list->Items)
            keep.push_back(GetItemPath(item));
    if (hash)
        keep.push_back(hash->ListPath);
    if (!_path.empty())
        keep.push_back(_path);
    _cacheCleaner->CleanupCache(keep);
}

Sys::Task<NameSetPtr> TagDriver::GetNames(Sys::CancellationToken token)
{
    return Validated(_names, std::move(token));
}

Sys::Task<ReadResult> TagDriver::Read(std::string name, ReadOptions options, Sys::CancellationToken token)
{
    // The local pointer keeps the list alive while item points into its Items, even across the
    // wait on the host.
    const auto list = co_await Validated(_tagList, token);
    const TagList::Item* item = list->GetItem(name);
    if (item == nullptr)
        throw Sys::FileNotFoundException("TagDriver: file not found " + name, name);
    // With the hash shortened to 12ab, item "a.json" is read as "db/a.json.12ab.db", so builds
    // whose digests for a name differ use different stored paths.
    co_return co_await Host()->Read(GetItemPath(*item), ReadOptionsHelpers::WithTagItem(options, *item),
                                    std::move(token));
}

} // namespace Core::Fs
