#pragma once
// An IStorage over any IAsyncPersistence. A value is optionally compressed, given its flag byte,
// enciphered under the pass phrase (StorageUtils.h has the layout) and stored as the Base64 text
// content of a revisioned value; version and revision stay outside the cipher, in the
// persistence's revisioned form.
//
// Store and Retrieve deliver every error through their task, never from the call itself. Version
// and revision are passed through unchecked: the caller decides whether it can use a content.
// Immutable after construction; calls share no mutable state.

#include <memory>
#include <string>

#include "Platform/Utils/Storage/IAsyncPersistence.h"
#include "Platform/Utils/Storage/IStorage.h"

namespace Platform::Utils::Storage {

class EncryptedStorage final : public IStorage {
public:
    EncryptedStorage(std::string passPhrase, std::shared_ptr<IAsyncPersistence> storage);

    // A value never stored reads as an empty content with Source None. A text that is not Base64
    // fails with the decoder's Sys::FormatException; one that decodes to no bytes with
    // Sys::InvalidOperationException "base64 (v={0} rev={1})"; one that does not decipher (wrong
    // pass phrase, damage) with "decrypt (v={0} rev={1})", after an Error line.
    Sys::Task<RevisionedBytes> Retrieve(const std::string& key, EStorageType types) override;
    Sys::Task<std::int32_t> Store(const std::string& key, std::int32_t version, std::uint32_t revision,
                                 std::span<const std::uint8_t> data, bool compress, EStorageType types) override;
    Sys::Task<> Delete(const std::string& key) override;
    void Flush() override;

private:
    const std::string _passPhrase;
    const std::shared_ptr<IAsyncPersistence> _storage;
};

} // namespace Platform::Utils::Storage
