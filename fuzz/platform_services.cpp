// What the platform services read from outside: the pending-notification file and its
// preference-text form (selector 0 and 1), and remote-configuration values (selector 2). A list
// that reads is written again and must read back to the same bytes; nothing may escape the
// readers but their own refusals.

#include <map>
#include <stdexcept>

#include "FuzzSupport.h"
#include "Platform/Analytics/RemoteConfig/RemoteConfig.h"
#include "Platform/GameNotifications/NotificationStores.h"
#include "Platform/Utils/Storage/IPersistence.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using namespace Platform::GameNotifications;

// Keeps a single text and ignores the key, so whatever name the serializer reads under, it gets
// the input. Revisioned and raw integer writes are dropped, and their reads give an empty value or
// the fallback.
class Prefs final : public Platform::Utils::Storage::IPersistence {
public:
    std::optional<std::string> GetString(const std::string&, const std::optional<std::string>& fallback) override
    {
        // The test is on presence, not length: an empty text that was set is returned as it is,
        // and the fallback serves solely after Delete or before a first write.
        return text ? text : fallback;
    }
    void SetString(const std::string&, const std::string& content) override { text = content; }
    Platform::Utils::Storage::RevisionedText GetRevisioned(const std::string&) override { return {}; }
    void SetRevisioned(const std::string&, std::int32_t, std::uint32_t, const std::string&) override {}
    void Delete(const std::string&) override { text.reset(); }
    void SetRawInt(const std::string&, std::int32_t) override {}
    std::int32_t GetRawInt(const std::string&, std::int32_t fallback) override { return fallback; }
    void Flush() override {}
    std::optional<std::string> text;
};

NotificationPtr Create(std::optional<std::int32_t> id, const std::string& title, const std::string& body,
                       const std::string& data, std::int32_t badge)
{
    return std::make_shared<GameNotification>(id, title, body, data, badge);
}

// Compares the second encoding with the first, not with the input, which may spell the same list
// in another way.
void NotificationFile(std::span<const std::uint8_t> input)
{
    std::vector<PendingPtr> list;
    try {
        list = DefaultSerializer::Decode({input.begin(), input.end()}, Create);
    } catch (const Sys::Exception&) {
        return;
    }
    const auto bytes = DefaultSerializer::Encode(list);
    // Outside the try on purpose of the check: bytes the encoder wrote have to decode, so an
    // exception here is not taken for a refusal and leaves the function.
    const auto again = DefaultSerializer::Encode(DefaultSerializer::Decode(bytes, Create));
    FUZZ_CHECK(again == bytes, std::string(again.begin(), again.end()));
}

void NotificationPreference(std::string_view text)
{
    Prefs prefs;
    prefs.text = std::string(text);
    GameNotificationsSerializer store(prefs);
    // Unlike the file form, this one gets no try block. Whatever the text holds, Deserialize has
    // to return a list without throwing, as the check below demands.
    const auto list = store.Deserialize(Create);
    FUZZ_CHECK(list.has_value(), text);
    const std::string json = GameNotificationsSerializer::ToJson(*list);
    prefs.text = json;
    FUZZ_CHECK(GameNotificationsSerializer::ToJson(*store.Deserialize(Create)) == json, json);
}

// Reading is the whole test: the value is dropped and nothing is written back. Refusals derived
// from std::exception are accepted, anything else escapes.
template <class T>
void ReadValue(const std::string& text)
{
    T value{};
    try {
        Platform::Analytics::RemoteJson::FromJsonText(text, value);
    } catch (const std::exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [selector, rest] = Fuzz::Select(data, size);
    switch (selector % 3) {
    case 0: NotificationFile(rest); break;
    case 1: NotificationPreference(Fuzz::Text(rest)); break;
    default: {
        // One text is tried as each type in turn. ReadValue swallows a refusal, so a text that is
        // no bool still reaches the number, list and dictionary readers.
        const std::string text(Fuzz::Text(rest));
        ReadValue<bool>(text);
        ReadValue<float>(text);
        ReadValue<std::int32_t>(text);
        ReadValue<std::vector<std::int32_t>>(text);
        ReadValue<Sys::Dictionary<std::string, bool>>(text);
        ReadValue<Sys::Dictionary<std::string, float>>(text);
    }
    }
    return 0;
}
