/*
 * Resolves names against the compiled-in data folder and parses JSON from it.
 */
#include "Support/TestData.h"

#include <fstream>
#include <stdexcept>

namespace TestSupport {

std::filesystem::path DataPath(const std::string& relative)
{
    return std::filesystem::path(VM_TEST_DATA_DIR) / relative;
}

nlohmann::json LoadJson(const std::string& relative)
{
    const auto path = DataPath(relative);
    std::ifstream in(path);
    // Checked before parsing, so a missing file is reported with its path.
    if (!in)
        throw std::runtime_error("test data file not found: " + path.string());
    return nlohmann::json::parse(in);
}

} // namespace TestSupport
