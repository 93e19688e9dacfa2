#pragma once
// The sample content pack's static data (its raid and meta parts), as the game loads it; the
// returned holder cuts the pack's price circles when it goes.

#include <memory>
#include <string>

#include "Meta/Logic/MetaContentBuilder.h"
#include "Platform/Configs/DataAssetFormat.h"
#include "Shared/Base/Sys/IO/File.h"

namespace MetaTest {

inline LoadedData LoadSampleContent()
{
    Platform::Configs::DataAssetReader reader;
    for (const char* file : {"Raid/Config.asset", "Meta/Config.asset"})
        reader.AddDocument(Sys::File::ReadAllText(std::string(VM_SOURCE_DIR) + "/content/" + file), file);
    std::shared_ptr<StaticDataRoot> root;
    for (const auto& asset : reader.Load())
        if (auto found = std::dynamic_pointer_cast<StaticDataRoot>(asset))
            root = found;
    return LoadedData(root);
}

} // namespace MetaTest
