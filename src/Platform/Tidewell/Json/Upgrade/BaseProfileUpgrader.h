#pragma once
// Brings a saved profile (a whole-world JSON document stored with the major version of the world
// that wrote it) forward to the current major before it is loaded: the document is parsed once,
// one step per major runs on the tree in place, from the stored major up to the current one, and
// the tree is written back as compact JSON.
//
//     class MetaUpgrader : public BaseProfileUpgrader { ... a table of steps ... };
//     const UpgradeTable steps = {
//         {{5, 6}, [](JsonValue& root) { JRoot(root).ChangeClassId(17, oldCrc, newCrc); }},
//         {{6, 7}, nullptr},                       // the format changed, the data did not
//     };
//     std::vector<std::uint8_t> current = BaseProfileUpgrader::Upgrade(stored, 7, bytes, steps);
//
// `JRoot` is the toolkit of the steps: queries over the document's objects by id ("__id") and by
// type id ("__crc", the CRC-32 of a type's name), removal, change of an object's type, renaming of
// types throughout the tree, and construction of dictionary values.
//
// The queries are lazy: they read the tree as it stands while they are walked, so a step never
// changes the tree during a walk; it collects what it wants to change first (RemoveObjects does).

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Tidewell/Binary/TypeInfoCode.h"
#include "Platform/Tidewell/Json/Upgrade/Generator.h"

namespace Tidewell::Json {

class BaseProfileUpgrader {
public:
    using JsonValue = nlohmann::ordered_json;
    // One step N -> N + 1: rewrites the document's root object (the one with "c", "step" and
    // "flags") in place.
    using UpgradeFunc = std::function<void(JsonValue& root)>;
    // (source major, target major); only (N, N + 1) is ever looked up.
    using MajorPair = std::pair<std::int32_t, std::int32_t>;
    // An empty step advances the major without touching the tree.
    using UpgradeTable = std::map<MajorPair, UpgradeFunc>;

    class JRoot;

    BaseProfileUpgrader() = default;
    virtual ~BaseProfileUpgrader() = default;

    // UpgradeInternal with a timing line ("majors={0}->{1} time={2}ms") on success.
    static std::vector<std::uint8_t> Upgrade(std::int32_t majorSrc, std::int32_t majorTgt,
                                             std::span<const std::uint8_t> contentJson, const UpgradeTable& upgrades);
    // The upgraded document as UTF-8 JSON text. Steps only go upward: a source above the target
    // (a profile of a newer version) fails at the first step missing from the table. Errors:
    // Sys::FormatException for content that is not a JSON object or is nested deeper than
    // Sys::kMaxJsonDepth, Sys::InvalidOperationException
    // "{0} -> {1}" for a missing step, and whatever a step raises; nothing partly upgraded is
    // returned. Callers decide beforehand whether a stored major can be upgraded at all.
    static std::vector<std::uint8_t> UpgradeInternal(std::int32_t majorSrc, std::int32_t majorTgt,
                                                     std::span<const std::uint8_t> contentJson,
                                                     const UpgradeTable& upgrades);

    // Removes every top-level object whose type id is that of `typeName`; nested values of the
    // type stay.
    static void RemoveObjects(JRoot& root, std::string_view typeName);
};

class BaseProfileUpgrader::JRoot {
public:
    // Yields objects of the tree in place; a null element only where a query says so.
    using Sequence = Detail::Generator<JsonValue*>;
    // (value code, type id) of a dictionary's key or value type.
    using ValueType = std::pair<Binary::TypeInfoCode, std::uint32_t>;

    // Works on `root` as it stands; owns and caches nothing. The root must outlive the JRoot and
    // every sequence taken from it.
    explicit JRoot(JsonValue& root) noexcept : _jroot(&root) {}

    JsonValue& Root() const noexcept { return *_jroot; }

    // The top-level objects: the elements of the root's "c" array that are JSON objects, in order.
    Sequence AllObjects() const;
    // The typed objects (those with "__crc") below `obj`, depth first, each before what is below
    // it. Objects without "__crc" are passed over with everything below them; arrays are not
    // entered.
    Sequence EnumObjects(JsonValue& obj) const;
    // The top-level objects of type `crc` and, when recursive, the typed objects of that type
    // below each of them (containers tagged with that element type included).
    Sequence GetObjectsByCrc(std::uint32_t crc, bool recursive) const;
    // Every struct value of type `crc`: a found object's "v" elements when "v" is an array (a JSON
    // null element as null; another non-object fails with Sys::InvalidCastException), else the
    // object itself.
    Sequence GetStructsByCrc(std::uint32_t crc) const;

    // "__crc" is present and, read as an unsigned 32-bit number, equals `crc`. A "__crc" that
    // cannot be read so raises the conversion error.
    static bool IsType(const JsonValue& obj, std::uint32_t crc);

    // The top-level object with that "__id", or null.
    JsonValue* GetObjectById(std::uint32_t objId) const;
    // The first top-level object of `root` whose "__id", read as an unsigned 32-bit number, is
    // `objId`; null when there is none or there is no "c" array. Nested values are never found.
    static JsonValue* FindObjectById(JsonValue& root, std::uint32_t objId);

    // Removes that very node (not an equal one) from "c"; nothing when it is not there. The
    // entries after it move down one place, so pointers to them no longer name them: remove
    // several collected objects last to first (RemoveObjects does).
    void RemoveObject(const JsonValue* obj) const;
    // Removes the top-level object with that id; true when there was one.
    bool RemoveObject(std::uint32_t objId) const;

    // True, with its value, when "__crc" is a JSON integer; false (and 0) otherwise.
    static bool GetObjectClassId(const JsonValue& obj, std::uint32_t& crcCurrent);
    // Sets "__crc" to `crcActual` when it is the JSON integer `crcExpected`; else changes nothing.
    static bool TryChangeClassId(JsonValue& obj, std::uint32_t crcExpected, std::uint32_t crcActual);
    // TryChangeClassId on the top-level object with that id; false when there is none.
    bool ChangeClassId(std::uint32_t objId, std::uint32_t crcExpected, std::uint32_t crcActual) const;

    // Renames types throughout the tree by type id: entries of "c", typed objects reached through
    // objects and arrays of objects, and the "ktype"/"vtype" of dictionaries, but not the keys and
    // values inside a dictionary's "v" pairs. A later pair with the same old name wins.
    static void ConvertTypes(JsonValue& root, const std::vector<std::pair<std::string, std::string>>& pairs);
    // The worker: old type id -> new type id, from `node` down.
    static void ConvertTypes(JsonValue& node, const std::unordered_map<std::uint32_t, std::uint32_t>& map);

    // A dictionary value as the JSON writer forms it, from plain data: {"ktype":{"__code":c,
    // "__crc":n},"vtype":{...},"v":[[key,value],...]}, items in the given order. "__crc" is always
    // written, also when it is 0.
    static JsonValue GenerateDict(ValueType ktype, ValueType vtype,
                                  const std::vector<std::pair<JsonValue, JsonValue>>& items);

private:
    JsonValue* _jroot;
};

} // namespace Tidewell::Json
