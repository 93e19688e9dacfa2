#pragma once
// Access to the test data folder (tests/data) from any test executable.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace TestSupport {

// Absolute path of a file under tests/data.
std::filesystem::path DataPath(const std::string& relative);

// Parses a JSON file under tests/data; a missing or malformed file fails the test loudly.
nlohmann::json LoadJson(const std::string& relative);

} // namespace TestSupport
