#pragma once
// The cleaning side of the disk cache, for code that asks the cache to drop what it no longer
// needs (the tag store, once it knows the current build) without depending on the cache itself.

#include <string>
#include <vector>

namespace Core::Fs {

class ICacheCleaner {
public:
    virtual ~ICacheCleaner() = default;
    // Deletes every stored file except those of doNotRemoveNames ("/"-separated relative names).
    // Never fails on a single file: problems are logged and the rest is still cleaned.
    virtual void CleanupCache(const std::vector<std::string>& doNotRemoveNames) = 0;
};

} // namespace Core::Fs
