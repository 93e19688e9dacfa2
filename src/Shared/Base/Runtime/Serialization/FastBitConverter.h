#pragma once
// Little-endian stores of primitive values into a caller-owned byte array. Every binary layout of
// the system (field encoding, delta packets, snapshot checksums, storage headers) is built with
// these, so their byte order is part of each format and must not depend on the host.

#include <cstddef>
#include <cstdint>
#include <span>

namespace Platform::Serialization {

class FastBitConverter {
public:
    FastBitConverter() = delete;

    // Each returns the number of bytes written so callers can advance their position by it. A
    // write that does not fit fails with Sys::IndexOutOfRangeException before storing anything.
    static int32_t WriteBytes(std::span<uint8_t> bytes, int32_t startIndex, int16_t value)
    {
        WriteLittleEndian(bytes, startIndex, static_cast<uint16_t>(value));
        return 2;
    }
    static int32_t WriteBytes(std::span<uint8_t> bytes, int32_t startIndex, uint16_t value)
    {
        WriteLittleEndian(bytes, startIndex, value);
        return 2;
    }
    static int32_t WriteBytes(std::span<uint8_t> bytes, int32_t startIndex, int32_t value)
    {
        WriteLittleEndian(bytes, startIndex, static_cast<uint32_t>(value));
        return 4;
    }
    static int32_t WriteBytes(std::span<uint8_t> bytes, int32_t startIndex, uint32_t value)
    {
        WriteLittleEndian(bytes, startIndex, value);
        return 4;
    }
    static int32_t WriteBytes(std::span<uint8_t> bytes, int32_t startIndex, int64_t value)
    {
        WriteLittleEndian(bytes, startIndex, static_cast<uint64_t>(value));
        return 8;
    }
    static int32_t WriteBytes(std::span<uint8_t> bytes, int32_t startIndex, uint64_t value)
    {
        WriteLittleEndian(bytes, startIndex, value);
        return 8;
    }
    static int32_t WriteBytes(std::span<uint8_t> bytes, int32_t startIndex, bool value)
    {
        return WriteBytes(bytes, startIndex, static_cast<uint8_t>(value ? 1 : 0));
    }
    static int32_t WriteBytes(std::span<uint8_t> bytes, int32_t startIndex, uint8_t value)
    {
        Check(bytes, startIndex, 1);
        bytes[static_cast<size_t>(startIndex)] = value;
        return 1;
    }
    // A character is one UTF-16 code unit, of which only the low 8 bits are kept: the formats that
    // write characters this way only carry characters below U+0100.
    static int32_t WriteBytes(std::span<uint8_t> bytes, int32_t startIndex, char16_t value)
    {
        return WriteBytes(bytes, startIndex, static_cast<uint8_t>(value & 0xFF));
    }
    static int32_t WriteBytes(std::span<uint8_t> bytes, int32_t position, std::span<const uint8_t> data)
    {
        Check(bytes, position, data.size());
        for (size_t i = 0; i < data.size(); ++i)
            bytes[static_cast<size_t>(position) + i] = data[i];
        return static_cast<int32_t>(data.size());
    }

    // A plain or signed char would otherwise take the 32-bit overload through promotion and write
    // four bytes where the caller meant one.
    static int32_t WriteBytes(std::span<uint8_t>, int32_t, char) = delete;
    static int32_t WriteBytes(std::span<uint8_t>, int32_t, signed char) = delete;

    static void WriteLittleEndian(std::span<uint8_t> buffer, int32_t offset, uint64_t data)
    {
        Check(buffer, offset, 8);
        uint8_t* p = buffer.data() + offset;
        for (int k = 0; k < 8; ++k)
            p[k] = static_cast<uint8_t>(data >> (8 * k));
    }
    static void WriteLittleEndian(std::span<uint8_t> buffer, int32_t offset, uint32_t data)
    {
        Check(buffer, offset, 4);
        uint8_t* p = buffer.data() + offset;
        p[0] = static_cast<uint8_t>(data);
        p[1] = static_cast<uint8_t>(data >> 8);
        p[2] = static_cast<uint8_t>(data >> 16);
        p[3] = static_cast<uint8_t>(data >> 24);
    }
    static void WriteLittleEndian(std::span<uint8_t> buffer, int32_t offset, uint16_t data)
    {
        Check(buffer, offset, 2);
        uint8_t* p = buffer.data() + offset;
        p[0] = static_cast<uint8_t>(data);
        p[1] = static_cast<uint8_t>(data >> 8);
    }

private:
    static void Check(std::span<uint8_t> bytes, int32_t start, size_t count)
    {
        if (start < 0 || count > bytes.size() || static_cast<size_t>(start) > bytes.size() - count)
            ThrowOutOfRange();
    }
    // Out of line so that this widely included header stays free of the error kinds' headers.
    [[noreturn]] static void ThrowOutOfRange();
};

} // namespace Platform::Serialization
