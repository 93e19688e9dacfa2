#pragma once
// Meta proxies for tests: each pays what it is asked (unless told to refuse) and records the spend.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Raid/Logic/World/MetaProxy.h"

namespace RaidWorld {

struct Spend {
    Common::Resources::ECurrency currency = Common::Resources::ECurrency::None;
    std::uint32_t amount = 0;
    std::string location;
};

class MetaProxy final : public Raid::IMetaProxy {
public:
    bool SpendResource(const Common::Resources::CurrencyEntry& currency, std::uint32_t amount,
                       const std::string& location) override
    {
        spends.push_back({currency.Type, amount, location});
        return pays;
    }
    void Start(const std::shared_ptr<Raid::IRaidRoot>&) override {}

    bool pays = true;
    std::vector<Spend> spends;
};

class MetaProxies final : public Raid::IMetaProxyFactory {
public:
    bool TryGetValue(std::uint32_t playerId, std::shared_ptr<Raid::IMetaProxy>& proxy) const override
    {
        const auto found = byId.find(playerId);
        if (found == byId.end())
            return false;
        proxy = found->second;
        return true;
    }
    // The proxy of the player id, made on first use.
    std::shared_ptr<MetaProxy> For(std::uint32_t playerId)
    {
        auto& proxy = byId[playerId];
        if (!proxy)
            proxy = std::make_shared<MetaProxy>();
        return proxy;
    }

    std::map<std::uint32_t, std::shared_ptr<MetaProxy>> byId;
};

} // namespace RaidWorld
