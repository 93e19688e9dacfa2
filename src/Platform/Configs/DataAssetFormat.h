#pragma once
// The project's file format of data assets (docs/data-format.md): JSON documents, one per asset or
// one per root with the assets that belong to it, fields by their registered names, references to
// other assets by GUID text. The reader turns documents into `Resource` objects linked to each
// other; the caller indexes them in a resource manager (StaticData.h does both). The writer gives
// the documents of assets made in code, so tests, tools and the export of a data set write the
// same format the loader reads.
//
// Every problem of a document is a DataAssetFormatException that names the document, the place in
// it ("$assets[2].Cards[1]") and what is wrong; nothing is skipped silently.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::Logic::Resources {
class IResourceManager;
}

namespace Platform::Configs {

class DataAssetFormatException : public Sys::FormatException {
public:
    // "<source>: <location>: <problem>", or "<source>: <problem>" without a location.
    DataAssetFormatException(std::string source, std::string location, std::string problem,
                             std::exception_ptr inner = nullptr);

    const std::string& Source() const noexcept { return _source; }
    const std::string& Location() const noexcept { return _location; }
    const std::string& Problem() const noexcept { return _problem; }
    std::string_view TypeName() const noexcept override { return "Platform.Configs.DataAssetFormatException"; }

private:
    std::string _source;
    std::string _location;
    std::string _problem;
};

// Reads documents in two steps, so that documents may refer to each other in any order: every
// AddDocument creates its assets (type, GUID and name), then Load fills their fields, resolves
// references among all assets added so far (and, failing that, in the external manager), and
// runs the after-load callbacks (IDataAssetCallbacks). Assets of earlier loads stay known, so a
// later document may refer to them. One reader serves one thread.
class DataAssetReader {
public:
    // The format version this reader reads ("$format"; documents without it are of this version).
    static constexpr int FormatVersion = 1;

    // external: where references not found among the read assets are looked up (may be null).
    explicit DataAssetReader(const Logic::Resources::IResourceManager* external = nullptr);
    ~DataAssetReader();
    DataAssetReader(const DataAssetReader&) = delete;
    DataAssetReader& operator=(const DataAssetReader&) = delete;

    // Parses one document and creates its assets. `source` names the document in errors.
    void AddDocument(std::string_view text, std::string source);
    // Fills and links every asset added since the last Load and returns them in document order.
    // A failure leaves the assets of this load unusable.
    std::vector<std::shared_ptr<Logic::Resources::Resource>> Load();

    // The asset read with that GUID, or null.
    std::shared_ptr<Logic::Resources::Resource> Find(const Sys::Guid& guid) const;
    // The first asset of the named document (the document's root), or null.
    std::shared_ptr<Logic::Resources::Resource> RootOf(std::string_view source) const;

    // One document or pack, read and loaded on its own.
    static std::vector<std::shared_ptr<Logic::Resources::Resource>> Read(
        std::string_view text, std::string source, const Logic::Resources::IResourceManager* external = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

class DataAssetWriter {
public:
    DataAssetWriter() = delete;

    // The document of one asset. Assets it refers to are written as their GUIDs (they need
    // documents of their own); a reference to a destroyed asset is written as null. An asset
    // without a GUID, a value that is not finite or a field type the format lacks is a
    // DataAssetFormatException.
    static std::string WriteDocument(const std::shared_ptr<Logic::Resources::Resource>& asset);
    // One document holding every asset, in order: the first is the document's root.
    static std::string WritePack(std::span<const std::shared_ptr<Logic::Resources::Resource>> assets);
};

} // namespace Platform::Configs
