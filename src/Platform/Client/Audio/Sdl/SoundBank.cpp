/*
 * Turns the JSON text of a sound bank into a SoundBank, refusing malformed input with an exception
 * that tells where in the document the problem sits. Parse reads the text, then walks the buses
 * and the events in order; ReadEvent fills one event from its object. Both hand single values to
 * Reader, which checks them and words the message. A place such as events[1].file travels down as
 * text beside each value. The first problem ends the parse, so a caller gets a whole bank or an
 * exception.
 */
#include "Platform/Client/Audio/Sdl/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Sys/Json/JsonNumber.h"
#include "Shared/Base/Sys/Json/JsonParse.h"

namespace Platform::Client::Audio::Sdl {

namespace {

using Json = nlohmann::json;

// Longer than any fade a sound designer means; a larger number is a typo in milliseconds.
constexpr int kMaxFadeOutMs = 60000;
// Volumes above one amplify; the mixer clips anything past four times the source anyway.
constexpr double kMaxVolume = 4.0;

// Holds the bank's name so that each check can throw a message naming the bank. The checks return
// the accepted value, so a caller needs no error path of its own.
class Reader {
public:
    explicit Reader(const std::string& bankName) : _bank(bankName) {}

    // An empty place stands for the document as a whole and is left out of the message together
    // with its colon.
    [[noreturn]] void Fail(const std::string& place, const std::string& what) const
    {
        throw Sys::FormatException("bank '" + _bank + "': " + (place.empty() ? "" : place + ": ") + what);
    }

    // The returned reference points into the given object, so it is good only while the parsed
    // document lives.
    const Json& Field(const Json& object, const std::string& place, const char* key, Json::value_t type,
                      const char* typeName) const
    {
        const auto found = object.find(key);
        if (found == object.end())
            Fail(place, std::string("the field '") + key + "' is missing");
        // The parser types 1 as an integer and 1.0 as a float. Asking for number_float therefore
        // accepts either, so "volume": 1 passes; other types must match exactly.
        if (found->type() != type && !(type == Json::value_t::number_float && found->is_number()))
            Fail(Join(place, key), std::string("expected ") + typeName);
        return *found;
    }

    // Refusing unknown keys makes a misspelled optional field such as "volum" an error instead of
    // a silent default. Callers check that the value is an object first.
    void OnlyKeys(const Json& object, const std::string& place, std::initializer_list<const char*> keys) const
    {
        for (const auto& [key, value] : object.items())
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
                Fail(Join(place, key), "unknown field");
    }

    std::string SoundFile(const Json& value, const std::string& place) const
    {
        if (!value.is_string())
            Fail(place, "expected the text of a file name");
        const auto file = value.get<std::string>();
        // An empty reason means the name is accepted. The check matters because the files are
        // looked up below the sound folder.
        if (const auto reason = Sys::Path::UnsafeNameReason(file); !reason.empty())
            Fail(place, "the file name '" + file + "' is not a safe relative path: " + std::string(reason));
        auto extension = Sys::Path::GetExtension(file);
        // Setting bit 0x20 lowers ASCII capitals ('W' 0x57 becomes 'w' 0x77) and leaves the dot
        // (0x2E) as it is, so ".WAV" compares equal to ".wav". Only this copy changes; the name is
        // returned as written.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(c | 0x20); });
        if (extension != ".wav" && extension != ".ogg")
            Fail(place, "the file '" + file + "' is neither a .wav nor an .ogg file");
        return file;
    }

    std::string BusPath(const Json& value, const std::string& place) const
    {
        if (!value.is_string())
            Fail(place, "expected the text of a bus path");
        auto path = value.get<std::string>();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (path.rfind(kMasterBus, 0) != 0)
            Fail(place, "the bus path '" + path + "' does not start with \"bus:/\"");
        // "bus:/Sound/" and "bus:/Sound" are one bus.
        while (path.size() > std::string(kMasterBus).size() && path.back() == '/')
            path.pop_back();
        return path;
    }

    // "events[2]" and "volume" give "events[2].volume"; at the top level the key stands alone.
    static std::string Join(const std::string& place, const std::string& key)
    {
        return place.empty() ? key : place + "." + key;
    }

private:
    std::string _bank;
};

SoundEvent ReadEvent(const Reader& reader, const Json& json, const std::string& place)
{
    if (!json.is_object())
        reader.Fail(place, "expected an object");
    reader.OnlyKeys(json, place, {"id", "name", "file", "bus", "volume", "loop", "fadeOutMs", "parameters"});
    SoundEvent event;
    // The id is parsed before the name is read, because its text is the name used when the bank
    // gives none.
    const auto& id = reader.Field(json, place, "id", Json::value_t::string, "the text of a GUID");
    if (!Sys::Guid::TryParse(id.get<std::string>(), event.Id))
        reader.Fail(place + ".id", "'" + id.get<std::string>() + "' is not a GUID");
    event.Name = event.Id.ToString("N");
    if (json.contains("name"))
        event.Name = reader.Field(json, place, "name", Json::value_t::string, "text").get<std::string>();
    event.File = reader.SoundFile(reader.Field(json, place, "file", Json::value_t::string, "text"), place + ".file");
    // The contains test must come first: indexing a const JSON object with a missing key is
    // undefined. BusPath checks the type itself.
    if (json.contains("bus"))
        event.Bus = reader.BusPath(json["bus"], place + ".bus");
    if (json.contains("volume")) {
        const double volume = reader.Field(json, place, "volume", Json::value_t::number_float, "a number").get<double>();
        // Written as a negated range so that a NaN would be refused too; 0 and 4 themselves are
        // allowed.
        if (!(volume >= 0.0 && volume <= kMaxVolume))
            reader.Fail(place + ".volume", "the volume must lie between 0 and 4");
        event.Volume = static_cast<float>(volume);
    }
    if (json.contains("loop"))
        event.Loop = reader.Field(json, place, "loop", Json::value_t::boolean, "true or false").get<bool>();
    if (json.contains("fadeOutMs")) {
        const auto& fade = json["fadeOutMs"];
        const auto ms = Sys::JsonWholeNumber<int>(fade);
        // An empty result and a number out of range get the same message; 0 means no fade.
        if (!ms || *ms < 0 || *ms > kMaxFadeOutMs)
            reader.Fail(place + ".fadeOutMs", "expected a whole number of milliseconds from 0 to 60000");
        event.FadeOutMs = *ms;
    }
    if (json.contains("parameters")) {
        const auto& parameters = reader.Field(json, place, "parameters", Json::value_t::object, "an object");
        for (const auto& [name, labels] : parameters.items()) {
            const std::string at = place + ".parameters." + name;
            // A parameter without labels could switch to nothing, so it is refused, while an empty
            // "parameters" object passes.
            if (!labels.is_object() || labels.empty())
                reader.Fail(at, "expected an object of labels and their files");
            // Each label's file passes the same checks as the main file, with a place like
            // events[0].parameters.surface.grass.
            for (const auto& [label, file] : labels.items())
                event.Parameters[name][label] = reader.SoundFile(file, at + "." + label);
        }
    }
    return event;
}

} // namespace

// Only "events" is required, and it may be an empty array. JSON syntax errors are turned into the
// same exception type as the other checks throw.
SoundBank SoundBank::Parse(const std::string& bankName, const std::string& bytes)
{
    const Reader reader(bankName);
    Json json;
    try {
        json = Sys::ParseJson<Json>(bytes);
    } catch (const Json::parse_error& error) {
        reader.Fail("", std::string("not JSON: ") + error.what());
    }
    if (!json.is_object())
        reader.Fail("", "expected an object with \"buses\" and \"events\"");
    reader.OnlyKeys(json, "", {"buses", "events"});

    SoundBank bank;
    if (json.contains("buses")) {
        const auto& buses = reader.Field(json, "", "buses", Json::value_t::array, "an array of bus paths");
        for (std::size_t i = 0; i < buses.size(); ++i) {
            auto path = reader.BusPath(buses[i], "buses[" + std::to_string(i) + "]");
            // Compared after BusPath has trimmed the slashes, so "bus:/UI/" and "bus:/UI" become
            // one entry. Repeats are dropped quietly and the first appearance fixes the order.
            if (std::find(bank.Buses.begin(), bank.Buses.end(), path) == bank.Buses.end())
                bank.Buses.push_back(std::move(path));
        }
    }
    const auto& events = reader.Field(json, "", "events", Json::value_t::array, "an array of events");
    std::set<EventId> seen;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string place = "events[" + std::to_string(i) + "]";
        SoundEvent event = ReadEvent(reader, events[i], place);
        // Unlike a repeated bus, a repeated id is an error, since an event is looked up by its id
        // and two entries would be ambiguous.
        if (!seen.insert(event.Id).second)
            reader.Fail(place + ".id", "the event " + event.Id.ToString("N") + " appears twice");
        bank.Events.push_back(std::move(event));
    }
    return bank;
}

// Collects the default file of each event and the files behind its labels; the set does the
// sorting and removes files shared between events.
std::vector<std::string> SoundBank::Files() const
{
    std::set<std::string> files;
    for (const auto& event : Events) {
        files.insert(event.File);
        for (const auto& [name, labels] : event.Parameters)
            for (const auto& [label, file] : labels)
                files.insert(file);
    }
    return {files.begin(), files.end()};
}

} // namespace Platform::Client::Audio::Sdl
