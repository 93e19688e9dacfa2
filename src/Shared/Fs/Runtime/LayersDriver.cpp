#include "Shared/Fs/Runtime/LayersDriver.h"

#include "Shared/Base/Sys/Tasks/WhenAll.h"
#include "Shared/Fs/Runtime/FsLogger.h"

namespace Core::Fs {

namespace {

std::string JoinTypeNames(const std::vector<std::shared_ptr<IDriver>>& drivers)
{
    std::string text;
    for (const auto& driver : drivers) {
        if (!text.empty())
            text += ',';
        text += driver->TypeName();
    }
    return text;
}

const NameSetPtr& EmptyNames()
{
    static const NameSetPtr empty = std::make_shared<const NameSet>();
    return empty;
}

std::string ErrorText(const std::exception_ptr& error, std::string_view& typeName)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        typeName = ShortTypeName(Sys::ExceptionTypeName(e));
        return e.what();
    } catch (...) {
        typeName = "Exception";
        return "unknown error";
    }
}

bool IsCancellation(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Sys::OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

void LogGetNamesFailed(const IDriver& layer, const std::exception_ptr& error)
{
    std::string_view typeName;
    const std::string message = ErrorText(error, typeName);
    FsLogger::Error(&layer, DriverEvent::GetNamesFailed,
                    std::string(ShortTypeName(layer.TypeName())) + ": GetNames failed " + message);
}

} // namespace

LayersDriver::LayersDriver(std::shared_ptr<IDriver> host, std::vector<std::shared_ptr<IDriver>> layers)
    : ValidatingDriver(std::move(host)), _layers(std::move(layers))
{
    FsLogger::Debug(this, DriverEvent::Ctor,
                    std::string(Host()->TypeName()) + "; " + JoinTypeNames(_layers));
}

Sys::Task<NameSetPtr> LayersDriver::GetNames(Sys::CancellationToken)
{
    return Sys::Task<NameSetPtr>::FromException(
        std::make_exception_ptr(Sys::NotImplementedException("LayersDriver doesn't support EnumerateNames")));
}

void LayersDriver::Dispose()
{
    MarkDisposed();
    if (!Owner())
        return;
    for (const auto& layer : _layers)
        layer->Dispose();
}

Sys::Task<> LayersDriver::OnValidate(Sys::CancellationToken token)
{
    if (_tables.load(std::memory_order_acquire))
        co_return;
    FsLogger::Debug(this, DriverEvent::Validate, std::nullopt);

    std::vector<Sys::Task<NameSetPtr>> listings;
    listings.reserve(_layers.size());
    for (const auto& layer : _layers)
        listings.push_back(TryGetNamesOrThrowIfCancelled(layer, token));
    const std::vector<NameSetPtr> sets = co_await Sys::WhenAll(std::move(listings));
    token.ThrowIfCancellationRequested();

    // Built afresh on every attempt, so a retry after a failed one never sees its leftovers.
    auto tables = std::make_shared<Tables>();
    tables->_layerDriverNames.reserve(sets.size());
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const NameSetPtr& set = sets[i] ? sets[i] : EmptyNames();
        tables->_layerDriverNames.push_back(set);
        for (const auto& name : *set)
            tables->_nameToLayerIndex.Set(name, static_cast<std::int32_t>(i));
    }
    _tables.store(std::move(tables), std::memory_order_release);
}

Sys::Task<NameSetPtr> LayersDriver::TryGetNamesOrThrowIfCancelled(std::shared_ptr<IDriver> layer,
                                                                 Sys::CancellationToken token)
{
    Sys::Task<NameSetPtr> pending;
    std::exception_ptr failedAtOnce;
    try {
        pending = layer->GetNames(token);
        // A coroutine reports even its immediate failures through its task: one that has failed
        // by the time the call returns has failed at once as well.
        if (pending.IsFaulted())
            pending.GetResult();
    } catch (...) {
        failedAtOnce = std::current_exception();
    }
    if (failedAtOnce) {
        if (IsCancellation(failedAtOnce))
            std::rethrow_exception(failedAtOnce);
        LogGetNamesFailed(*layer, failedAtOnce);
        co_return EmptyNames();
    }
    co_return co_await pending;
}

Sys::Task<std::pair<ReadResult, bool>> LayersDriver::TryReadOrThrowIfCancelled(std::shared_ptr<IDriver> driver,
                                                                              std::string name, ReadOptions options,
                                                                              Sys::CancellationToken token)
{
    std::exception_ptr failure;
    try {
        ReadResult result = co_await driver->Read(name, options, token);
        co_return std::pair<ReadResult, bool>(std::move(result), true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (IsCancellation(failure))
        std::rethrow_exception(failure);
    std::string_view typeName;
    const std::string message = ErrorText(failure, typeName);
    FsLogger::ReadError(driver.get(), DriverReadEvent::Exception, name, options,
                        "Layer exception @ " + std::string(ShortTypeName(driver->TypeName())) + " " +
                            std::string(typeName) + ": " + message);
    co_return std::pair<ReadResult, bool>(ReadResult{}, false);
}

Sys::Task<ReadResult> LayersDriver::Read(std::string name, ReadOptions options, Sys::CancellationToken token)
{
    const auto tables = co_await Validated(_tables, token);
    std::int32_t index = 0;
    if (!tables->_nameToLayerIndex.TryGetValue(name, index))
        co_return co_await WrapDriver::Read(std::move(name), std::move(options), std::move(token));

    FsLogger::ReadMessage(this, DriverReadEvent::ReadHit, name, options, FsLogger::FormatHitEvent(name, options));
    auto first = co_await TryReadOrThrowIfCancelled(_layers[static_cast<std::size_t>(index)], name, options, token);
    if (first.second)
        co_return std::move(first.first);

    for (std::int32_t i = index - 1; i >= 0; --i) {
        if (!tables->_layerDriverNames[static_cast<std::size_t>(i)]->Contains(name))
            continue;
        auto attempt = co_await TryReadOrThrowIfCancelled(_layers[static_cast<std::size_t>(i)], name, options, token);
        if (attempt.second) {
            tables->_nameToLayerIndex.TryUpdate(name, i, index);
            co_return std::move(attempt.first);
        }
    }
    tables->_nameToLayerIndex.TryRemove(name);
    co_return co_await WrapDriver::Read(std::move(name), std::move(options), std::move(token));
}

} // namespace Core::Fs
