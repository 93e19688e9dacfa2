#pragma once
// Analytics events and the processors that take them. An event is a small record; which
// destinations act on it is decided by the marker interfaces its class carries, and each
// destination reads the record's parameters through its own marker, so one record presents a
// different parameter set to each destination (see Markers.h).

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Analytics/AnalyticsValue.h"

namespace Core {

class IAnalyticsEvent {
public:
    virtual ~IAnalyticsEvent() = default;

    virtual std::string Name() const = 0;
    virtual bool IsValid() const { return true; }
    // The record's simple type name, for log lines and once-per-install keys.
    virtual std::string_view TypeName() const noexcept = 0;

    // True when every value is present and not blank after trimming white space.
    static bool CheckParams(std::initializer_list<std::string_view> values);
};

using AnalyticsEventPtr = std::shared_ptr<const IAnalyticsEvent>;

class IAnalyticSender {
public:
    virtual ~IAnalyticSender() = default;
    virtual void SetUserId(const std::optional<std::string>& userId) = 0;
    virtual void Send(const AnalyticsEventPtr& event) = 0;
};

class IAnalyticProcessor : public IAnalyticSender {
public:
    virtual void Stop() = 0;
};

// What the cloud-analytics processor is built with.
struct AnalyticsClientInfo {
    std::string DeviceId;
    std::int32_t BuildNumber = 0;
    std::string BuildInfo;
    std::string Backend;
};

enum class EAdType : std::int32_t { Banner = 0, Interstitial = 1, Rewarded = 2 };
enum class EProgressionEventState : std::int32_t { Started = 0, Completed = 1, Failed = 2 };

// Member names; a value outside the enumeration gives its number, as the runtime prints it.
std::string ToString(EAdType value);
std::string ToString(EProgressionEventState value);
AnalyticsEnum ToValue(EAdType value);
AnalyticsEnum ToValue(EProgressionEventState value);

} // namespace Core

namespace Platform::Analytics {

// Each marker's Parameters is told apart by a tag, so a record gives each destination its own
// view; a marker a record carries without defining its view gives nothing.
struct VorlenmarkView {};
struct FirebaseView {};
struct ByteBrewView {};
struct AppsFlyerView {};
struct SingularView {};
struct MycomView {};
struct YandexGamesView {};
struct LocalView {};

class IVorlenmarkAnalyticsEvent {
public:
    virtual ~IVorlenmarkAnalyticsEvent() = default;
    virtual Core::Params Parameters(VorlenmarkView) const { return nullptr; }
};
class IFirebaseEvent {
public:
    virtual ~IFirebaseEvent() = default;
    virtual Core::Params Parameters(FirebaseView) const { return nullptr; }
    // The event name cloud analytics uses.
    virtual std::string FirebaseName() const = 0;
};
class IByteBrewEvent {
public:
    virtual ~IByteBrewEvent() = default;
    virtual Core::Params Parameters(ByteBrewView) const { return nullptr; }
};
class IAppsFlyerEvent {
public:
    virtual ~IAppsFlyerEvent() = default;
    virtual Core::Params Parameters(AppsFlyerView) const { return nullptr; }
};
class ISingularEvent {
public:
    virtual ~ISingularEvent() = default;
    virtual Core::Params Parameters(SingularView) const { return nullptr; }
};
class IMycomEvent {
public:
    virtual ~IMycomEvent() = default;
    virtual Core::Params Parameters(MycomView) const { return nullptr; }
};
// Web-games analytics: records carry it, no processor takes it.
class IYandexGamesEvent {
public:
    virtual ~IYandexGamesEvent() = default;
    virtual Core::Params Parameters(YandexGamesView) const { return nullptr; }
};
class ILocalAnalyticsEvent {
public:
    virtual ~ILocalAnalyticsEvent() = default;
    virtual Core::Params Parameters(LocalView) const { return nullptr; }
};

template <class Marker>
const Marker* As(const Core::IAnalyticsEvent& event) noexcept
{
    return dynamic_cast<const Marker*>(&event);
}

} // namespace Platform::Analytics
