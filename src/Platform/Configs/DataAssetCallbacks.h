#pragma once
// The callbacks a data asset receives from the data-asset loader and writer (DataAssetReader.h,
// DataAssetWriter.h), as the engine calls them on its own assets: once before the asset is written
// out, and once after it has been loaded. The loader calls OnAfterLoad after every asset of a load
// has been read and linked, in document order, so an asset may look at the assets it refers to. A
// callback that throws fails the load (or the write).

namespace Platform::Configs {

class IDataAssetCallbacks {
public:
    virtual ~IDataAssetCallbacks() = default;
    virtual void OnBeforeStore() = 0;
    virtual void OnAfterLoad() = 0;
};

} // namespace Platform::Configs
