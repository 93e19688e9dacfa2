#pragma once
// How an operation that completes in a later frame (an asset load, a scene load) ended.

#include <cstdint>

namespace Engine {

enum class AsyncOperationStatus : std::uint8_t { None, Succeeded, Failed };

} // namespace Engine
