#pragma once
// A process-wide table of named values in memory that survives scene changes: how one scene hands
// objects to the next (SetInstance / GetInstance under the simple name of a type), plus a text
// event channel and random texts. Nothing of it is written to disk.
//
// Values are boxes: numbers, flags and texts held by value, class instances by shared reference; a
// name may hold no value. Names compare exactly. Every access to the table takes its lock, so it
// may be used from any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Platform::Utils::Storage {

// A multicast callback taking one text. Subscribing and unsubscribing swap the callback list
// atomically, without a lock; a send calls the list it read once, on the sending thread.
class LocalStorageEvent {
public:
    using Callback = std::function<void(const std::string&)>;
    using Subscription = std::uint64_t;

    Subscription Subscribe(Callback callback);
    // An unknown subscription changes nothing.
    void Unsubscribe(Subscription subscription);
    void Send(const std::string& value) const;

private:
    struct Entry {
        Subscription id;
        Callback callback;
    };
    using List = std::vector<Entry>;

    std::atomic<std::shared_ptr<const List>> _list{std::make_shared<const List>()};
    std::atomic<Subscription> _next{1};
};

class LocalStorage {
public:
    LocalStorage() = delete;

    // The characters random texts are drawn from.
    static constexpr std::string_view chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

    // Whether the name is present, and its value.
    static bool GetInternal(const std::string& name, Sys::Box& value);
    // Adds the name or replaces its value.
    static void SetInternal(const std::string& name, Sys::Box value);
    // A missing name changes nothing.
    static void DeleteKey(const std::string& name);

    static void SetValue(const std::string& name, Sys::Box value) { SetInternal(name, std::move(value)); }
    // The value, or the null box when the name is missing.
    static Sys::Box GetValue(const std::string& name);

    // No value stores the name without a value.
    static void SetString(const std::string& name, std::optional<std::string> value);
    // The stored text when the name is present (no value when it was stored without one),
    // valueDefault when it is missing; a present value that is not a text is an
    // Sys::InvalidCastException.
    static std::optional<std::string> GetString(const std::string& name,
                                                std::optional<std::string> valueDefault = std::nullopt);

    template <class T>
    static void Set(const std::string& name, T value)
    {
        SetValue(name, Sys::Box::From(std::move(value)));
    }
    // The stored T when the name is present, valueDefault when it is missing. A present value of
    // another type is an Sys::InvalidCastException, and so is a name without a value unless T is a
    // class reference (std::shared_ptr), which then reads as null.
    template <class T>
    static T Get(const std::string& name, T valueDefault)
    {
        Sys::Box value;
        if (!GetInternal(name, value))
            return valueDefault;
        if constexpr (IsShared<T>::value)
            return value.GetShared<typename T::element_type>();
        else
            return value.Get<T>();
    }

    static void SetBool(const std::string& name, bool value) { Set<bool>(name, value); }
    static bool GetBool(const std::string& name, bool valueDefault) { return Get<bool>(name, valueDefault); }
    static void SetInt(const std::string& name, std::int32_t value) { Set<std::int32_t>(name, value); }
    static std::int32_t GetInt(const std::string& name, std::int32_t valueDefault)
    {
        return Get<std::int32_t>(name, valueDefault);
    }

    // Stores the instance under the simple name of T (no namespace, e.g. "RaidControls"); null
    // empties the slot.
    template <class T>
    static void SetInstance(const std::shared_ptr<T>& value)
    {
        SetValue(Sys::TypeOf<T>().Name(), Sys::Box::From(value));
    }
    // The instance under the simple name of T when it is a T (or derives from it), otherwise
    // null; the result says whether one was found.
    template <class T>
    static bool GetInstance(std::shared_ptr<T>& value)
    {
        value = GetValue(Sys::TypeOf<T>().Name()).template TryGetShared<T>();
        return value != nullptr;
    }

    static LocalStorageEvent& OnEvent();
    // Calls the current subscribers with the value; nothing when there are none.
    static void SendEvent(const std::string& value) { OnEvent().Send(value); }

    // A text of `length` characters drawn uniformly from `chars` by a generator of its own,
    // seeded unpredictably: for names and tags, never for secrets. A negative length is an
    // Sys::ArgumentOutOfRangeException.
    static std::string GetRandomString(std::int32_t length);

private:
    template <class T>
    struct IsShared : std::false_type {};
    template <class C>
    struct IsShared<std::shared_ptr<C>> : std::true_type {};
};

} // namespace Platform::Utils::Storage
