// Stored records under the pass phrase: the cipher's record reader and the storage layer's
// decryption step in front of it. A record that deciphers is enciphered again under the same salt
// and vector and must give the same bytes back.

#include <array>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "Platform/Utils/Storage/StorageUtils.h"
#include "Shared/Base/Runtime/Ciphers/StringCipher.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Core::Utils::StringCipher;
    static constexpr std::string_view kPassPhrase = "fuzz pass phrase";
    const std::span<const std::uint8_t> record(data, size);
    try {
        std::int32_t count = 0;
        const std::vector<std::uint8_t> plain = StringCipher::Decrypt(record, kPassPhrase, count);
        FUZZ_CHECK(count >= 0 && static_cast<std::size_t>(count) <= plain.size(), "plaintext length");
        std::array<std::uint8_t, 16> salt{};
        std::array<std::uint8_t, 16> iv{};
        std::memcpy(salt.data(), data, salt.size());
        std::memcpy(iv.data(), data + salt.size(), iv.size());
        const auto again = Core::Utils::Detail::EncryptWith(
            std::span<const std::uint8_t>(plain.data(), static_cast<std::size_t>(count)), kPassPhrase, salt, iv);
        FUZZ_CHECK(again.size() == size && std::equal(again.begin(), again.end(), data), "record differs");
    } catch (const Sys::Exception&) {
    }
    Platform::Utils::Storage::ByteRange decrypted;
    Platform::Utils::Storage::StorageUtils::Decrypt(kPassPhrase, record, decrypted);
    return 0;
}
