#pragma once
// Values of the game that change without a new build, read by key with a default the reader
// gives; the default is the answer whenever no usable value exists, and no read ever throws.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Base/Sys/Time/DateTime.h"

namespace Sys {
class IClock;
}

namespace Platform::Analytics {

class IGameAnalyticsSdk;

enum class ERemoteConfigFetchResult : std::int32_t { Failed = 0, NotChanged = 1, Updated = 2 };

// The value types readers use; each is stored as JSON text.
namespace RemoteJson {
std::string ToJsonText(bool value);
std::string ToJsonText(float value);
std::string ToJsonText(std::int32_t value);
std::string ToJsonText(const std::vector<std::int32_t>& value);
std::string ToJsonText(const Sys::Dictionary<std::string, bool>& value);
std::string ToJsonText(const Sys::Dictionary<std::string, float>& value);
// False when the text is JSON null (a reference type then keeps the reader's default); throws on
// malformed text or a wrong shape.
bool FromJsonText(const std::string& text, bool& value);
bool FromJsonText(const std::string& text, float& value);
bool FromJsonText(const std::string& text, std::int32_t& value);
bool FromJsonText(const std::string& text, std::vector<std::int32_t>& value);
bool FromJsonText(const std::string& text, Sys::Dictionary<std::string, bool>& value);
bool FromJsonText(const std::string& text, Sys::Dictionary<std::string, float>& value);
} // namespace RemoteJson

class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;

    template <class T>
    T Get(const std::string& key, const T& defaultValue)
    {
        try {
            if constexpr (std::is_same_v<T, std::string>) {
                return GetText(key, defaultValue);
            } else {
                const std::optional<std::string> text = RawValue(key, RemoteJson::ToJsonText(defaultValue));
                if (!text || text->empty())
                    return defaultValue;
                T parsed{};
                if (!RemoteJson::FromJsonText(*text, parsed))
                    return defaultValue;
                return parsed;
            }
        } catch (const std::exception& error) {
            Core::Log::Error("Unexpected error for key '" + key + "': " + error.what());
            return defaultValue;
        }
    }

    virtual Sys::Task<ERemoteConfigFetchResult> Refresh() = 0;

protected:
    // The stored JSON text of a key (the fallback when none is stored), or nothing when no value
    // can be read at all.
    virtual std::optional<std::string> RawValue(const std::string& key, const std::string& fallbackJson) = 0;
    virtual std::string GetText(const std::string& key, const std::string& defaultValue) = 0;
};

// Every read gives its default; a refresh changes nothing.
class DummyRemoteConfig final : public IRemoteConfig {
public:
    Sys::Task<ERemoteConfigFetchResult> Refresh() override
    {
        return Sys::Task<ERemoteConfigFetchResult>::FromResult(ERemoteConfigFetchResult::NotChanged);
    }

protected:
    std::optional<std::string> RawValue(const std::string&, const std::string&) override { return std::nullopt; }
    std::string GetText(const std::string&, const std::string& defaultValue) override { return defaultValue; }
};

// The remote configuration of the game-analytics SDK: fetched at most once every 8 hours, a
// fetch giving up after 5 seconds.
class ByteBrewRemoteConfig final : public IRemoteConfig {
public:
    static constexpr std::int64_t FetchTimeoutMs = 5000;
    static constexpr std::int64_t RemoteConfigFetchIntervalHours = 8;

    // The timer of a fetch runs on `clock` (the process's current clock when none is given).
    explicit ByteBrewRemoteConfig(IGameAnalyticsSdk& sdk, Sys::IClock* clock = nullptr);
    // Keeps the SDK alive; none behaves as an SDK that is not initialised.
    explicit ByteBrewRemoteConfig(std::shared_ptr<IGameAnalyticsSdk> sdk, Sys::IClock* clock = nullptr);

    Sys::Task<ERemoteConfigFetchResult> Refresh() override;
    bool CanFetchRemoteConfig() const;

protected:
    std::optional<std::string> RawValue(const std::string& key, const std::string& fallbackJson) override;
    std::string GetText(const std::string& key, const std::string& defaultValue) override;

private:
    bool IsSdkInitialized() const;

    IGameAnalyticsSdk* _sdk;
    std::shared_ptr<IGameAnalyticsSdk> _sdkKept;
    Sys::IClock* _clock;
    Sys::DateTime _lastRemoteConfigFetchTime = Sys::DateTime::MinValue;
};

// Holders of process-wide services: a settable instance and nothing else.
template <class T>
class Singleton {
public:
    static std::shared_ptr<T>& Instance()
    {
        static std::shared_ptr<T> instance;
        return instance;
    }
};

// The game's remote configuration: one ByteBrewRemoteConfig, made on the first use of Instance over
// the game-analytics SDK that Singleton<IGameAnalyticsSdk> holds at that moment (with none, every
// read gives its default and a refresh fails), and kept until Reset, which the application's quit
// calls. Main thread only.
class RemoteConfig {
public:
    RemoteConfig() = delete;
    static IRemoteConfig& Instance();
    static void Reset();

private:
    static std::shared_ptr<ByteBrewRemoteConfig>& Made();
};

} // namespace Platform::Analytics
