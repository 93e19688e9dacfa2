#pragma once
// The device's persistent-data folder, as the shared stores find it. Start-up sets it once, before
// the first shared store is used; stores made directly take their folder as an argument instead.

#include <string>

namespace Platform::Utils::Storage {

class StorageLocation {
public:
    StorageLocation() = delete;

    static void SetPersistentDataPath(std::string path);
    // Fails with Sys::InvalidOperationException while no folder has been set.
    static std::string PersistentDataPath();
};

} // namespace Platform::Utils::Storage
