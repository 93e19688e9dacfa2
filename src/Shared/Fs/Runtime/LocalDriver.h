#pragma once
// The driver over the content below one folder of the device: a name is a relative path under
// the folder. Reads are checked against the expected size and digest of their options, so a
// damaged file is reported rather than returned.
//
// Names come from callers and from downloaded lists, so every name is checked before it reaches
// the file system: an empty or absolute name, a drive prefix, a ".." segment, a backslash or a NUL
// fails with Sys::ArgumentException (parameter "name"), and the resolved path must lie below Root.
//
// Files of at most 64 KiB are read in one call and hashed in memory; larger ones are read once
// through a stream that hashes and copies into the final array in the same pass.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "Shared/Fs/Runtime/Driver.h"

namespace Core::Fs {

class LocalDriver : public IDriver {
public:
    static constexpr std::int64_t kSmallFileSize = 65536;

    // Root becomes the full path of root (without a trailing separator).
    explicit LocalDriver(std::string_view root);

    const std::string& Root() const noexcept { return _root; }
    // The full path of name below Root; Sys::ArgumentException for an unsafe name.
    std::string GetPath(std::string_view name) const;

    // Every file below Root at any depth, as paths relative to Root with "/" separators, listed on
    // the first call and kept: later calls return the same set even when files come or go. A
    // missing folder lists nothing.
    Sys::Task<NameSetPtr> GetNames(Sys::CancellationToken token) override;
    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override;
    // Holds nothing to release.
    void Dispose() override {}
    std::string_view TypeName() const noexcept override { return "Core.Fs.LocalDriver"; }

protected:
    // Root joined with a path the driver made itself (the cache's temporary files), unchecked; an
    // absolute path is used unchanged. Never pass a name from outside here.
    std::string GetInternalPath(std::string_view path) const;
    // Reads the file at a path already resolved; name is used in log events.
    Sys::Task<ReadResult> ReadPath(std::string name, std::string path, ReadOptions options,
                                  Sys::CancellationToken token);

private:
    std::string _root;
    std::atomic<NameSetPtr> _names;
};

} // namespace Core::Fs
