#pragma once
// Text to objects and back for the readers of the content file system (tag lists, build
// information) and static data. A type is mapped by its nlohmann-json to_json/from_json functions;
// a type that needs to finish itself after reading (build a lookup map, check for duplicates)
// lists its post-deserialisation hooks once:
//
//   struct TagList {
//       ...
//   private:
//       friend class Core::Json;
//       void OnDeserialized();
//       static std::vector<void (TagList::*)()> JsonDeserializedHooks() { return {&TagList::OnDeserialized}; }
//   };
//
// The hook list of a type is taken once per process and then called, in list order, on every
// object read. A hook's exception reaches the caller of Deserialize.
//
// Malformed text, nesting deeper than Sys::kMaxJsonDepth and values of the wrong JSON kind fail
// with Sys::FormatException carrying the reader's message. Heavy header: include it only where JSON is read or written.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Json/JsonParse.h"

namespace Core {

class Json {
public:
    Json() = delete;

    // The object's JSON text, indented by two blanks when pretty. The flag has no effect; it is
    // kept for the callers written against the runtime's form.
    template <class T, class JsonT = nlohmann::json>
    static std::string Serialize(const T& value, bool pretty = false, bool flag = false)
    {
        (void)flag;
        try {
            const JsonT json = value;
            return json.dump(pretty ? 2 : -1);
        } catch (const nlohmann::json::exception& e) {
            throw Sys::FormatException(e.what());
        }
    }

    // A T read from text, after its post-deserialisation hooks ran. The flag has no effect.
    template <class T, class JsonT = nlohmann::json>
    static T Deserialize(std::string_view text, bool flag = false)
    {
        (void)flag;
        T value{};
        try {
            value = Sys::ParseJson<JsonT>(text.begin(), text.end()).template get<T>();
        } catch (const nlohmann::json::exception& e) {
            throw Sys::FormatException(e.what());
        }
        ProcessDeserialized(value);
        return value;
    }

    // Runs T's post-deserialisation hooks on value and returns it.
    template <class T>
    static T& ProcessDeserialized(T& value)
    {
        for (auto hook : DeserializedMethodsCache<T>())
            (value.*hook)();
        return value;
    }

private:
    template <class T>
    using Hooks = std::vector<void (T::*)()>;

    template <class T>
    static Hooks<T> LookUpHooks()
    {
        if constexpr (requires { T::JsonDeserializedHooks(); })
            return T::JsonDeserializedHooks();
        else
            return {};
    }

    // The hooks of T, looked up on first use.
    template <class T>
    static const Hooks<T>& DeserializedMethodsCache()
    {
        static const Hooks<T> hooks = LookUpHooks<T>();
        return hooks;
    }
};

} // namespace Core
