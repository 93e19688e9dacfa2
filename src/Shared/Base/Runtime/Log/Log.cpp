/*
 * Every log line passes one level filter, is packed into an item on the writer's stack and goes to
 * a single sink through an atomic pointer, without a lock. That pointer starts at the stub, moves
 * to the first installed sink, and from the second sink on points to a proxy that fans out to all
 * of them. A second piece of state, kept per logical flow, is the innermost key context: opening a
 * scope pushes a node, disposing the handle restores its parent, and each item captures the node
 * current when it is built. Scopes must therefore be disposed innermost first.
 */
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/Log/LogIdle.h"

#include <mutex>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "Shared/Base/Sys/Tasks/ExecutionContext.h"

namespace Core {
namespace {

// Calls every sink in the order of addition.
class ProxyLogger final : public Log::ILogger {
public:
    explicit ProxyLogger(std::vector<std::shared_ptr<Log::ILogger>> loggers) : loggers_(std::move(loggers)) {}
    void Write(Log::Item& item) override
    {
        // The sinks share one mutable item, so a change made by one is seen by those after it, and
        // an exception from one keeps the item from the rest.
        for (auto& logger : loggers_)
            logger->Write(item);
    }
    void Flush() override
    {
        for (auto& logger : loggers_)
            logger->Flush();
    }

private:
    std::vector<std::shared_ptr<Log::ILogger>> loggers_;
};

// The sink vectors change only under locker and own what the raw logger pointer refers to.
// Building this state first builds the stub, so the stub is also destroyed after it.
struct State {
    ELogLevel logLevel = ELogLevel::Message;
    ELogLevel flushLevel = ELogLevel::Error;
    // Taken when the state is first used, which may be later than the start of the process.
    Sys::DateTime startDateTime = Sys::DateTime::Now();
    std::atomic<Log::ILogger*> logger{&StubLogger::Instance()};
    std::mutex locker;
    std::vector<std::shared_ptr<Log::ILogger>> loggers;
    // A writer may still hold a replaced proxy, so replaced proxies live as long as the process.
    std::vector<std::shared_ptr<Log::ILogger>> proxies;
};

State& S()
{
    static State state;
    return state;
}

Sys::AsyncLocal<KeyCtx::Ptr>& AsyncInstance()
{
    static Sys::AsyncLocal<KeyCtx::Ptr> instance;
    return instance;
}

// Static because an item refers to its module by pointer; the name is fixed here instead of being
// taken from the path.
const RefModule& KeyCtxModule()
{
    static const RefModule module("Log.KeyCtx", __FILE__);
    return module;
}

// Whether a line of `level` has nothing to do: filtered out, or written while no sink is installed.
// Until a sink is installed nothing reads an item, so none is built, nor the module and member
// names it would carry: balance runs log a few thousand lines a second into the stub. A thread
// still draws its id when it first logs a line that passes the level, so the ids a later sink sees
// are those it would have seen anyway.
bool Idle(ELogLevel level)
{
    auto& s = S();
    // Lower numbers are more severe. With the defaults Message (4) and Error (2), a Debug line (5)
    // exceeds both and is dropped, while a Message line passes on the first test alone.
    if (s.logLevel < level && s.flushLevel < level)
        return true;
    if (s.logger.load(std::memory_order_acquire) != &StubLogger::Instance())
        return false;
    if (s.logLevel >= level)
        static_cast<void>(Log::CurrentThreadId());
    return true;
}

} // namespace

// Texts of equal width in the order of levels 0 to 7. ELogLevel::None (8) has no entry and must
// not be used as an index.
const std::array<std::string_view, 8> Log::PrettyFormattedLevelName = {
    "A ###", "F ###", "E ###", "W ## ", "M    ", "D    ", "V    ", "T    ",
};

StubLogger& StubLogger::Instance()
{
    static StubLogger instance;
    return instance;
}

KeyCtx::Ptr KeyCtx::Current()
{
    return AsyncInstance().Value();
}

// With a=1 opened and then b=2 inside it, the inner node gives "(KeyCtx1)[b=2; a=1; ]"; the type
// shown is that of the innermost node only.
std::string KeyCtx::ToString() const
{
    std::string text = "(";
    text += TypeName();
    text += ")[";
    ForEach(this, [&](const KeyItem& item) { Log::AppendKeyItem(item, text); });
    text += "]";
    return text;
}

KeyScopeHandle& KeyScopeHandle::operator=(KeyScopeHandle&& other) noexcept
{
    if (this != &other) {
        this->~KeyScopeHandle();
        _ctx = std::move(other._ctx);
    }
    return *this;
}

KeyScopeHandle::~KeyScopeHandle()
{
    // A handle that was moved from or already disposed holds no context and pops nothing.
    if (!_ctx)
        return;
    try {
        Dispose();
    } catch (const Sys::InvalidOperationException&) {
        // Already logged by Dispose; a destructor must not throw.
    }
}

void KeyScopeHandle::Dispose()
{
    if (!_ctx)
        return;
    auto current = AsyncInstance().Value();
    // Nodes are compared by identity, so two nested scopes with the same name and value are still
    // told apart.
    if (current.get() == _ctx.get()) {
        AsyncInstance().SetValue(_ctx->Parent());
        _ctx.reset();
        return;
    }
    std::string message = "wrong stack: expected:" + _ctx->ToString() +
                          " != actual:" + (current ? current->ToString() : std::string()) +
                          " (forgotten 'using'?)";
    // The scope stays pushed: disposing it again once it is innermost still pops it.
    Log::Write(ELogLevel::Error, message, KeyCtxModule(), "Dispose", __LINE__);
    throw Sys::InvalidOperationException(message);
}

// "src/a.b/Log.cpp" gives "Log". The dot is looked for after the directories are cut off, so a dot
// in a directory name does no harm; a name without a dot is kept whole.
RefModule RefModule::FromPath(std::string_view filePath)
{
    auto slash = filePath.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? filePath : filePath.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    return RefModule(std::string(name), std::string(filePath));
}

Log::Zone::Zone(std::string_view name, std::string_view filePath)
    : _module(name.empty() ? RefModule::FromPath(filePath) : RefModule(std::string(name), std::string(filePath)))
{
}

void Log::Zone::Log(std::string_view content, std::source_location loc) const
{
    // Tested here as well as in Write, so that a dropped line does not pay for parsing the member
    // name.
    if (Idle(ELogLevel::Message))
        return;
    Log::Write(ELogLevel::Message, content, _module, MemberName(loc), static_cast<std::int32_t>(loc.line()));
}

void Log::Zone::Message(std::string_view content, std::source_location loc) const
{
    if (Idle(ELogLevel::Message))
        return;
    Log::Write(ELogLevel::Message, content, _module, MemberName(loc), static_cast<std::int32_t>(loc.line()));
}

void Log::Zone::Error(std::string_view content, std::source_location loc) const
{
    if (Idle(ELogLevel::Error))
        return;
    Log::Write(ELogLevel::Error, content, _module, MemberName(loc), static_cast<std::int32_t>(loc.line()));
}

ELogLevel Log::LogLevel() noexcept { return S().logLevel; }
// Gives code outside this file the same test, including its side effect of drawing a thread id.
bool LogIsIdle(ELogLevel level) { return Idle(level); }
ELogLevel Log::FlushLevel() noexcept { return S().flushLevel; }
Sys::DateTime Log::StartDateTime() noexcept { return S().startDateTime; }

void Log::Write(ELogLevel level, std::string_view content, const RefModule& module, std::string_view member,
                std::int32_t line, std::exception_ptr exception)
{
    auto& s = S();
    // Loaded once, so the write and the flush reach the same sink even if AddLogger replaces it in
    // between.
    Log::ILogger* logger = s.logger.load(std::memory_order_acquire);
    if (Idle(level))
        return;
    if (s.logLevel >= level) {
        // Content, Module and Member only refer to the caller's data, which may be gone once Write
        // returns; a sink that keeps an item for later has to copy them.
        Item item;
        item.Level = level;
        item.Content = content;
        item.Module = &module;
        item.Member = member;
        item.Line = line;
        item.ThreadId = CurrentThreadId();
        item.DateTime = Sys::DateTime::Now();
        item.Ctx = KeyCtx::Current();
        item.Exception = std::move(exception);
        logger->Write(item);
    }
    // Independent of the first threshold and placed after the write, so the flush covers this
    // line: by default an Error is written and flushed, a Message only written.
    if (s.flushLevel >= level)
        logger->Flush();
}

void Log::Write(ELogLevel level, std::string_view content, std::source_location loc)
{
    // A line with nothing to do must not build the module from the path.
    if (Idle(level))
        return;
    const RefModule module = RefModule::FromPath(loc.file_name());
    Write(level, content, module, MemberName(loc), static_cast<std::int32_t>(loc.line()));
}

void Log::Fatal(std::string_view content, std::source_location loc) { Write(ELogLevel::Fatal, content, loc); }
void Log::Error(std::string_view content, std::source_location loc) { Write(ELogLevel::Error, content, loc); }
void Log::Warning(std::string_view content, std::source_location loc) { Write(ELogLevel::Warning, content, loc); }
void Log::Message(std::string_view content, std::source_location loc) { Write(ELogLevel::Message, content, loc); }
void Log::Debug(std::string_view content, std::source_location loc) { Write(ELogLevel::Debug, content, loc); }

void Log::Error(const std::exception_ptr& exception, std::string_view additionalMessage, std::source_location loc)
{
    // Comes before the exception text is built, which would be wasted on a dropped line.
    if (Idle(ELogLevel::Error))
        return;
    std::string content = Sys::ExceptionFullText(exception);
    if (!additionalMessage.empty())
        content = std::string(additionalMessage) + ": " + content;
    const RefModule module = RefModule::FromPath(loc.file_name());
    Write(ELogLevel::Error, content, module, MemberName(loc), static_cast<std::int32_t>(loc.line()), exception);
}

Log::ILogger& Log::AddLogger(std::shared_ptr<ILogger> logger)
{
    auto& s = S();
    std::lock_guard lock(s.locker);
    // The sink must not be null. The reference is taken before the pointer is moved away and stays
    // valid because sinks are never removed.
    ILogger& added = *logger;
    s.loggers.push_back(std::move(logger));
    if (s.loggers.size() == 1) {
        s.logger.store(s.loggers.front().get(), std::memory_order_release);
    } else {
        // The proxy gets its own copy of the list, so a later push_back cannot disturb a writer
        // iterating over it. A third sink yields a new proxy over three, and the proxy over two
        // stays intact.
        s.proxies.push_back(std::make_shared<ProxyLogger>(s.loggers));
        s.logger.store(s.proxies.back().get(), std::memory_order_release);
    }
    return added;
}

Log::ILogger& Log::Logger() noexcept
{
    return *S().logger.load(std::memory_order_acquire);
}

KeyScopeHandle Log::KeyScope(std::string name, std::string value)
{
    auto ctx = std::make_shared<const KeyCtx1>(KeyCtx::Current(), KeyItem{std::move(name), std::move(value)});
    // The new node becomes current before the handle exists; the caller must keep the handle, as
    // its destruction pops the node again.
    AsyncInstance().SetValue(ctx);
    return KeyScopeHandle(std::move(ctx));
}

void Log::AppendLogItemTail(std::string& builder, const Item& item)
{
    builder += '/';
    builder += item.Member;
    builder += '(';
    builder += Sys::ToString(item.Line);
    builder += "): ";
    builder += item.Content;
    AppendLogItemCtx(builder, item.Ctx.get());
}

void Log::AppendLogItemCtx(std::string& builder, const KeyCtx* ctx)
{
    if (ctx == nullptr)
        return;
    builder += " | ";
    KeyCtx::ForEach(ctx, [&](const KeyItem& item) { AppendKeyItem(item, builder); });
}

void Log::AppendKeyItem(const KeyItem& item, std::string& builder)
{
    builder += item.Name;
    builder += '=';
    builder += item.Value;
    builder += "; ";
}

std::string_view Log::MemberName(const std::source_location& loc) noexcept
{
    std::string_view f = loc.function_name();
    // g++ appends " [with T = ...]" to template instances.
    if (auto with = f.find(" [with "); with != std::string_view::npos)
        f = f.substr(0, with);
    // Strip the parameter list: the '(' matching the last ')'.
    if (!f.empty() && f.back() != ')') {
        // Qualifiers after the list (" const", " noexcept").
        auto close = f.rfind(')');
        if (close != std::string_view::npos)
            f = f.substr(0, close + 1);
    }
    if (!f.empty() && f.back() == ')') {
        int depth = 0;
        // Counting depth from the end finds the bracket that opens the whole list: in "void f(void
        // (*)(int))" the inner pairs cancel out and the cut falls right after f.
        for (std::size_t i = f.size(); i-- > 0;) {
            if (f[i] == ')')
                ++depth;
            else if (f[i] == '(' && --depth == 0) {
                f = f.substr(0, i);
                break;
            }
        }
    }
    // The last name component: after the last "::" or blank outside template brackets.
    int angle = 0;
    // "void Core::KeyCtx1::Dispose" yields "Dispose". Separators inside template brackets are
    // passed over, so "X::Get<a::b>" yields "Get<a::b>".
    for (std::size_t i = f.size(); i-- > 0;) {
        const char c = f[i];
        if (c == '>')
            ++angle;
        else if (c == '<')
            --angle;
        else if (angle == 0 && (c == ' ' || (c == ':' && i > 0 && f[i - 1] == ':')))
            return f.substr(i + 1);
    }
    return f;
}

std::int32_t Log::CurrentThreadId() noexcept
{
    static std::atomic<std::int32_t> next{1};
    // Runs once per thread, on its first call; the counter only moves forward, so the number of an
    // ended thread is not given to a new one.
    thread_local const std::int32_t id = next.fetch_add(1);
    return id;
}

} // namespace Core
