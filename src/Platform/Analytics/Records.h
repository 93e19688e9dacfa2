/*
 * Defines the records handed to the analytics destinations. Each class joins a Core event type
 * with marker interfaces from PA, one for each destination. A destination gets its dictionary by
 * calling Parameters with its own view tag, so overload resolution picks the view, and
 * FirebaseName gives the event name used there. Declaring one Parameters overload hides the
 * inherited ones, which is why several classes bring them back with using. Sending a record to a
 * further destination takes the marker and, where the inherited view doesn't fit, an override.
 */
#pragma once
// The game's concrete analytics records, the markers each carries (which fixes its destinations)
// and the parameter view each marker gives.

#include <memory>
#include <string>
#include <string_view>

#include "Platform/Analytics/AnalyticsEvent.h"
#include "Platform/Analytics/BaseRecords.h"

namespace Vorlenmark::Analytics {

namespace PA = Platform::Analytics;

// The views all hand out the same _parameters held by the record, so a change made through one
// shows in the others. Treat the dictionary as read-only once the record exists.
class InstallEvent final : public Core::InstallEventBase,
                           public PA::IByteBrewEvent,
                           public PA::ILocalAnalyticsEvent,
                           public PA::IFirebaseEvent,
                           public PA::IMycomEvent,
                           public PA::IVorlenmarkAnalyticsEvent {
public:
    // Serves as both the name given to the base and the Firebase name, so the two stay equal.
    static constexpr std::string_view EventInstall = "app_install";
    // Readable without an instance, while TypeName gives the same text for a record held by a base
    // reference. It points at a literal, so the view stays valid for the whole run.
    static constexpr std::string_view TypeNameStatic = "InstallEvent";

    explicit InstallEvent(Core::Params parameters) : InstallEventBase(std::string(EventInstall), std::move(parameters)) {}
    std::string_view TypeName() const noexcept override { return TypeNameStatic; }
    std::string FirebaseName() const override { return std::string(EventInstall); }
    Core::Params Parameters(PA::ByteBrewView) const override { return _parameters; }
    Core::Params Parameters(PA::LocalView) const override { return _parameters; }
    Core::Params Parameters(PA::FirebaseView) const override { return _parameters; }
    Core::Params Parameters(PA::MycomView) const override { return _parameters; }
    Core::Params Parameters(PA::VorlenmarkView) const override { return _parameters; }
};

// Takes no data and overrides no Parameters view, so what a destination gets comes from the
// inherited interfaces alone.
class AppOpen final : public Core::AppOpenEventBase,
                      public PA::IFirebaseEvent,
                      public PA::IByteBrewEvent,
                      public PA::ILocalAnalyticsEvent,
                      public PA::IYandexGamesEvent,
                      public PA::IMycomEvent,
                      public PA::IVorlenmarkAnalyticsEvent {
public:
    static constexpr std::string_view EventAppOpen = "app_open";
    static constexpr std::string_view TypeNameStatic = "AppOpen";

    AppOpen() : AppOpenEventBase(std::string(EventAppOpen)) {}
    std::string_view TypeName() const noexcept override { return TypeNameStatic; }
    std::string FirebaseName() const override { return std::string(EventAppOpen); }
};

// The cloud view of custom and conversion records: a copy of the caller's dictionary made on the
// first request and kept, with the record's name under `nameKey` unless the caller set that key.
class CloudViewCache {
public:
    // The arguments count only on the first call; later calls return the kept copy, even if source
    // has changed since. One cache must therefore serve one record with one key.
    Core::Params Get(const Core::Params& source, std::string_view nameKey, const std::string& name) const;

private:
    // Null until the first Get, and mutable because the views that fill it are const.
    mutable Core::Params _copy;
};

// Firebase gets every custom event under one fixed name, with the real name moved into the
// parameters, while the other destinations get the base's dictionary as it is. For example,
// CustomEvent("level_skip") with level 3 reaches Firebase as custom_game_event, with level 3 and
// custom_event_name "level_skip".
class CustomEvent final : public Core::CustomEventBase,
                          public PA::IByteBrewEvent,
                          public PA::ILocalAnalyticsEvent,
                          public PA::IYandexGamesEvent,
                          public PA::IFirebaseEvent,
                          public PA::IVorlenmarkAnalyticsEvent {
public:
    static constexpr std::string_view FbEventName = "custom_game_event";
    static constexpr std::string_view TypeNameStatic = "CustomEvent";

    CustomEvent(std::string name, Core::Params parameters) : CustomEventBase(std::move(name), std::move(parameters)) {}
    std::string_view TypeName() const noexcept override { return TypeNameStatic; }
    std::string FirebaseName() const override { return std::string(FbEventName); }
    // Parameters() without a tag is the base's accessor. It can be called by that name here
    // because of the using line below; without it the tagged overloads would hide it.
    Core::Params Parameters(PA::ByteBrewView) const override { return Parameters(); }
    Core::Params Parameters(PA::LocalView) const override { return Parameters(); }
    Core::Params Parameters(PA::YandexGamesView) const override { return Parameters(); }
    Core::Params Parameters(PA::VorlenmarkView) const override { return Parameters(); }
    Core::Params Parameters(PA::FirebaseView) const override
    {
        // FirebaseName is the same for all custom events, so this key is what tells them apart
        // there.
        return _cloud.Get(Parameters(), "custom_event_name", Name());
    }
    using CustomEventBase::Parameters;

private:
    CloudViewCache _cloud;
};

// Reaches only the game's own endpoint and the local log.
class VorlenmarkEvent final : public Core::CustomEventBase,
                              public PA::IVorlenmarkAnalyticsEvent,
                              public PA::ILocalAnalyticsEvent {
public:
    // With no Firebase marker, the record needs neither a FirebaseName nor a CloudViewCache.
    static constexpr std::string_view TypeNameStatic = "VorlenmarkEvent";

    VorlenmarkEvent(std::string name, Core::Params parameters)
        : CustomEventBase(std::move(name), std::move(parameters))
    {
    }
    std::string_view TypeName() const noexcept override { return TypeNameStatic; }
    Core::Params Parameters(PA::VorlenmarkView) const override { return Parameters(); }
    Core::Params Parameters(PA::LocalView) const override { return Parameters(); }
    using CustomEventBase::Parameters;
};

// Each view calls Params() again, so the dictionary shows the fields as they are at that moment.
// Environment, Step and State are present in all four views, while Value appears only when it
// isn't absent.
class Progression final : public Core::ProgressionEventBase,
                          public PA::IByteBrewEvent,
                          public PA::ILocalAnalyticsEvent,
                          public PA::IFirebaseEvent,
                          public PA::IVorlenmarkAnalyticsEvent {
public:
    // Started, Completed and Failed share this one Firebase name; the State parameter tells them
    // apart.
    static constexpr std::string_view FbProgressionEventName = "game_progression";
    static constexpr std::string_view TypeNameStatic = "Progression";

    Progression(std::string environment, std::string step, Core::EProgressionEventState state,
                Core::AnalyticsValue value = {})
        : ProgressionEventBase(std::move(environment), std::move(step), state, std::move(value))
    {
    }
    std::string_view TypeName() const noexcept override { return TypeNameStatic; }
    std::string FirebaseName() const override { return std::string(FbProgressionEventName); }
    Core::Params Parameters(PA::ByteBrewView) const override { return Params(); }
    Core::Params Parameters(PA::LocalView) const override { return Params(); }
    Core::Params Parameters(PA::FirebaseView) const override { return Params(); }
    Core::Params Parameters(PA::VorlenmarkView) const override { return Params(); }
};

// Gives the same ad in two shapes. The views defined inline return Params(), where an empty AdId
// or Network is left out, and the Firebase view uses its own keys. There is no marker here for the
// game's own endpoint, so adding one would also need a choice of shape.
class AdWatched final : public Core::AdEventBase,
                        public PA::IByteBrewEvent,
                        public PA::ILocalAnalyticsEvent,
                        public PA::ISingularEvent,
                        public PA::IFirebaseEvent,
                        public PA::IMycomEvent,
                        public PA::IAppsFlyerEvent {
public:
    static constexpr std::string_view FbEventName = "ad_impression";
    static constexpr std::string_view TypeNameStatic = "AdWatched";

    // Five of these arguments are strings, so the compiler accepts them in a wrong order; check
    // each call against this list.
    AdWatched(std::string adPlatform, Core::EAdType adType, std::string location, std::string adId,
              std::string network, double revenue, std::string countryCode)
        : AdEventBase(std::move(adPlatform), adType, std::move(location), std::move(adId), std::move(network), revenue,
                      std::move(countryCode))
    {
    }
    std::string_view TypeName() const noexcept override { return TypeNameStatic; }
    std::string FirebaseName() const override { return std::string(FbEventName); }
    Core::Params Parameters(PA::ByteBrewView) const override { return Params(); }
    Core::Params Parameters(PA::LocalView) const override { return Params(); }
    Core::Params Parameters(PA::SingularView) const override { return Params(); }
    Core::Params Parameters(PA::MycomView) const override { return Params(); }
    // ad_platform, ad_source, ad_unit_name, ad_format, currency, value, countryCode[, ad_id].
    Core::Params Parameters(PA::FirebaseView) const override;
    // The first attribution service reads the fields, not a dictionary.
    using PA::IAppsFlyerEvent::Parameters;
};

// All seven destinations get the same keys, Firebase included, so a key renamed in
// InAppPurchaseEventBase::Params changes for all of them at once.
class InAppPurchase final : public Core::InAppPurchaseEventBase,
                            public PA::IByteBrewEvent,
                            public PA::ILocalAnalyticsEvent,
                            public PA::ISingularEvent,
                            public PA::IFirebaseEvent,
                            public PA::IMycomEvent,
                            public PA::IAppsFlyerEvent,
                            public PA::IVorlenmarkAnalyticsEvent {
public:
    static constexpr std::string_view EventPurchase = "in_app_purchase";
    static constexpr std::string_view TypeNameStatic = "InAppPurchase";

    // Order alone tells the five strings apart, and likewise value and itemPrice, which are both
    // floats.
    InAppPurchase(std::string store, std::string currency, float value, std::string iapName, std::string category,
                  float itemPrice, std::string transactionId)
        : InAppPurchaseEventBase(std::move(store), std::move(currency), value, std::move(iapName), std::move(category),
                                 itemPrice, std::move(transactionId))
    {
    }
    std::string_view TypeName() const noexcept override { return TypeNameStatic; }
    std::string FirebaseName() const override { return std::string(EventPurchase); }
    Core::Params Parameters(PA::ByteBrewView) const override { return Params(); }
    Core::Params Parameters(PA::LocalView) const override { return Params(); }
    Core::Params Parameters(PA::SingularView) const override { return Params(); }
    Core::Params Parameters(PA::FirebaseView) const override { return Params(); }
    Core::Params Parameters(PA::MycomView) const override { return Params(); }
    Core::Params Parameters(PA::AppsFlyerView) const override { return Params(); }
    Core::Params Parameters(PA::VorlenmarkView) const override { return Params(); }
};

// Works like CustomEvent on Firebase, with its own fixed name and key.
// ConversionEvent("first_buy", nullptr) goes out there as conversion with conversion_name
// "first_buy", since the cache turns a null dictionary into an empty one. The other views pass on
// Parameters() without adding a name.
class ConversionEvent final : public Core::ConversionEventBase,
                              public PA::IByteBrewEvent,
                              public PA::ILocalAnalyticsEvent,
                              public PA::ISingularEvent,
                              public PA::IYandexGamesEvent,
                              public PA::IFirebaseEvent,
                              public PA::IAppsFlyerEvent {
public:
    static constexpr std::string_view FbEventPurchaseName = "conversion";
    static constexpr std::string_view TypeNameStatic = "ConversionEvent";

    ConversionEvent(std::string name, Core::Params parameters)
        : ConversionEventBase(std::move(name), std::move(parameters))
    {
    }
    std::string_view TypeName() const noexcept override { return TypeNameStatic; }
    std::string FirebaseName() const override { return std::string(FbEventPurchaseName); }
    Core::Params Parameters(PA::ByteBrewView) const override { return Parameters(); }
    Core::Params Parameters(PA::LocalView) const override { return Parameters(); }
    Core::Params Parameters(PA::SingularView) const override { return Parameters(); }
    Core::Params Parameters(PA::YandexGamesView) const override { return Parameters(); }
    // The first attribution service sends a conversion with the caller's dictionary.
    Core::Params Parameters(PA::AppsFlyerView) const override { return Parameters(); }
    Core::Params Parameters(PA::FirebaseView) const override
    {
        return _cloud.Get(Parameters(), "conversion_name", Name());
    }
    using ConversionEventBase::Parameters;

private:
    CloudViewCache _cloud;
};

// Cloud analytics only; named by its event type.
class SimpleClientEvent final : public Core::IAnalyticsEvent, public PA::IFirebaseEvent {
public:
    // The same for all records of this class, so Name is what tells one client event from another.
    static constexpr std::string_view TypeNameStatic = "SimpleClientEvent";

    SimpleClientEvent(std::string eventType, std::string errorCode)
        : _eventType(std::move(eventType)), _errorCode(std::move(errorCode))
    {
    }
    std::string Name() const override { return _eventType; }
    std::string_view TypeName() const noexcept override { return TypeNameStatic; }
    // The event type goes out unchanged, so it must itself meet Firebase's rules for event names.
    std::string FirebaseName() const override { return _eventType; }
    Core::Params Parameters(PA::FirebaseView) const override
    {
        // No error code means no dictionary at all, so whoever reads this view must accept null.
        if (_errorCode.empty())
            return nullptr;
        return Core::MakeParams({{"ErrorCode", _errorCode}});
    }

private:
    std::string _eventType;
    std::string _errorCode;
};

} // namespace Vorlenmark::Analytics
