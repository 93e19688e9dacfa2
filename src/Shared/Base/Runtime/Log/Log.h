#pragma once
// The one logging entry point of the whole system. The facade filters by level, builds one item
// and hands it to the installed sink; rendering the head of a line is the sink's business, the
// tail (member, line, content, key context) is rendered here so every sink agrees on it.
//
// Call sites never spell their position: every writing operation takes a std::source_location
// defaulted at the call site. The member is the bare function name taken from it.

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

#include "Shared/Base/Sys/Time/DateTime.h"

namespace Core {

enum class ELogLevel : std::int32_t {
    Off = 0,
    Fatal = 1,
    Error = 2,
    Warning = 3,
    Message = 4,
    Debug = 5,
    Verbose = 6,
    Detail = 7,
    None = 8,
};

struct KeyItem {
    std::string Name;
    std::string Value;
};

// A node of the key-context stack of one logical flow. Nodes are immutable once pushed and shared
// by every flow captured while they were current, so a child task keeps its parent's pairs even
// after the parent has popped them.
class KeyCtx : public std::enable_shared_from_this<KeyCtx> {
public:
    using Ptr = std::shared_ptr<const KeyCtx>;
    using Visit = void (*)(const KeyItem& item, void* state);

    virtual ~KeyCtx() = default;

    // The innermost context of the calling flow, or null.
    static Ptr Current();

    const Ptr& Parent() const noexcept { return _parent; }
    // Calls `visit` for this node's own pairs.
    virtual void Iterate(Visit visit, void* state) const = 0;
    // "(<type>)[<pairs of this node and its parents>]".
    virtual std::string ToString() const;
    virtual std::string_view TypeName() const noexcept = 0;

    // Visits `ctx` and then each parent in turn, innermost first.
    template <class F>
    static void ForEach(const KeyCtx* ctx, F&& f)
    {
        for (; ctx != nullptr; ctx = ctx->_parent.get())
            ctx->Iterate([](const KeyItem& item, void* state) { (*static_cast<F*>(state))(item); }, &f);
    }

protected:
    explicit KeyCtx(Ptr parent) : _parent(std::move(parent)) {}

private:
    Ptr _parent;
};

class KeyCtx1 final : public KeyCtx {
public:
    KeyCtx1(Ptr parent, KeyItem item) : KeyCtx(std::move(parent)), _item(std::move(item)) {}
    void Iterate(Visit visit, void* state) const override { visit(_item, state); }
    std::string_view TypeName() const noexcept override { return "KeyCtx1"; }
    const KeyItem& Item() const noexcept { return _item; }

private:
    KeyItem _item;
};

// Holds one pushed key context for the extent of a block. Dispose() pops it and raises the
// "wrong stack" error when it is not the innermost context; the destructor disposes a scope that
// was not disposed explicitly, logging that error without throwing (a destructor must not throw).
class [[nodiscard]] KeyScopeHandle {
public:
    KeyScopeHandle() = default;
    explicit KeyScopeHandle(std::shared_ptr<const KeyCtx1> ctx) : _ctx(std::move(ctx)) {}
    KeyScopeHandle(KeyScopeHandle&& other) noexcept : _ctx(std::move(other._ctx)) {}
    KeyScopeHandle& operator=(KeyScopeHandle&& other) noexcept;
    KeyScopeHandle(const KeyScopeHandle&) = delete;
    KeyScopeHandle& operator=(const KeyScopeHandle&) = delete;
    ~KeyScopeHandle();

    void Dispose();
    const KeyCtx1* Ctx() const noexcept { return _ctx.get(); }

private:
    std::shared_ptr<const KeyCtx1> _ctx;
};

struct RefModule {
    std::string Name;
    std::string FilePath;

    RefModule() = default;
    RefModule(std::string name, std::string filePath) : Name(std::move(name)), FilePath(std::move(filePath)) {}
    // Name = the file name without directories and without its last extension.
    static RefModule FromPath(std::string_view filePath);
};

class Log {
public:
    struct Item {
        ELogLevel Level = ELogLevel::None;
        std::string_view Content;
        const RefModule* Module = nullptr;
        std::string_view Member;
        std::int32_t Line = 0;
        std::int32_t ThreadId = 0;
        Sys::DateTime DateTime;
        KeyCtx::Ptr Ctx;
        std::exception_ptr Exception;
    };

    class ILogger {
    public:
        virtual ~ILogger() = default;
        // Called from any thread; sinks must be safe for concurrent Write and Flush.
        virtual void Write(Item& item) = 0;
        virtual void Flush() = 0;
    };

    class Zone {
    public:
        // An empty name becomes the file name of `filePath` without extension.
        explicit Zone(std::string_view name, std::string_view filePath = std::source_location::current().file_name());
        void Log(std::string_view content, std::source_location loc = std::source_location::current()) const;
        void Message(std::string_view content, std::source_location loc = std::source_location::current()) const;
        void Error(std::string_view content, std::source_location loc = std::source_location::current()) const;
        const RefModule& Module() const noexcept { return _module; }

    private:
        RefModule _module;
    };

    static const std::array<std::string_view, 8> PrettyFormattedLevelName;

    static ELogLevel LogLevel() noexcept;
    static ELogLevel FlushLevel() noexcept;
    static Sys::DateTime StartDateTime() noexcept;

    static void Write(ELogLevel level, std::string_view content, const RefModule& module, std::string_view member,
                      std::int32_t line, std::exception_ptr exception = nullptr);
    static void Write(ELogLevel level, std::string_view content,
                      std::source_location loc = std::source_location::current());

    static void Fatal(std::string_view content, std::source_location loc = std::source_location::current());
    static void Error(std::string_view content, std::source_location loc = std::source_location::current());
    static void Warning(std::string_view content, std::source_location loc = std::source_location::current());
    static void Message(std::string_view content, std::source_location loc = std::source_location::current());
    static void Debug(std::string_view content, std::source_location loc = std::source_location::current());
    // "{additionalMessage}: {full text}" or the full text alone, at Error, with the error attached.
    static void Error(const std::exception_ptr& exception, std::string_view additionalMessage = {},
                      std::source_location loc = std::source_location::current());

    // Installs a sink (kept for the life of the process) and returns it.
    static ILogger& AddLogger(std::shared_ptr<ILogger> logger);
    static ILogger& Logger() noexcept;

    static KeyScopeHandle KeyScope(std::string name, std::string value);

    static void AppendLogItemTail(std::string& builder, const Item& item);
    static void AppendLogItemCtx(std::string& builder, const KeyCtx* ctx);
    static void AppendKeyItem(const KeyItem& item, std::string& builder);

    // The bare function name of a source location ("Dispose" for "void Core::KeyCtx1::Dispose()").
    static std::string_view MemberName(const std::source_location& loc) noexcept;
    // The numeric id of the calling thread: 1 for the first thread that asks, then ascending.
    static std::int32_t CurrentThreadId() noexcept;
};

// A sink that records nothing: the facade's sink until the application installs one.
class StubLogger final : public Log::ILogger {
public:
    static StubLogger& Instance();
    void Write(Log::Item&) override {}
    void Flush() override {}
};

} // namespace Core
