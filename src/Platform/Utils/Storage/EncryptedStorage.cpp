#include "Platform/Utils/Storage/EncryptedStorage.h"

#include <utility>
#include <vector>

#include "Shared/Base/Sys/Core/Base64.h"
#include "Platform/Utils/Storage/StorageUtils.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Platform::Utils::Storage {

EncryptedStorage::EncryptedStorage(std::string passPhrase, std::shared_ptr<IAsyncPersistence> storage)
    : _passPhrase(std::move(passPhrase)), _storage(std::move(storage))
{
    SYS_ASSERT(_storage != nullptr, "an encrypted storage needs a persistence");
}

Sys::Task<std::int32_t> EncryptedStorage::Store(const std::string& key, std::int32_t version, std::uint32_t revision,
                                               std::span<const std::uint8_t> data, bool compress, EStorageType types)
{
    // Everything up to the persistence's write runs before the first suspension, while the
    // caller's key and data are certainly alive.
    std::vector<std::uint8_t> encoded;
    if (compress) {
        const auto payload = StorageUtils::Compress(data);
        encoded = StorageUtils::Encrypt(_passPhrase, payload, true);
    } else {
        encoded = StorageUtils::Encrypt(_passPhrase, data, false);
    }
    const std::string content = Sys::Base64::Encode(encoded);
    const auto length = static_cast<std::int32_t>(encoded.size());
    co_await _storage->SetRevisioned(key, version, revision, content, types);
    co_return length;
}

Sys::Task<RevisionedBytes> EncryptedStorage::Retrieve(const std::string& key, EStorageType types)
{
    // The read may complete later, elsewhere; from then on only the frame's own copies are used.
    const std::string passPhrase = _passPhrase;
    const RevisionedText stored = co_await _storage->GetRevisioned(key, types);

    RevisionedBytes result;
    result.Version = stored.Version;
    result.Revision = stored.Revision;
    result.Token = stored.Token;
    if (!stored.Content || stored.Content->empty()) {
        result.Source = EStorageType::None;
        co_return result;
    }

    const std::vector<std::uint8_t> encoded = Sys::Base64::Decode(*stored.Content);
    if (encoded.size() < static_cast<std::size_t>(StorageUtils::HeaderSize))
        throw Sys::InvalidOperationException(Sys::Format("base64 (v={0} rev={1})", stored.Version, stored.Revision));

    const bool compressed = encoded[0] != 0;
    ByteRange plain;
    if (!StorageUtils::Decrypt(passPhrase, std::span<const std::uint8_t>(encoded).subspan(StorageUtils::HeaderSize),
                               plain))
        throw Sys::InvalidOperationException(Sys::Format("decrypt (v={0} rev={1})", stored.Version, stored.Revision));

    result.Content = compressed ? ByteRange::Of(StorageUtils::Decompress(plain.AsSpan())) : std::move(plain);
    result.Source = stored.Source;
    co_return result;
}

Sys::Task<> EncryptedStorage::Delete(const std::string& key)
{
    return _storage->Delete(key);
}

void EncryptedStorage::Flush()
{
    _storage->Flush();
}

} // namespace Platform::Utils::Storage
