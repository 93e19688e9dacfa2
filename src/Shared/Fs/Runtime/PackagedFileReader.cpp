/*
 * Serves packaged content from a plain folder and keeps the process-wide reader in one atomic
 * shared pointer. Relative names are joined to the stored root through the checked path resolver,
 * and listings are cut back to root-relative names that can be passed to Open again. A caller that
 * has loaded the reader holds its own reference, so replacing the reader does not destroy the old
 * one under it.
 */
#include "Shared/Fs/Runtime/PackagedFileReader.h"

#include <atomic>

#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Sys/IO/Stream.h"

namespace Core::Fs {

namespace {

// A lone "/" is kept, so the root folder never turns into an empty path; "/data/pkg//" becomes
// "/data/pkg".
std::string WithoutTrailingSeparator(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::atomic<std::shared_ptr<IPackagedFileReader>>& Current()
{
    static std::atomic<std::shared_ptr<IPackagedFileReader>> reader;
    return reader;
}

} // namespace

FolderPackagedFileReader::FolderPackagedFileReader(std::string_view folder)
    : _folder(WithoutTrailingSeparator(Sys::Path::GetFullPath(folder)))
{
}

bool FolderPackagedFileReader::IsInitialized() const noexcept
{
    return _initialized.load(std::memory_order_acquire);
}

void FolderPackagedFileReader::Initialize()
{
    _initialized.store(true, std::memory_order_release);
}

std::string FolderPackagedFileReader::Resolve(std::string_view relativePath) const
{
    // The resolver rejects an empty path, so "" is mapped to the folder here; Open calls the
    // resolver directly and therefore fails on "".
    return relativePath.empty() ? _folder : Sys::Path::ResolveUnderRoot(_folder, relativePath);
}

bool FolderPackagedFileReader::DirectoryExists(std::string_view relativeFolder) const
{
    return Sys::Directory::Exists(Resolve(relativeFolder));
}

std::vector<std::string> FolderPackagedFileReader::GetFiles(std::string_view relativeFolder) const
{
    const std::string folder = Resolve(relativeFolder);
    // Drops the root and its separator: for "/data/pkg" the cut is 10, so "/data/pkg/a/b.bin"
    // gives "a/b.bin". The root "/" already ends in its separator, hence 1.
    const std::size_t cut = _folder == "/" ? 1 : _folder.size() + 1;
    std::vector<std::string> files;
    for (auto& file : Sys::Directory::GetFiles(folder, Sys::SearchOption::AllDirectories))
        files.push_back(file.substr(cut));
    return files;
}

std::unique_ptr<Sys::Stream> FolderPackagedFileReader::Open(std::string_view relativePath) const
{
    return Sys::File::OpenRead(Sys::Path::ResolveUnderRoot(_folder, relativePath));
}

std::shared_ptr<IPackagedFileReader> PackagedFiles::Reader()
{
    return Current().load(std::memory_order_acquire);
}

void PackagedFiles::SetReader(std::shared_ptr<IPackagedFileReader> reader)
{
    Current().store(std::move(reader), std::memory_order_release);
}

void PackagedFiles::SetFolder(std::string_view folder)
{
    SetReader(folder.empty() ? nullptr : std::make_shared<FolderPackagedFileReader>(folder));
}

} // namespace Core::Fs
