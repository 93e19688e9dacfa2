#pragma once
// One published build of the tag store, presented as a plain set of named files. The store is
// content-addressed:
//
//   tag/<40 lower-case hex digits | latest>   the build information record (BuildInfo.h)
//   ls/<64 hex digits>                        the tag list (TagList.h); its name is its SHA-256
//   db/<name>.<64 hex digits>.db              the stored bytes of the list item name
//
// Validation reads the record (its signature checked), then the list named by the record's
// Payload (its digest checked), and publishes the list; GetNames then answers the list's names and
// Read(name) reads the item's stored name from the host with the item's digest and size as the
// expected ones, so every byte handed out has been checked against the signed record. After the
// list has loaded, an optional cache cleaner is told to drop everything the build no longer names.
//
// A failed validation publishes nothing; the next GetNames or Read validates again (the record and
// list hash already read are reused). A new build needs a new driver.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "Shared/Fs/Runtime/BuildInfo.h"
#include "Shared/Fs/Runtime/CacheDriverTypes.h"
#include "Shared/Fs/Runtime/Driver.h"
#include "Shared/Fs/Runtime/TagList.h"

namespace Core::Fs {

namespace ReadOptionsHelpers {
// The caller's request (mode, priority, validator, forwarding stream and request id kept) with the
// item's digest and size as the expected ones, replacing whatever the caller expected.
ReadOptions WithTagItem(const ReadOptions& options, const TagList::Item& item);
} // namespace ReadOptionsHelpers

class TagDriver final : public ValidatingDriver {
public:
    // The list hash as read from the record: its 32 bytes, its hex text (trimmed, otherwise as
    // written) and the list's name "ls/" + hex.
    struct ListHash {
        ByteVector Bytes;
        std::string Hex;
        std::string ListPath;
    };

    // path is the tag path ("tag/latest" or "tag/" + 40 lower-case hex digits); anything else
    // fails with Sys::ArgumentException "TagDriver: path doesn't match acceptable pattern: <path>".
    // cacheCleaner may be null.
    TagDriver(std::shared_ptr<IDriver> host, std::string path, std::shared_ptr<ICacheCleaner> cacheCleaner = nullptr);

    // Whether path matches ^tag/([a-f0-9]{40}|latest)$ (a trailing line break is a suffix too).
    static bool IsTagPath(std::string_view path) noexcept;
    // "ls/" + hash, or with isFsPath "ls" and the hash joined by the platform's separator.
    static std::string GetListPath(std::string_view listHash, bool isFsPath);
    // "db/" + name + "." + hash + ".db", or with isFsPath "db" and the rest joined by the
    // platform's separator.
    static std::string GetItemPath(std::string_view name, std::string_view hash, bool isFsPath);
    static std::string GetItemPath(const TagList::Item& item) { return GetItemPath(item.Name, item.Hash, false); }

    // The list's item names (never the host's), after validation.
    Sys::Task<NameSetPtr> GetNames(Sys::CancellationToken token) override;
    // The host's result for the item's stored name, unchanged. A name not in the list fails with
    // Sys::FileNotFoundException "TagDriver: file not found <name>" (the name as file name).
    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override;
    std::string_view TypeName() const noexcept override { return "Core.Fs.TagDriver"; }

    // Validation steps, run by validation. ReadBuildInfo reads and keeps the record;
    // ValidateListPath reads the record when none is kept and keeps its list hash (the hex parser's
    // Sys::ArgumentException when the trimmed Payload is not 64 hex digits); CleanupCache hands the
    // cleaner every item path, then the list path, then the tag path.
    Sys::Task<> ReadBuildInfo(Sys::CancellationToken token);
    Sys::Task<> ValidateListPath(Sys::CancellationToken token);
    void CleanupCache();

    const std::string& Path() const noexcept { return _path; }
    // What validation has kept so far (null until then).
    std::shared_ptr<const Aux::BuildInfo> GetBuildInfo() const { return _buildInfo.load(std::memory_order_acquire); }
    std::shared_ptr<const ListHash> GetListHash() const { return _listHash.load(std::memory_order_acquire); }
    std::shared_ptr<const TagList> GetTagList() const { return _tagList.load(std::memory_order_acquire); }

protected:
    Sys::Task<> OnValidate(Sys::CancellationToken token) override;

private:
    const std::string _path;
    const std::shared_ptr<ICacheCleaner> _cacheCleaner;
    // Each is published by one store once complete, so a reader that sees it sees it whole.
    std::atomic<std::shared_ptr<const Aux::BuildInfo>> _buildInfo;
    std::atomic<std::shared_ptr<const ListHash>> _listHash;
    std::atomic<std::shared_ptr<const TagList>> _tagList;
    std::atomic<NameSetPtr> _names;
};

} // namespace Core::Fs
