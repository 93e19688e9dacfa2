#pragma once
// The readable notation of the profile fixtures: an object names its type with "__type" (the full
// type name) where the stored form has "__crc" (the CRC-32 of that name), in the same place.

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Support/TestData.h"

namespace TestSupport::Profiles {

using Json = nlohmann::ordered_json;

// Any JSON (ordered or not) in the stored form, keys kept in their order.
template <class J>
Json FromNotation(const J& node)
{
    if (node.is_array()) {
        Json out = Json::array();
        for (const auto& element : node)
            out.push_back(FromNotation(element));
        return out;
    }
    if (!node.is_object())
        return Json(node);
    Json out = Json::object();
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (it.key() == "__type")
            out["__crc"] = Tidewell::Binary::TypeUtils::ComputeTypeCrc(it.value().template get<std::string>());
        else
            out[it.key()] = FromNotation(it.value());
    }
    return out;
}

// A fixture under tests/data, keys in the order the file gives them.
inline Json Load(const std::string& relative)
{
    std::ifstream in(DataPath(relative));
    if (!in)
        throw std::runtime_error("test data file not found: " + DataPath(relative).string());
    return Json::parse(in);
}

inline std::vector<std::uint8_t> ToBytes(const Json& doc, int indent = -1)
{
    const std::string text = doc.dump(indent);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

inline std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace TestSupport::Profiles
