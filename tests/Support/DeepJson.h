#pragma once
// JSON nested far deeper than any reader accepts, well-formed so that only the depth is wrong: the
// readers' tests show that each refuses it with its own format error rather than exhausting the
// stack somewhere after the parse.

#include <string>
#include <vector>

namespace TestSupport {

inline constexpr int kHostileJsonDepth = 100000;

struct DeepJson {
    const char* shape;
    std::string text;
};

// The same depth as nested arrays ("[[[0]]]") and as nested objects ("{"a":{"a":0}}").
inline std::vector<DeepJson> DeepJsonValues(int depth = kHostileJsonDepth)
{
    std::string arrays = std::string(static_cast<std::size_t>(depth), '[') + "0" +
                         std::string(static_cast<std::size_t>(depth), ']');
    std::string objects;
    objects.reserve(static_cast<std::size_t>(depth) * 6 + 1);
    for (int i = 0; i < depth; ++i)
        objects += "{\"a\":";
    objects += "0";
    objects.append(static_cast<std::size_t>(depth), '}');
    return {{"arrays", std::move(arrays)}, {"objects", std::move(objects)}};
}

} // namespace TestSupport
