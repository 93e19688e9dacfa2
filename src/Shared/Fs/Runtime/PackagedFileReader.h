#pragma once
// Files shipped inside the application package. On a phone the package is an archive and its
// files are reached only through the platform's packaged-file reader; on this machine the package
// is a read-only folder given by a setting (the packaged-files folder), behind the same small
// interface, so the drivers above never use the ordinary file system for packaged content.
//
// Paths given to a reader are relative to the packed-assets folder, with "/" separators, and are
// checked: one that is empty, absolute, drive-prefixed, or contains "..", a backslash or a NUL
// fails with Sys::ArgumentException and never reaches the folder.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Sys {
class Stream;
}

namespace Core::Fs {

class IPackagedFileReader {
public:
    virtual ~IPackagedFileReader() = default;

    // The full path of the packed-assets folder (the streaming-assets path); roots below it are
    // read through this reader.
    virtual const std::string& PackedAssetsPath() const noexcept = 0;

    virtual bool IsInitialized() const noexcept = 0;
    // Done once, by the first driver built over the reader.
    virtual void Initialize() = 0;

    // Whether the folder exists; "" is the packed-assets folder itself.
    virtual bool DirectoryExists(std::string_view relativeFolder) const = 0;
    // Every file below the folder at any depth, each as its "/"-separated path relative to the
    // packed-assets folder, beginning with the folder's path.
    virtual std::vector<std::string> GetFiles(std::string_view relativeFolder) const = 0;
    // A readable stream over the file whose Length is the file's size; a missing file fails with
    // Sys::FileNotFoundException.
    virtual std::unique_ptr<Sys::Stream> Open(std::string_view relativePath) const = 0;
};

// The package as a read-only folder of this machine.
class FolderPackagedFileReader final : public IPackagedFileReader {
public:
    // folder becomes a full path.
    explicit FolderPackagedFileReader(std::string_view folder);

    const std::string& PackedAssetsPath() const noexcept override { return _folder; }
    bool IsInitialized() const noexcept override;
    void Initialize() override;
    bool DirectoryExists(std::string_view relativeFolder) const override;
    std::vector<std::string> GetFiles(std::string_view relativeFolder) const override;
    std::unique_ptr<Sys::Stream> Open(std::string_view relativePath) const override;

private:
    std::string Resolve(std::string_view relativePath) const;

    std::string _folder;
    std::atomic<bool> _initialized{false};
};

namespace PackagedFiles {
// The process's reader; null while the application has set no packaged-files folder, in which
// case nothing counts as packaged.
std::shared_ptr<IPackagedFileReader> Reader();
void SetReader(std::shared_ptr<IPackagedFileReader> reader);
// The setting: the folder that stands for the application package ("" = none).
void SetFolder(std::string_view folder);
} // namespace PackagedFiles

} // namespace Core::Fs
