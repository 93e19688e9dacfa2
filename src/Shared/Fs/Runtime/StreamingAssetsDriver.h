#pragma once
// The driver over files shipped inside the application package, below the packed-assets folder.
// It reaches them only through the process's packaged-file reader (PackagedFileReader.h). The
// content stack uses it as the embedded layer in front of the disk cache, and as the host of a tag
// store deployed inside the package.
//
// Names are relative to the root with "/" separators and are checked like every name from outside
// (Sys::ArgumentException for an unsafe one). A read reports the host path root + "/" + name; its
// validator sees the path relative to the packed-assets folder.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "Shared/Fs/Runtime/Driver.h"
#include "Shared/Fs/Runtime/PackagedFileReader.h"

namespace Core::Fs {

class StreamingAssetsDriver final : public IDriver {
public:
    // root must be the packed-assets folder or lie below it (Sys::ArgumentException otherwise);
    // initialises the reader when no driver did before. Without a reader (none set) the
    // construction fails with Sys::InvalidOperationException.
    explicit StreamingAssetsDriver(std::string root, std::shared_ptr<IPackagedFileReader> reader = PackagedFiles::Reader());

    const std::string& Root() const noexcept { return _root; }
    // The root relative to the packed-assets folder ("" for the folder itself).
    const std::string& Sub() const noexcept { return _sub; }

    // Listed once and kept; a root whose folder is absent from the package lists nothing.
    Sys::Task<NameSetPtr> GetNames(Sys::CancellationToken token) override;
    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override;
    void Dispose() override {}
    std::string_view TypeName() const noexcept override { return "Core.Fs.StreamingAssetsDriver"; }

private:
    std::string RelativePath(std::string_view name) const;

    const std::shared_ptr<IPackagedFileReader> _reader;
    const std::string _root;
    std::string _sub;
    std::atomic<NameSetPtr> _names;
};

namespace DriverExtensions {
// The driver that opens a root folder: a StreamingAssetsDriver when the folder is the packed-assets
// folder or lies below it, otherwise a LocalDriver.
std::shared_ptr<IDriver> RootDriver(std::string_view root);
} // namespace DriverExtensions

} // namespace Core::Fs
