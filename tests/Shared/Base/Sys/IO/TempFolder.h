/*
 * Ties a directory's lifetime to a scope: the constructor creates it, callers build paths below it
 * with operator/, and the destructor deletes the whole tree.
 */
#pragma once
// A fresh folder per test under the system's temporary folder, removed afterwards.

#include <filesystem>
#include <string>

#include <unistd.h>

#include "Shared/Base/Sys/IO/Path.h"

namespace SysIoTest {

class TempFolder {
public:
    TempFolder()
        : _path((std::filesystem::temp_directory_path() /
                 ("rt_io_" + std::to_string(::getpid()) + "_" + Sys::Path::GetRandomFileName()))
                    .string())
    {
        std::filesystem::create_directories(_path);
    }
    ~TempFolder()
    {
        // With an error_code, a filesystem error is reported here and dropped instead of thrown;
        // an exception leaving a destructor would terminate the test program.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    // A copy would delete the same directory a second time, possibly while the first owner still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

} // namespace SysIoTest
