#pragma once
// The build information record a tag of the tag store names: a small JSON object that identifies
// a published build and carries the hash of its tag list, guarded by a checksum of its own text.
//
//   {
//     "Ci": true,
//     "Sha": "0123456789abcdef...",
//     "Branch": "release/2024-05",
//     "Id": 417,
//     "Payload": "<64 hex digits: the tag list's SHA-256>",
//     "Signature": "<64 hex digits>"
//   }
//
// The signature is the lower-case hex SHA-256 of the record's UTF-8 text with LF line ends and
// the signature's own value blanked to "". It is checked on the text exactly as received (line
// ends aside), never on a re-serialised form. A producer writes the record with "Signature": ""
// (at least one white-space character after the colon; without one the value is never blanked and
// the record never passes), hashes that text and puts the hex into the value. It takes no key: it
// detects damage, not forgery.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Shared/Fs/Runtime/Driver.h"

namespace Core::Aux {

class BuildInfo {
public:
    // A missing key (or a null value) leaves the field's default.
    bool Ci = false;
    std::string Sha;
    std::string Branch;
    std::int32_t Id = 0;
    // The tag list's digest, possibly surrounded by white space.
    std::string Payload;
    std::string Signature;

    // "-" when Sha is empty, else its first 8 characters.
    std::string ShortSha() const;
    // "-" when Branch is empty, "+" when it equals Sha, the whole branch up to 10 characters;
    // otherwise the tail from its last "/" when that has at most 10 characters, else 10
    // characters from there (from the start without a "/") followed by "..".
    std::string ShortBranch() const;
    // "" for a build of the continuous integration, "*" otherwise.
    std::string_view CiMarker() const noexcept { return Ci ? "" : "*"; }
    // "{CiMarker}{ShortSha} {ShortBranch} ({Id})", e.g. "*01234567 /2024-05 (417)".
    std::string ToString() const;

    // The record of a JSON text (Sys::FormatException when it is not a JSON object of the right
    // kinds) and whether its signature is valid.
    static std::pair<BuildInfo, bool> ReadFromText(std::string_view text);
    // Reads name through the driver with the build-information validator, so a record whose
    // signature is wrong fails the read with Core::Fs::InvalidSignatureException. The driver must
    // outlive the task.
    static Sys::Task<BuildInfo> ReadFromDriverAsync(Fs::IDriver& driver, std::string name,
                                                   Sys::CancellationToken token);
    // (toSign with every "Signature" value blanked, the lower-case hex SHA-256 of that text). A
    // value is blanked when it is a quoted run of hex digits or null and follows the key "Signature",
    // its colon and at least one white-space character.
    static std::pair<std::string, std::string> CalculateJsonSignature(std::string_view toSign);
    // Whether info's Signature (compared ignoring case) is the signature of receivedInfo with CR LF
    // taken as LF. False without a record or with an empty Signature.
    static bool IsSignatureValid(const BuildInfo* info, std::string_view receivedInfo);
    // The one shared BuildInfoContentValidator.
    static const std::shared_ptr<Fs::IContentValidator>& DefaultValidator();

private:
    // A text computed on first use. Racing first uses compute the same text; a copy starts empty
    // and computes its own.
    class TextCache {
    public:
        TextCache() = default;
        TextCache(const TextCache&) noexcept {}
        TextCache& operator=(const TextCache&) noexcept
        {
            _value.store(nullptr);
            return *this;
        }
        template <class Make>
        std::string Get(Make&& make) const
        {
            if (auto value = _value.load(std::memory_order_acquire))
                return *value;
            auto made = std::make_shared<const std::string>(make());
            _value.store(made, std::memory_order_release);
            return *made;
        }

    private:
        mutable std::atomic<std::shared_ptr<const std::string>> _value;
    };

    TextCache _shortSha;
    TextCache _shortBranch;
    TextCache _text;
};

// The content validator of build-information reads: the generic hash and size checks, then the
// record's signature. Content that is absent fails with Sys::ArgumentNullException "readResult
// should not be null for BuildInfo @ <path>"; a wrong signature with
// Core::Fs::InvalidSignatureException carrying the text and the record's signature.
class BuildInfoContentValidator : public Fs::GenericContentValidator {
public:
    bool IsValidOrThrow(std::string_view path, const Fs::ByteVector* data, const Fs::ByteVector* expectedHash,
                        const Fs::ByteVector* calculatedHash, std::int32_t expectedSize, std::int32_t readSize,
                        bool shouldThrowIfInvalid) override;
};

} // namespace Core::Aux
