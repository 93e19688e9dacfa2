#pragma once
// The text form of a key, as error messages of the keyed containers show it ("Key: <key>",
// "The given key '<key>' ..."). Strings, integers, bools and types with a `ToString()` member have
// one out of the box; any other key type gets one by specialising `Sys::KeyText`:
//
//     template <> struct Sys::KeyText<Meta::Slot> {
//         static std::string Of(const Meta::Slot& s) { return ...; }
//     };
//
// A key without a text form still works everywhere; its messages simply leave the key out.
// Floating-point keys are left without one on purpose: their runtime text belongs to the number
// formatting helpers, which this layer must not pull into every container header.

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace Sys {

template <class T>
struct KeyText {};

template <class T>
    requires std::convertible_to<const T&, std::string_view>
struct KeyText<T> {
    static std::string Of(std::string_view key) { return std::string(key); }
};

template <class T>
    requires std::same_as<T, bool>
struct KeyText<T> {
    static std::string Of(bool key) { return key ? "True" : "False"; }
};

template <class T>
    requires std::same_as<T, char>
struct KeyText<T> {
    static std::string Of(char key) { return std::string(1, key); }
};

template <class T>
    requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
             !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t> &&
             !std::same_as<T, wchar_t>)
struct KeyText<T> {
    static std::string Of(T key) { return std::to_string(key); }
};

template <class T>
    requires(!std::convertible_to<const T&, std::string_view> && !std::is_arithmetic_v<T> &&
             requires(const T& key) {
                 { key.ToString() } -> std::convertible_to<std::string>;
             })
struct KeyText<T> {
    static std::string Of(const T& key) { return std::string(key.ToString()); }
};

template <class T>
concept HasKeyText = requires(const T& key) {
    { KeyText<T>::Of(key) } -> std::convertible_to<std::string>;
};

} // namespace Sys
