#pragma once
// What the price tags read of the real-money store: the product that sells a shop item and, per
// product, the price text, price and currency code exactly as the store reports them. The
// purchasing SDK is not on this machine; LocalPurchasingStore is the project's own store, filled
// by hand, which records the products it was asked about.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Common::Resources {
class PurchasableItemData;
}

namespace UI {

class IPurchasingStore {
public:
    virtual ~IPurchasingStore() = default;
    // The product id the purchasing configuration gives the item.
    virtual std::string ProductId(const Common::Resources::PurchasableItemData& item) const = 0;
    // Empty when the store has no text for the product.
    virtual std::string LocalizedPriceText(const std::string& productId) const = 0;
    // 0 when the store does not know the product.
    virtual double Price(const std::string& productId) const = 0;
    virtual std::string CurrencyCode(const std::string& productId) const = 0;
};

class LocalPurchasingStore final : public IPurchasingStore {
public:
    struct Product {
        std::string PriceText;
        double Price = 0;
        std::string CurrencyCode;
    };

    void SetProduct(const std::string& productId, Product product) { _products[productId] = std::move(product); }
    // Items map to products by their asset name unless mapped here.
    void SetProductId(const std::string& itemName, const std::string& productId) { _productIds[itemName] = productId; }
    // Every product asked about, in order.
    const std::vector<std::string>& Queries() const noexcept { return _queries; }

    std::string ProductId(const Common::Resources::PurchasableItemData& item) const override;
    std::string LocalizedPriceText(const std::string& productId) const override;
    double Price(const std::string& productId) const override;
    std::string CurrencyCode(const std::string& productId) const override;

private:
    const Product* Find(const std::string& productId) const;

    std::map<std::string, Product> _products;
    std::map<std::string, std::string> _productIds;
    mutable std::vector<std::string> _queries;
};

// The store the price tags use; none where no store is present (development runs).
class PurchasingStore {
public:
    PurchasingStore() = delete;
    static void Install(std::shared_ptr<IPurchasingStore> store);
    static std::shared_ptr<IPurchasingStore> Current();
};

} // namespace UI
