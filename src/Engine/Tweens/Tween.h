#pragma once
// Tweens: values animated over time. A tween is made by a factory (Tweens.h), configured with the
// chained setters below before it starts, and stepped by the App in the Tweens phase of every
// frame after the one it was made in; its time is the sum of those frames' deltas (scaled, or
// unscaled with SetUpdate(TimeMode::Unscaled)), so it ends in exactly the frame whose time reaches
// delay + duration × loops. Start values are read when the delay is over. At the end the target
// gets exactly the end value (or the start value after an even number of yoyo loops), OnComplete
// runs, and the tween is killed: the OnKill callbacks run, in the order added. Killing a running
// tween (without completing) runs only the OnKill callbacks.
//
// A tween tied to an engine object (the factories for transforms, rects and canvas groups tie
// theirs; SetLink ties any tween) is killed without completing as soon as that object is
// destroyed, before it could write to it. A getter/setter tween of the caller's own is the
// caller's to keep safe (SetLink).
//
// Handles are std::shared_ptr<Tween>: a killed tween stays a valid object that reports
// !IsActive(); calls on it do nothing.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/EngineFwd.h"
#include "Engine/Tweens/Ease.h"
#include "Shared/Base/Sys/Tasks/Clock.h"

namespace Engine {

enum class LoopType : std::uint8_t { Restart, Yoyo };

namespace Detail {
class TweenManager;
}

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- settings (before the tween starts) ----

    Tween& SetDelay(float seconds);
    // The back curves' overshoot and the elastic curves' amplitude take their defaults.
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
    // A curve as the ease: its value at firstTime + t × (lastTime - firstTime).
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetEase(std::function<float(float)> ease);
    // loops: the number of passes (-1: endless). Restart jumps back to the start; Yoyo runs back.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(TimeMode mode);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Killed (not completed) when `object` is destroyed.
    Tween& SetLink(const Object& object);
    // What Tweens::Kill(target) finds the tween by.
    Tween& SetTarget(const Object* target);
    // Without auto-kill a finished tween stays (paused at the end) until killed.
    Tween& SetAutoKill(bool autoKill);
    Tween& SetId(std::string id);

    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    // After each loop.
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    // Adds to the kill callbacks (called in the order added).
    Tween& OnKill(std::function<void()> callback);

    // ---- control ----

    // With `complete` the tween first jumps to its end and runs OnComplete. A tween inside a
    // sequence is killed with its sequence only (logged and ignored here).
    void Kill(bool complete = false);
    // Jumps to the end and runs OnComplete (then kills it unless auto-kill is off).
    void Complete();
    // Back to the start values (when it had started) and paused.
    void Rewind();
    // Rewind, then play.
    void Restart();
    void Pause();
    void Play();
    void TogglePause();
    // To `seconds` after the delay.
    void Goto(float seconds, bool andPlay = false);

    // ---- state ----

    bool IsActive() const noexcept { return !_killed; }
    bool IsPlaying() const noexcept { return !_killed && _playing; }
    bool IsComplete() const noexcept { return _complete; }
    bool IsInSequence() const noexcept { return _sequence != nullptr; }
    bool HasStarted() const noexcept { return _started; }
    // One loop, or all loops (infinite for endless loops); the delay is not included.
    float Duration(bool includeLoops = true) const noexcept;
    // Seconds played after the delay.
    float Elapsed() const noexcept;
    int CompletedLoops() const noexcept { return _completedLoops; }
    int Loops() const noexcept { return _loops; }
    TimeMode updateMode() const noexcept { return _mode; }
    const Object* target() const noexcept { return _target; }
    const std::string& id() const noexcept { return _id; }

protected:
    explicit Tween(Sys::Duration duration);

    // The first time the delay is over: read start values.
    virtual void Startup() {}
    // Render at an eased position (0 start .. 1 end; may leave that range).
    virtual void Apply(float eased) = 0;
    // Render at `position` within a pass (mirrored for the backward pass of a yoyo) whose eased
    // progress is `eased`; tweens that place things in time (sequences) use the position.
    virtual void ApplyAt(Sys::Duration /*position*/, float eased) { Apply(eased); }
    bool IsLinearEase() const noexcept { return !_customEase && _ease == Ease::Linear; }
    // A new pass of a Restart loop begins.
    virtual void OnLoopRestart() {}
    // The tween writes to something that is gone (it is killed, unrendered).
    virtual bool TargetGone() const noexcept { return false; }
    virtual void KillChildren() {}
    // Back to the start values (a rewind, a sequence going back over it).
    virtual void RenderStart();
    bool relative() const noexcept { return _relative; }
    void SetDuration(Sys::Duration duration) noexcept { _duration = duration; }
    Sys::Duration DurationTicks() const noexcept { return _duration; }
    // The whole play time (delay + loops), or -1 for endless.
    Sys::Duration TotalTicks() const noexcept;
    // Moves to `elapsed` (from creation, delay included) and renders; fires the callbacks that
    // moving there passes.
    void GotoElapsed(Sys::Duration elapsed);
    static void Fire(const std::function<void()>& callback, const char* what) noexcept;

private:
    friend class Sequence;
    friend class Detail::TweenManager;

    float EaseAt(float t) const;
    void RenderLoopPosition(int loop, Sys::Duration inLoop);
    void RenderEnd();
    void Advance(Sys::Duration delta);
    void KillNow();
    void ForceComplete();

    Sys::Duration _delay{};
    Sys::Duration _duration{};
    Sys::Duration _elapsed{};
    int _loops = 1;
    int _loop = 0;
    int _completedLoops = 0;
    LoopType _loopType = LoopType::Restart;
    TimeMode _mode = TimeMode::Scaled;
    Ease _ease = kDefaultEase;
    float _easeParameter = kDefaultOvershoot;
    float _easePeriod = 0.0f;
    std::function<float(float)> _customEase;
    bool _relative = false;
    bool _autoKill = true;
    bool _started = false;
    bool _complete = false;
    bool _killed = false;
    bool _playing = true;
    bool _hasLink = false;
    bool _managed = false; // in the App's list
    Ref<const Object> _link;
    const Object* _target = nullptr;
    Sequence* _sequence = nullptr;
    std::int64_t _createdFrame = 0;
    std::string _id;
    std::function<void()> _onStart;
    std::function<void()> _onUpdate;
    std::function<void()> _onStepComplete;
    std::function<void()> _onComplete;
    std::vector<std::function<void()>> _onKill;
};

using TweenPtr = std::shared_ptr<Tween>;

namespace Detail {
template <class T>
concept TweenAddable = requires(const T& a, const T& b) {
    { a + b } -> std::convertible_to<T>;
};
template <class T>
concept TweenLerpable = requires(const T& a, const T& b, float t) {
    { a + (b - a) * t } -> std::convertible_to<T>;
};
} // namespace Detail

// A tween of one value through a getter and a setter: start → end (or start → start + end when
// relative), or any other path through `evaluate(start, eased)`.
template <class T>
class Tweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    // A path of its own instead of the straight line: the value at an eased position.
    using Evaluate = std::function<T(const T& start, const T& end, float eased)>;

    Tweener(Getter getter, Setter setter, T end, Sys::Duration duration)
        : Tween(duration), _getter(std::move(getter)), _setter(std::move(setter)), _endValue(std::move(end))
    {
    }

    // Keeps the value to whole numbers (each component rounded).
    Tweener& SetSnapping(std::function<T(const T&)> snap)
    {
        _snap = std::move(snap);
        return *this;
    }
    void SetEvaluate(Evaluate evaluate) { _evaluate = std::move(evaluate); }
    // Called once when the tween starts, with the start value and whether the tween is relative
    // (for paths that precompute from where they begin).
    void SetStartup(std::function<void(const T& start, bool relative)> startup) { _startup = std::move(startup); }
    // Ties the tween to the object it writes to: killed, unrendered, once that is destroyed.
    void SetGuard(const Object* object) { _guard = Ref<const Object>(object); _guarded = true; }
    const T& startValue() const noexcept { return _start; }
    const T& endValue() const noexcept { return _end; }

protected:
    void Startup() override
    {
        _start = _getter ? _getter() : T{};
        _end = _endValue;
        if constexpr (Detail::TweenAddable<T>) {
            if (relative())
                _end = _start + _endValue;
        }
        if (_startup)
            _startup(_start, relative());
    }
    void Apply(float eased) override
    {
        T value;
        if (_evaluate)
            value = _evaluate(_start, _end, eased);
        else if (eased == 1.0f)
            value = _end;
        else if (eased == 0.0f)
            value = _start;
        else if constexpr (Detail::TweenLerpable<T>)
            value = _start + (_end - _start) * eased;
        else
            value = eased < 0.5f ? _start : _end;
        if (_snap)
            value = _snap(value);
        if (_setter)
            _setter(value);
    }
    bool TargetGone() const noexcept override { return _guarded && !_guard; }

private:
    Getter _getter;
    Setter _setter;
    T _endValue;
    T _start{};
    T _end{};
    Evaluate _evaluate;
    std::function<void(const T&, bool)> _startup;
    std::function<T(const T&)> _snap;
    Ref<const Object> _guard;
    bool _guarded = false;
};

// A timeline of tweens, intervals and callbacks. Appended items follow the end of the timeline,
// joined ones start with the item appended last, inserted ones at a given time. The items are
// stepped by the sequence only (their own time mode and links are not used; a nested tween's
// endless loops count as one). Items are added before the sequence starts.
class Sequence final : public Tween {
public:
    Sequence();
    ~Sequence() override;

    Sequence& Append(const TweenPtr& tween);
    Sequence& Join(const TweenPtr& tween);
    Sequence& Insert(float atSeconds, const TweenPtr& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);
    std::size_t ItemCount() const noexcept { return _items.size(); }

protected:
    void Apply(float eased) override;
    void ApplyAt(Sys::Duration position, float eased) override;
    void OnLoopRestart() override;
    void KillChildren() override;
    void RenderStart() override;

private:
    struct Item {
        Sys::Duration start;
        TweenPtr tween;
        std::function<void()> callback;
    };
    bool Accept(const TweenPtr& tween);
    void ResetItems();
    void RenderTo(Sys::Duration target);
    void Place(Sys::Duration start, const TweenPtr& tween);
    void Grow(Sys::Duration end);
    static Sys::Duration ChildTotal(const Tween& tween) noexcept;

    std::vector<Item> _items;
    Sys::Duration _lastAppendStart{};
    Sys::Duration _position{-1};
};

using SequencePtr = std::shared_ptr<Sequence>;

} // namespace Engine
