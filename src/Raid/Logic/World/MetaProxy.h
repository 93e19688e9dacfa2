#pragma once
// The raid's view of the meta world: gold, silver beyond the raid wallet and energy belong to it,
// and a raid player spends them through its meta proxy. The raid root receives the factory when it
// is constructed and passes it on to its players; the implementations belong to the meta client.

#include <cstdint>
#include <memory>
#include <string>

namespace Common::Resources {
struct CurrencyEntry;
} // namespace Common::Resources

namespace Raid {

class IRaidRoot;

class IMetaProxy {
public:
    virtual ~IMetaProxy() = default;

    // True when the meta world paid the amount; false when it refused (too little of it).
    virtual bool SpendResource(const Common::Resources::CurrencyEntry& currency, std::uint32_t amount,
                               const std::string& location) = 0;
    // Hands the raid client facade to the meta side when the raid starts.
    virtual void Start(const std::shared_ptr<IRaidRoot>& client) = 0;
};

class IMetaProxyFactory {
public:
    virtual ~IMetaProxyFactory() = default;

    // The proxy of a raid player id; false when there is none.
    virtual bool TryGetValue(std::uint32_t playerId, std::shared_ptr<IMetaProxy>& proxy) const = 0;
};

} // namespace Raid
