#pragma once
// Settings of the creators of an EncryptedStorage.
//
// The pass phrase keeps casual edits out of saved values; it ships with the program and is no
// secret. A stored value can be read only with the pass phrase it was written with, so the
// profile's default must stay as it is for as long as profiles written with it exist. Pass
// phrases are never written to a log.

#include <string>
#include <string_view>

namespace Platform::Utils::Storage {

class EncryptedStorageExtensions {
public:
    EncryptedStorageExtensions() = delete;

    // The default pass phrase of the encrypted profile storage.
    static constexpr std::string_view PassPhraseDefault = "Tq8mWz4RbXe7LpVa";
};

struct EncryptedStorageSettings {
    std::string PassPhrase{EncryptedStorageExtensions::PassPhraseDefault};
};

} // namespace Platform::Utils::Storage
