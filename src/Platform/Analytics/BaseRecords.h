/*
 * Gives each kind of analytics fact a base class that derived records extend and destinations
 * read. App open, install, custom and conversion records take their name from the caller;
 * progression, ad and purchase records return a fixed name and carry typed public fields, which
 * their Params method turns into a dictionary. Those three also override IsValid, each with its
 * own set of required fields. Fields stay writable after construction, so validity describes the
 * record at the moment of the call.
 */
#pragma once
// The base records every destination knows by kind: app open, install, custom, conversion,
// progression, ad and purchase. A record keeps the caller's dictionary, never a copy.

#include <string>

#include "Platform/Analytics/AnalyticsEvent.h"

namespace Core {

class AppOpenEventBase : public IAnalyticsEvent {
public:
    explicit AppOpenEventBase(std::string name) : _name(std::move(name)) {}
    std::string Name() const override { return _name; }

private:
    std::string _name;
};

class InstallEventBase : public IAnalyticsEvent {
public:
    InstallEventBase(std::string name, Params parameters) : _parameters(std::move(parameters)), _name(std::move(name)) {}
    std::string Name() const override { return _name; }

protected:
    // Protected and without a public accessor, unlike the custom and conversion records: only
    // derived classes can reach an install's parameters.
    Params _parameters;

private:
    std::string _name;
};

class CustomEventBase : public IAnalyticsEvent {
public:
    CustomEventBase(std::string name, Params parameters) : _name(std::move(name)), _parameters(std::move(parameters)) {}
    std::string Name() const override { return _name; }
    // The reference is valid only as long as the record, and the handle may be null, so test it
    // before use.
    const Params& Parameters() const noexcept { return _parameters; }

private:
    std::string _name;
    Params _parameters;
};

class ConversionEventBase : public IAnalyticsEvent {
public:
    ConversionEventBase(std::string name, Params parameters)
        : _parameters(std::move(parameters)), _name(std::move(name))
    {
    }
    std::string Name() const override { return _name; }
    const Params& Parameters() const noexcept { return _parameters; }

private:
    Params _parameters;
    std::string _name;
};

class ProgressionEventBase : public IAnalyticsEvent {
public:
    ProgressionEventBase(std::string environment, std::string step, EProgressionEventState state,
                         AnalyticsValue value = {})
        : Environment(std::move(environment)), Step(std::move(step)), State(state), Value(std::move(value))
    {
    }
    std::string Name() const override { return "progression"; }
    // State and Value take no part in the check.
    bool IsValid() const override { return CheckParams({Environment, Step}); }
    // "Environment", "Step", "State" and, when present, "Value".
    Core::Params Params() const;

    std::string Environment;
    std::string Step;
    EProgressionEventState State;
    // The constructor's default leaves this without a value, which keeps the "Value" key out of
    // Params.
    AnalyticsValue Value;
};

class AdEventBase : public IAnalyticsEvent {
public:
    AdEventBase(std::string adPlatform, EAdType adType, std::string location, std::string adId, std::string network,
                double revenue, std::string countryCode)
        : AdPlatform(std::move(adPlatform)), Location(std::move(location)), AdId(std::move(adId)),
          Network(std::move(network)), AdType(adType), Revenue(revenue), CountryCode(std::move(countryCode))
    {
    }
    std::string Name() const override { return "ad_event"; }
    // Location alone decides: an ad record with an empty platform or network, or with zero
    // revenue, can still be valid.
    bool IsValid() const override { return CheckParams({Location}); }
    // "AdPlatform", "Location", "AdType", "Revenue", then "AdId" and "Network" when not empty.
    Core::Params Params() const;

    std::string AdPlatform;
    std::string Location;
    std::string AdId;
    std::string Network;
    EAdType AdType;
    double Revenue;
    std::string CountryCode;
};

class InAppPurchaseEventBase : public IAnalyticsEvent {
public:
    InAppPurchaseEventBase(std::string store, std::string currency, float value, std::string iapName,
                           std::string category, float itemPrice, std::string transactionId)
        : Store(std::move(store)), Currency(std::move(currency)), Value(value), IapName(std::move(iapName)),
          Category(std::move(category)), TransactionId(std::move(transactionId)), ItemPrice(itemPrice)
    {
    }
    std::string Name() const override { return "custom_in_app_purchase"; }
    bool IsValid() const override
    {
        // Both amounts must be strictly positive, so zero, a negative number and NaN all fail.
        // TransactionId isn't checked, so a purchase without one can pass.
        return CheckParams({Store, Currency, IapName, Category}) && Value > 0 && ItemPrice > 0;
    }
    Core::Params Params() const;

    std::string Store;
    std::string Currency;
    // Single precision: 4.99 is held as about 4.98999977, so after widening to double it no longer
    // equals the double 4.99. Compare amounts with a tolerance.
    float Value;
    std::string IapName;
    std::string Category;
    std::string TransactionId;
    float ItemPrice;
};

} // namespace Core
