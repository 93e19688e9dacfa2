#pragma once
// Layer drivers in front of a host: a name that some layer lists is read from a layer (the highest
// one that lists it first, then lower ones that list it), every other name, and every name no
// layer could serve, from the host. In the standard stack the one layer is the data folder packed
// with the application and the host is the disk cache over the download.
//
// Layer failures never reach the caller (they are logged at Debug and the next source is tried);
// host failures do; cancellation always propagates at once.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Collections/ConcurrentDictionary.h"
#include "Shared/Fs/Runtime/Driver.h"

namespace Core::Fs {

class LayersDriver final : public ValidatingDriver {
public:
    // layers[0] is the lowest.
    LayersDriver(std::shared_ptr<IDriver> host, std::vector<std::shared_ptr<IDriver>> layers);

    // Always fails: Sys::NotImplementedException "LayersDriver doesn't support EnumerateNames".
    Sys::Task<NameSetPtr> GetNames(Sys::CancellationToken token) override;
    Sys::Task<ReadResult> Read(std::string name, ReadOptions options, Sys::CancellationToken token) override;
    // When Owner is set, disposes every layer in order; never the host. Later reads fail as disposed.
    void Dispose() override;
    std::string_view TypeName() const noexcept override { return "Core.Fs.LayersDriver"; }

    // The layer's names. A listing that fails when it is asked for (the call throws, or its task has
    // already failed) is logged at Error with GetNamesFailed and gives an empty set; a listing that
    // fails later, through its pending task, fails the caller. Cancellation is rethrown.
    static Sys::Task<NameSetPtr> TryGetNamesOrThrowIfCancelled(std::shared_ptr<IDriver> layer,
                                                              Sys::CancellationToken token);
    // The driver's read with its failures (other than cancellation) logged at Debug and turned into
    // a false flag.
    static Sys::Task<std::pair<ReadResult, bool>> TryReadOrThrowIfCancelled(std::shared_ptr<IDriver> driver,
                                                                           std::string name, ReadOptions options,
                                                                           Sys::CancellationToken token);

protected:
    Sys::Task<> OnValidate(Sys::CancellationToken token) override;

private:
    using NameToLayerIndex = Sys::ConcurrentDictionary<std::string, std::int32_t>;
    // Published together once a validation has succeeded; only the map changes afterwards.
    struct Tables {
        std::vector<NameSetPtr> _layerDriverNames;
        NameToLayerIndex _nameToLayerIndex;
    };

    const std::vector<std::shared_ptr<IDriver>> _layers;
    std::atomic<std::shared_ptr<Tables>> _tables;
};

} // namespace Core::Fs
