/*
 * Turns lists of pending notifications into stored data and back, either as JSON text kept in the
 * preferences or as bytes kept in a file. Writing runs from ToJson to SetString, or from Encode to
 * an atomic file write. Reading runs the other way and rebuilds entries as not scheduled, with
 * delivery ticks tagged as local time. Both readers catch exceptions and log them, but the JSON
 * side then answers with an empty list and the binary side with no list. Encode with the Put
 * helpers and Decode with Reader describe one byte layout twice, so they must change together.
 */
#include "Platform/GameNotifications/NotificationStores.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "Platform/Utils/Storage/IPersistence.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Core/Utf.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/Json/JsonNumber.h"
#include "Shared/Base/Sys/Json/JsonParse.h"

namespace Platform::GameNotifications {

PendingNotification::PendingNotification(NotificationPtr notification, Sys::DateTime deliveryTime, bool scheduled)
    : DeliveryTime(deliveryTime), _notification(std::move(notification)), _scheduled(scheduled)
{
    // The test reads the member because the parameter has already been moved from. A creation
    // callback that returns null ends up here, and the exception then fails the whole Decode.
    if (!_notification)
        throw Sys::ArgumentNullException("notification");
}

namespace {

using Json = nlohmann::ordered_json;

// A stored entry is only ever written with whole numbers in range, so anything else is damage and
// fails the read.
template <class I>
I WholeNumber(const Json& owner, const char* key)
{
    // A missing key makes at() throw as well, so absent and malformed numbers both end in
    // Deserialize's catch block.
    if (const auto number = Sys::JsonWholeNumber<I>(owner.at(key)))
        return *number;
    throw Sys::FormatException(Sys::Format("The stored notification's '{0}' is not a whole number in range.", key));
}

NotificationPtr MakeNotification(std::optional<std::int32_t> id, const std::string& title, const std::string& body,
                                 const std::string& data, std::int32_t badge)
{
    return std::make_shared<GameNotification>(id, title, body, data, badge);
}

// A forward-only cursor over bytes it does not own, so the vector must outlive the reader. Every
// read checks the remaining length first and throws instead of passing the end.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : _bytes(bytes) {}

    // Cannot wrap below zero, because _at advances only after Need has confirmed the bytes are
    // there.
    std::size_t Remaining() const noexcept { return _bytes.size() - _at; }
    std::uint8_t Byte()
    {
        Need(1);
        return _bytes[_at++];
    }
    bool Bool() { return Byte() != 0; }
    // The cast brings the sign back: four FF bytes read as -1.
    std::int32_t Int32() { return static_cast<std::int32_t>(Little(4)); }
    std::int64_t Int64() { return static_cast<std::int64_t>(Little(8)); }
    std::string String()
    {
        std::uint32_t length = 0;
        // Each byte carries seven bits of the length, lowest first, and its top bit says another
        // follows. AC 02 gives 0x2C + (2 << 7) = 300. Shifts from 0 to 28 allow five bytes, enough
        // for 32 bits, and the check ends a run of continuation bits.
        for (int shift = 0;; shift += 7) {
            if (shift > 28)
                throw Sys::FormatException("A string length in the notification file has too many bytes.");
            const std::uint8_t b = Byte();
            length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0)
                break;
        }
        // Must come before the string is built, or a damaged length would read outside the buffer.
        Need(length);
        std::string text(reinterpret_cast<const char*>(_bytes.data() + _at), length);
        _at += length;
        return text;
    }

private:
    void Need(std::size_t count) const
    {
        // Comparing with what is left, rather than adding count to _at, keeps a huge count from
        // overflowing the sum.
        if (count > Remaining())
            throw Sys::EndOfStreamException("Unable to read beyond the end of the stream.");
    }
    std::uint64_t Little(int count)
    {
        Need(static_cast<std::size_t>(count));
        std::uint64_t value = 0;
        // The first byte is the lowest, so 2C 01 gives 44 + 256 = 300. Each byte is widened to 64
        // bits before the shift, which for Int64 reaches 56 and would not fit an int.
        for (int i = 0; i < count; ++i)
            value |= static_cast<std::uint64_t>(_bytes[_at++]) << (8 * i);
        return value;
    }

    const std::vector<std::uint8_t>& _bytes;
    std::size_t _at = 0;
};

// The mirror of Reader::Little. Negative numbers arrive as their unsigned bit pattern, so the
// reader's cast restores them.
void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutString(std::vector<std::uint8_t>& out, const std::string& text)
{
    auto length = static_cast<std::uint32_t>(text.size());
    // The narrowing cast keeps the low seven bits plus the continuation flag: 300 writes AC, then
    // 300 >> 7 = 2 writes 02. Lengths up to 127 take a single byte.
    while (length >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

std::string GameNotificationsSerializer::ToJson(const std::vector<PendingPtr>& notifications)
{
    Json list = Json::array();
    for (const auto& pending : notifications) {
        const auto& n = *pending->Notification();
        // A missing id is written as null rather than left out, because Deserialize looks the key
        // up with at(), which throws when it is absent.
        Json notification = {{"Id", n.Id() ? Json(*n.Id()) : Json(nullptr)},
                             {"Title", n.Title()},
                             {"Body", n.Body()},
                             {"Data", n.Data()},
                             {"BadgeNumber", n.BadgeNumber()}};
        list.push_back({{"Reschedule", pending->Reschedule},
                        {"Notification", std::move(notification)},
                        {"DeliveryTime", pending->DeliveryTime.Ticks()}});
    }
    // Compact output without indentation. The replace handler puts the Unicode replacement
    // character in place of invalid UTF-8, where the default handler would throw and lose the
    // whole save.
    return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void GameNotificationsSerializer::Serialize(const std::vector<PendingPtr>& notifications)
{
    const std::string text = ToJson(notifications);
    const std::size_t length = Sys::Utf16Length(text);
    // 2047 units are stored and 2048 are refused. The caller gets no signal of a refusal beyond
    // the log line.
    if (length < SizeMax) {
        _prefs.SetString(Key, text);
        return;
    }
    Core::Log::Error(Sys::Format("Serialized list of notifications is larger than 2 KB ({0}).",
                                 static_cast<std::uint64_t>(length)));
}

std::optional<std::vector<PendingPtr>> GameNotificationsSerializer::Deserialize(const CreateCallback&)
{
    // An absent value and an empty text are folded together, and both mean an empty list without
    // an error.
    const std::string text = _prefs.GetString(Key, std::string()).value_or(std::string());
    std::vector<PendingPtr> list;
    if (text.empty())
        return list;
    try {
        const Json json = Sys::ParseJson<Json>(text);
        // Needed because looping over a JSON object would walk its values, and looping over null
        // would quietly do nothing.
        if (!json.is_array())
            throw Sys::FormatException("The stored notifications are not a list.");
        // The list is all or nothing: one bad entry throws out of the loop, and the catch block
        // returns a fresh empty list instead of the entries read so far.
        for (const auto& item : json) {
            const Json& n = item.at("Notification");
            std::optional<std::int32_t> id;
            if (!n.at("Id").is_null())
                id = WholeNumber<std::int32_t>(n, "Id");
            auto notification =
                MakeNotification(id, n.at("Title").get<std::string>(), n.at("Body").get<std::string>(),
                                 n.at("Data").get<std::string>(), WholeNumber<std::int32_t>(n, "BadgeNumber"));
            auto pending = std::make_shared<PendingNotification>(
                notification, Sys::DateTime(WholeNumber<std::int64_t>(item, "DeliveryTime"), Sys::DateTimeKind::Local),
                false);
            pending->Reschedule = item.at("Reschedule").get<bool>();
            list.push_back(std::move(pending));
        }
        return list;
    } catch (const std::exception& error) {
        const std::string text = Sys::ExceptionFullText(error);
        Core::Log::Error("Failed to deserialize scheduled notifications from PlayerPrefs! " + text);
        std::cout << text << std::endl;
        return std::vector<PendingPtr>();
    }
}

// An empty list takes five bytes, the version and a zero count. A record without an id and with
// three empty strings takes 1 + 3 + 4 + 8 = 16 bytes, the figure Decode uses for its plausibility
// check; an id adds four.
std::vector<std::uint8_t> DefaultSerializer::Encode(const std::vector<PendingPtr>& notifications)
{
    std::vector<std::uint8_t> out;
    out.push_back(Version);
    PutLittle(out, static_cast<std::uint32_t>(notifications.size()), 4);
    for (const auto& pending : notifications) {
        const auto& n = *pending->Notification();
        out.push_back(n.Id() ? 1 : 0);
        if (n.Id())
            PutLittle(out, static_cast<std::uint32_t>(*n.Id()), 4);
        PutString(out, n.Title());
        PutString(out, n.Body());
        PutString(out, n.Data());
        PutLittle(out, static_cast<std::uint32_t>(n.BadgeNumber()), 4);
        PutLittle(out, static_cast<std::uint64_t>(pending->DeliveryTime.Ticks()), 8);
    }
    return out;
}

std::vector<PendingPtr> DefaultSerializer::Decode(const std::vector<std::uint8_t>& bytes,
                                                  const CreateCallback& createFunc)
{
    Reader reader(bytes);
    const std::uint8_t version = reader.Byte();
    const std::int32_t count = reader.Int32();
    // Tested before the cast to an unsigned size below, so the message shows the real negative
    // number.
    if (count < 0)
        throw Sys::FormatException(Sys::Format("The notification file holds a negative count ({0}).", count));
    // The smallest record is 15 bytes (16 with the data string), so a count the file cannot hold
    // is damage, found before anything is allocated for it.
    const std::size_t smallest = version != 0 ? 16 : 15;
    // Dividing avoids multiplying an untested count. With 40 bytes left in version 1, 40 / 16 = 2,
    // so a count of 3 is rejected before reserve runs.
    if (static_cast<std::size_t>(count) > reader.Remaining() / smallest)
        throw Sys::FormatException(Sys::Format("The notification file holds {0} records in {1} bytes.", count,
                                               static_cast<std::uint64_t>(reader.Remaining())));
    std::vector<PendingPtr> list;
    list.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::optional<std::int32_t> id;
        if (reader.Bool())
            id = reader.Int32();
        // Each field is read in its own statement because C++ does not fix the order in which call
        // arguments are evaluated; reading inside the createFunc call could mix the fields up.
        const std::string title = reader.String();
        const std::string body = reader.String();
        // Version 0 records have no data string, so nothing may be consumed for it or the badge
        // would be read from the wrong place.
        const std::string data = version != 0 ? reader.String() : std::string();
        const std::int32_t badge = reader.Int32();
        NotificationPtr notification = createFunc(id, title, body, data, badge);
        const Sys::DateTime time(reader.Int64(), Sys::DateTimeKind::Local);
        list.push_back(std::make_shared<PendingNotification>(std::move(notification), time, false));
    }
    return list;
}

void DefaultSerializer::Serialize(const std::vector<PendingPtr>& notifications)
{
    // Encoding finishes before the file is touched, so a failure here leaves the previous file as
    // it was.
    const auto bytes = Encode(notifications);
    Sys::File::WriteAllBytesAtomic(_filename, bytes);
}

std::optional<std::vector<PendingPtr>> DefaultSerializer::Deserialize(const CreateCallback& createFunc)
{
    // Having no file yet is a normal state, so it returns before the try block and logs nothing.
    if (!Sys::File::Exists(_filename))
        return std::nullopt;
    try {
        // The temporary byte vector lives until Decode returns, which the reference held by Reader
        // relies on. Exceptions from createFunc are caught here too and reported as damage.
        return Decode(Sys::File::ReadAllBytes(_filename), createFunc);
    } catch (...) {
        Core::Log::Error(std::current_exception(), "Damaged notification file '" + _filename + "'");
        return std::nullopt;
    }
}

} // namespace Platform::GameNotifications
