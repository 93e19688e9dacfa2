#pragma once
// Standard Brotli streams of whole buffers.

#include <string>
#include <string_view>

namespace Platform::Analytics {

// Throws std::runtime_error when the encoder fails.
std::string BrotliCompress(std::string_view data, int quality = 5);
// Throws std::runtime_error on a damaged or truncated stream, or one that grows past maxSize.
std::string BrotliDecompress(std::string_view data, std::size_t maxSize = 64u << 20);

} // namespace Platform::Analytics
