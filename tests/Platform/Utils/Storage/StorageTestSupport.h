#pragma once
// Fixtures shared by the storage tests: the test support's scratch folder, what a failed task
// threw, whole-file helpers, and a file-size limit that makes every write past it fail, the way a full disk does (it binds
// root too, unlike permission bits).

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Shared/Base/Sys/Tasks/Task.h"
#include "Support/Failures.h"
#include "Support/TempFolder.h"

namespace StorageTest {

using TestSupport::TempFolder;

// What a task that has failed by now threw: "<type>: <message>". Storage over memory and files
// fails at once, so a task still running is an error of its own.
template <class T>
std::string FailureOf(const Sys::Task<T>& task)
{
    EXPECT_TRUE(task.IsFaulted());
    return TestSupport::FailureOf(task).Text();
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// While alive, writing a file past `bytes` fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &_previous);
        _previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &_previous);
        std::signal(SIGXFSZ, _previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _previous{};
    void (*_previousHandler)(int) = nullptr;
};

inline std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace StorageTest
