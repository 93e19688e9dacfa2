/*
 * Compresses or decompresses a whole buffer in one call and turns library failures into
 * exceptions. Compression writes into a single buffer of worst-case size, while decompression
 * collects output in chunks because the final size isn't known beforehand. Neither keeps state
 * between calls.
 */
#include "Platform/Analytics/Net/Brotli.h"

#include <cstdint>
#include <stdexcept>

#include <brotli/decode.h>
#include <brotli/encode.h>

namespace Platform::Analytics {

std::string BrotliCompress(std::string_view data, int quality)
{
    // BrotliEncoderMaxCompressedSize gives 0 when the bound would overflow, which the empty test
    // below turns into a failure.
    std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
    std::size_t size = out.size();
    if (out.empty() ||
        BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, data.size(),
                              reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                              reinterpret_cast<std::uint8_t*>(out.data())) != BROTLI_TRUE)
        throw std::runtime_error("Brotli compression failed");
    out.resize(size);
    return out;
}

std::string BrotliDecompress(std::string_view data, std::size_t maxSize)
{
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr)
        throw std::runtime_error("Brotli decoder could not be created");
    std::string out;
    auto next = reinterpret_cast<const std::uint8_t*>(data.data());
    std::size_t available = data.size();
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    std::uint8_t chunk[16384];
    // All input is offered at once, so a truncated stream ends the loop with NEEDS_MORE_INPUT and
    // throws below.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        std::uint8_t* outNext = chunk;
        std::size_t outAvailable = sizeof chunk;
        result = BrotliDecoderDecompressStream(state, &available, &next, &outAvailable, &outNext, nullptr);
        out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - outAvailable);
        // The limit is tested after each chunk, so out passes it by at most 16384 bytes: with
        // maxSize 20000 one full chunk passes and a second, making 32768, throws.
        if (out.size() > maxSize) {
            BrotliDecoderDestroyInstance(state);
            throw std::runtime_error("Brotli stream is larger than " + std::to_string(maxSize) + " bytes");
        }
    }
    BrotliDecoderDestroyInstance(state);
    if (result != BROTLI_DECODER_RESULT_SUCCESS)
        throw std::runtime_error("Brotli stream is damaged or truncated");
    return out;
}

} // namespace Platform::Analytics
