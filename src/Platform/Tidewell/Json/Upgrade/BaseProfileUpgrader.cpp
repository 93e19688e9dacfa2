/*
 * Moves a JSON document from one major number to another: the bytes are parsed into a tree, the
 * table's steps edit that tree in sequence, and the result is dumped back to text. The rest is
 * what a step can call on the tree. Lookups by id and removals deal only with the direct elements
 * of the root's "c" array, the sequence queries can also go below them, and ConvertTypes descends
 * through objects and arrays. These calls share nothing but the root pointer, so each one sees
 * what the edits before it left behind.
 */
#include "Platform/Tidewell/Json/Upgrade/BaseProfileUpgrader.h"

#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Json/Detail/JsonConvert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Json/JsonNumber.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Tidewell::Json {

using JsonValue = BaseProfileUpgrader::JsonValue;
using JRoot = BaseProfileUpgrader::JRoot;

namespace {

constexpr std::string_view kCrc = "__crc";
constexpr std::string_view kId = "__id";

// Ids and type ids are unsigned 32-bit numbers wherever the document holds them.
std::uint32_t AsUInt32(const JsonValue& token)
{
    return static_cast<std::uint32_t>(Detail::AsInteger(token, 0, 4294967295LL, "UInt32"));
}

bool IsJsonInteger(const JsonValue& token) noexcept
{
    return token.is_number_integer(); // signed and unsigned integers, never fractions
}

// The root's "c" array, or null.
JsonValue* EntriesOf(JsonValue& root) noexcept
{
    if (!root.is_object())
        return nullptr;
    const auto it = root.find("c");
    if (it == root.end() || !it->is_array())
        return nullptr;
    return &*it;
}

JsonValue TypeObject(const JRoot::ValueType& type)
{
    JsonValue descr = JsonValue::object();
    // The enum goes in as a plain number. The type id stays unsigned, so an id above 2147483647 is
    // not written as a negative number.
    descr["__code"] = static_cast<std::int32_t>(type.first);
    descr["__crc"] = type.second;
    return descr;
}

} // namespace

std::vector<std::uint8_t> BaseProfileUpgrader::Upgrade(std::int32_t majorSrc, std::int32_t majorTgt,
                                                       std::span<const std::uint8_t> contentJson,
                                                       const UpgradeTable& upgrades)
{
    const Sys::Stopwatch timer = Sys::Stopwatch::StartNew();
    std::vector<std::uint8_t> result = UpgradeInternal(majorSrc, majorTgt, contentJson, upgrades);
    Core::Log::Message(Sys::Format("majors={0}->{1} time={2}ms", majorSrc, majorTgt, timer.ElapsedMilliseconds()));
    return result;
}

std::vector<std::uint8_t> BaseProfileUpgrader::UpgradeInternal(std::int32_t majorSrc, std::int32_t majorTgt,
                                                               std::span<const std::uint8_t> contentJson,
                                                               const UpgradeTable& upgrades)
{
    // The queries, the type renaming and the library's writer walk the tree recursively; the
    // parse has refused a profile nested deep enough to exhaust the stack (it may come from the
    // user's remote tree).
    JsonValue root = Detail::ParseDocument(contentJson);
    if (!root.is_object())
        throw Sys::FormatException("The content is not a JSON object");

    // From 5 to 7 this looks up {5, 6} and then {6, 7}. With equal majors no step runs, but the
    // document has still been parsed and is dumped again, so the result is compact text and not
    // necessarily the input bytes.
    while (majorSrc != majorTgt) {
        // The runtime's int arithmetic wraps; a source of 2147483647 looks for the step to the
        // smallest int and fails there.
        const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(majorSrc) + 1u);
        const auto it = upgrades.find({majorSrc, next});
        if (it == upgrades.end())
            throw Sys::InvalidOperationException(Sys::Format("{0} -> {1}", majorSrc, next));
        // Calling an empty std::function would throw std::bad_function_call, so an entry without a
        // step has to be tested for here.
        if (it->second)
            it->second(root);
        majorSrc = next;
    }

    std::string text;
    try {
        // An indent of -1 puts everything on one line, and text outside ASCII stays as UTF-8. The
        // strict handler makes a string that is not valid UTF-8 throw, where the other handlers
        // would replace or drop the bad bytes.
        text = root.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::exception& e) {
        throw Sys::FormatException(std::string("The upgraded document cannot be written: ") + e.what());
    }
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

void BaseProfileUpgrader::RemoveObjects(JRoot& root, std::string_view typeName)
{
    const std::uint32_t crc = Binary::TypeUtils::ComputeTypeCrc(typeName);
    // The matches are gathered before anything is erased, because the suspended query still holds
    // an iterator into "c". With matches at indexes 1 and 3, erasing index 1 first would slide the
    // second match to index 2, and its saved pointer would then name a neighbour.
    std::vector<JsonValue*> found;
    for (JsonValue* obj : root.GetObjectsByCrc(crc, false))
        found.push_back(obj);
    // Removing from the back keeps the addresses of the earlier entries valid.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        root.RemoveObject(*it);
}

// ---- JRoot ----

JRoot::Sequence JRoot::AllObjects() const
{
    // Nothing in this body runs until the walk begins, so "c" is looked up then and not at the
    // call. The coroutine keeps the `this` pointer, so the JRoot itself has to live until the walk
    // ends.
    JsonValue* entries = EntriesOf(*_jroot);
    if (entries == nullptr)
        co_return;
    for (JsonValue& entry : *entries) {
        if (entry.is_object())
            co_yield &entry;
    }
}

JRoot::Sequence JRoot::EnumObjects(JsonValue& obj) const
{
    if (!obj.is_object())
        co_return;
    for (auto& member : obj.items()) {
        JsonValue& value = member.value();
        // A member made by GenerateDict has no "__crc" of its own, so it is passed over together
        // with its "ktype" and "vtype", although those two do carry one.
        if (!value.is_object() || !value.contains(kCrc))
            continue;
        co_yield &value;
        // Each level of nesting runs its own sequence and yields again what the level below found.
        // An error raised deep down climbs the same chain to the reader.
        for (JsonValue* below : EnumObjects(value))
            co_yield below;
    }
}

JRoot::Sequence JRoot::GetObjectsByCrc(std::uint32_t crc, bool recursive) const
{
    for (JsonValue* obj : AllObjects()) {
        if (IsType(*obj, crc))
            co_yield obj;
        // The search below an object does not depend on whether the object itself matched, so a
        // typed value inside an object of another type is found too.
        if (!recursive)
            continue;
        for (JsonValue* below : EnumObjects(*obj)) {
            if (IsType(*below, crc))
                co_yield below;
        }
    }
}

JRoot::Sequence JRoot::GetStructsByCrc(std::uint32_t crc) const
{
    for (JsonValue* obj : GetObjectsByCrc(crc, true)) {
        // For type 7, {"__crc":7,"v":[{"a":1},null]} gives the element and then a null, while
        // {"__crc":7,"a":1} gives itself. Readers have to test each pointer for null.
        const auto v = obj->find("v");
        if (v == obj->end() || !v->is_array()) {
            co_yield obj;
            continue;
        }
        for (JsonValue& element : *v) {
            if (element.is_null())
                co_yield nullptr;
            else if (element.is_object())
                co_yield &element;
            else
                Detail::ThrowConvert(element, "Object");
        }
    }
}

bool JRoot::IsType(const JsonValue& obj, std::uint32_t crc)
{
    if (!obj.is_object())
        return false;
    const auto it = obj.find(kCrc);
    return it != obj.end() && AsUInt32(*it) == crc;
}

JsonValue* JRoot::GetObjectById(std::uint32_t objId) const
{
    return FindObjectById(*_jroot, objId);
}

JsonValue* JRoot::FindObjectById(JsonValue& root, std::uint32_t objId)
{
    JsonValue* entries = EntriesOf(root);
    if (entries == nullptr)
        return nullptr;
    for (JsonValue& entry : *entries) {
        if (!entry.is_object())
            continue;
        const auto id = entry.find(kId);
        // The "__id" of each object ahead of the match is converted as well, so an unreadable one
        // there ends the lookup with an error even when a later entry would match.
        if (id != entry.end() && AsUInt32(*id) == objId)
            return &entry;
    }
    return nullptr;
}

void JRoot::RemoveObject(const JsonValue* obj) const
{
    JsonValue* entries = EntriesOf(*_jroot);
    if (entries == nullptr || obj == nullptr)
        return;
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        if (&*it == obj) {
            entries->erase(it);
            // The erase invalidates the loop's iterator, so the walk cannot go on after it.
            return;
        }
    }
}

bool JRoot::RemoveObject(std::uint32_t objId) const
{
    const JsonValue* obj = GetObjectById(objId);
    if (obj == nullptr)
        return false;
    RemoveObject(obj);
    return true;
}

bool JRoot::GetObjectClassId(const JsonValue& obj, std::uint32_t& crcCurrent)
{
    crcCurrent = 0;
    if (!obj.is_object())
        return false;
    const auto it = obj.find(kCrc);
    // The integer test comes before the conversion, so text or a fraction gives false here, where
    // IsType would pass the same value on to the conversion.
    if (it == obj.end() || !IsJsonInteger(*it))
        return false;
    crcCurrent = AsUInt32(*it);
    return true;
}

bool JRoot::TryChangeClassId(JsonValue& obj, std::uint32_t crcExpected, std::uint32_t crcActual)
{
    std::uint32_t current = 0;
    // Comparing with the expected id keeps a step from retagging an object of some other type.
    // Calling it again with the same two different ids changes nothing and returns false.
    if (!GetObjectClassId(obj, current) || current != crcExpected)
        return false;
    obj[kCrc] = crcActual;
    return true;
}

bool JRoot::ChangeClassId(std::uint32_t objId, std::uint32_t crcExpected, std::uint32_t crcActual) const
{
    JsonValue* obj = GetObjectById(objId);
    return obj != nullptr && TryChangeClassId(*obj, crcExpected, crcActual);
}

void JRoot::ConvertTypes(JsonValue& root, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::unordered_map<std::uint32_t, std::uint32_t> map;
    for (const auto& [from, to] : pairs)
        map[Binary::TypeUtils::ComputeTypeCrc(from)] = Binary::TypeUtils::ComputeTypeCrc(to);
    ConvertTypes(root, map);
}

void JRoot::ConvertTypes(JsonValue& node, const std::unordered_map<std::uint32_t, std::uint32_t>& map)
{
    // Array elements arrive here unfiltered; numbers, strings, nulls and inner arrays all stop at
    // this test.
    if (!node.is_object())
        return;
    const auto crc = node.find(kCrc);
    if (crc != node.end() && IsJsonInteger(*crc)) {
        // Values outside the unsigned 32-bit range name no type and are left as they are.
        if (const auto type = Sys::JsonWholeNumber<std::uint32_t>(*crc)) {
            // Each node is looked up once, by the id it had before. With the pairs A to B and B to
            // C, an A becomes B and not C, and two types can be swapped in one call.
            const auto found = map.find(*type);
            if (found != map.end())
                *crc = found->second;
        }
    }
    // Unlike EnumObjects, the descent does not ask for a "__crc". That is how the "ktype" and
    // "vtype" of a dictionary that has none are reached.
    for (auto& member : node.items()) {
        JsonValue& value = member.value();
        if (value.is_array()) {
            // An array inside an array (a dictionary's key-value pair) is not entered.
            for (JsonValue& element : value)
                ConvertTypes(element, map);
        } else if (value.is_object()) {
            ConvertTypes(value, map);
        }
    }
}

JsonValue JRoot::GenerateDict(ValueType ktype, ValueType vtype, const std::vector<std::pair<JsonValue, JsonValue>>& items)
{
    JsonValue dict = JsonValue::object();
    dict["ktype"] = TypeObject(ktype);
    dict["vtype"] = TypeObject(vtype);
    JsonValue v = JsonValue::array();
    // The explicit array() keeps each pair an array. A bare brace list would turn into a JSON
    // object if key and value were both two-element arrays starting with a string.
    for (const auto& [key, value] : items)
        v.push_back(JsonValue::array({key, value}));
    dict["v"] = std::move(v);
    return dict;
}

} // namespace Tidewell::Json
