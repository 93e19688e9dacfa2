/*
 * Holds the one installed store that price code reads, and implements the local store kept in
 * maps. Price code takes the store from Current, maps an item to a product id, then asks for that
 * product's text, price or currency code. In the local store those three questions go through
 * Find, which also logs them.
 */
#include "UI/Prices/PurchasingStore.h"

#include "Common/Logic/Rewards/ShopData.h"

namespace UI {

namespace {

std::shared_ptr<IPurchasingStore>& Installed()
{
    // Created on first use, so a call made during static initialization still finds a constructed,
    // empty pointer.
    static std::shared_ptr<IPurchasingStore> store;
    return store;
}

} // namespace

std::string LocalPurchasingStore::ProductId(const Common::Resources::PurchasableItemData& item) const
{
    const std::string& name = item.Name();
    auto it = _productIds.find(name);
    return it == _productIds.end() ? name : it->second;
}

const LocalPurchasingStore::Product* LocalPurchasingStore::Find(const std::string& productId) const
{
    // Logged before the lookup, so unknown products appear too. Asking for both the text and the
    // price of one product adds two entries.
    _queries.push_back(productId);
    auto it = _products.find(productId);
    return it == _products.end() ? nullptr : &it->second;
}

std::string LocalPurchasingStore::LocalizedPriceText(const std::string& productId) const
{
    const Product* product = Find(productId);
    return product ? product->PriceText : std::string();
}

double LocalPurchasingStore::Price(const std::string& productId) const
{
    const Product* product = Find(productId);
    return product ? product->Price : 0.0;
}

std::string LocalPurchasingStore::CurrencyCode(const std::string& productId) const
{
    const Product* product = Find(productId);
    return product ? product->CurrencyCode : std::string();
}

void PurchasingStore::Install(std::shared_ptr<IPurchasingStore> store)
{
    // Replaces any earlier store; installing null returns the callers to having no store.
    Installed() = std::move(store);
}

std::shared_ptr<IPurchasingStore> PurchasingStore::Current()
{
    return Installed();
}

} // namespace UI
