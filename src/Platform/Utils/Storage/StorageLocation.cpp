/*
 * Holds one process-wide folder path behind a mutex, so that setting and reading it may happen on
 * different threads.
 */
#include "Platform/Utils/Storage/StorageLocation.h"

#include <mutex>
#include <utility>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::Utils::Storage {

namespace {

struct State {
    std::mutex mutex;
    std::string path;
};

State& S()
{
    // Built on the first call, so it is ready even for callers running during static
    // initialization.
    static State state;
    return state;
}

} // namespace

void StorageLocation::SetPersistentDataPath(std::string path)
{
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.path = std::move(path);
}

std::string StorageLocation::PersistentDataPath()
{
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (s.path.empty())
        throw Sys::InvalidOperationException("The persistent-data folder is not set");
    return s.path;
}

} // namespace Platform::Utils::Storage
