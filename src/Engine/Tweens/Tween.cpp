#include "Engine/Tweens/Tween.h"

#include <algorithm>
#include <cmath>

#include "Engine/Animation/AnimationCurve.h"
#include "Engine/Core/Debug.h"
#include "Engine/Runtime/AppInternal.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Tweens/TweenManager.h"
#include "Shared/Base/Sys/Math/Mathf.h"

namespace Engine {

Tween::Tween(Sys::Duration duration) : _duration(duration < Sys::Duration::zero() ? Sys::Duration::zero() : duration) {}

Tween::~Tween() = default;

// ---- settings ----

Tween& Tween::SetDelay(float seconds)
{
    _delay = SecondsToDuration(seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease)
{
    _ease = ease;
    _easeParameter = DefaultEaseParameter(ease);
    _easePeriod = 0.0f;
    _customEase = nullptr;
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period)
{
    _ease = ease;
    _easeParameter = overshootOrAmplitude;
    _easePeriod = period;
    _customEase = nullptr;
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve)
{
    auto shared = std::make_shared<AnimationCurve>(curve);
    _customEase = [shared](float t) {
        const float first = shared->firstTime();
        return shared->Evaluate(first + t * (shared->lastTime() - first));
    };
    return *this;
}

Tween& Tween::SetEase(std::function<float(float)> ease)
{
    _customEase = std::move(ease);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type)
{
    _loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    _loopType = type;
    return *this;
}

Tween& Tween::SetUpdate(TimeMode mode)
{
    _mode = mode;
    return *this;
}

Tween& Tween::SetRelative(bool relative)
{
    _relative = relative;
    return *this;
}

Tween& Tween::SetLink(const Object& object)
{
    _link = Ref<const Object>(&object);
    _hasLink = true;
    return *this;
}

Tween& Tween::SetTarget(const Object* target)
{
    _target = target;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill)
{
    _autoKill = autoKill;
    return *this;
}

Tween& Tween::SetId(std::string id)
{
    _id = std::move(id);
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback)
{
    _onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback)
{
    _onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback)
{
    _onStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback)
{
    _onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback)
{
    if (callback)
        _onKill.push_back(std::move(callback));
    return *this;
}

// ---- state ----

float Tween::Duration(bool includeLoops) const noexcept
{
    if (!includeLoops)
        return DurationToSeconds(_duration);
    if (_loops < 0)
        return Sys::Mathf::Infinity;
    return DurationToSeconds(_duration * _loops);
}

float Tween::Elapsed() const noexcept
{
    return _elapsed > _delay ? DurationToSeconds(_elapsed - _delay) : 0.0f;
}

Sys::Duration Tween::TotalTicks() const noexcept
{
    return _loops < 0 ? Sys::Duration(-1) : _delay + _duration * _loops;
}

// ---- rendering ----

void Tween::Fire(const std::function<void()>& callback, const char* what) noexcept
{
    if (!callback)
        return;
    try {
        callback();
    } catch (...) {
        Debug::LogException(std::current_exception(), std::string("tween ") + what);
    }
}

float Tween::EaseAt(float t) const
{
    if (_customEase)
        return _customEase(t);
    return EvaluateEase(_ease, t, _easeParameter, _easePeriod);
}

void Tween::RenderLoopPosition(int loop, Sys::Duration inLoop)
{
    Sys::Duration position = inLoop;
    if (_loopType == LoopType::Yoyo && (loop & 1) != 0)
        position = _duration - inLoop;
    float t = 1.0f;
    if (_duration > Sys::Duration::zero())
        t = static_cast<float>(static_cast<double>(position.count()) / static_cast<double>(_duration.count()));
    if (!TargetGone())
        ApplyAt(position, EaseAt(t));
}

void Tween::RenderEnd()
{
    const int last = _loops > 0 ? _loops - 1 : 0;
    RenderLoopPosition(last, _duration);
}

void Tween::RenderStart()
{
    if (!TargetGone())
        Apply(EaseAt(0.0f));
}

void Tween::GotoElapsed(Sys::Duration elapsed)
{
    if (_killed)
        return;
    if (elapsed < Sys::Duration::zero())
        elapsed = Sys::Duration::zero();
    const Sys::Duration previous = _elapsed;
    _elapsed = elapsed;
    if (elapsed < _delay) {
        if (_started && elapsed < previous)
            RenderStart();
        _complete = false;
        _loop = 0;
        _completedLoops = 0;
        return;
    }
    if (!_started) {
        // The start values are read from the target, which must still be there.
        if (TargetGone())
            return;
        _started = true;
        Startup();
        Fire(_onStart, "OnStart");
        if (_killed)
            return;
    }
    const Sys::Duration position = elapsed - _delay;
    if (_loops >= 0 && position >= _duration * _loops) {
        if (!_complete) {
            const int before = _completedLoops;
            _completedLoops = _loops;
            _loop = _loops > 0 ? _loops - 1 : 0;
            RenderEnd();
            _complete = true;
            Fire(_onUpdate, "OnUpdate");
            for (int k = before; k < _loops; ++k)
                Fire(_onStepComplete, "OnStepComplete");
            Fire(_onComplete, "OnComplete");
        }
        return;
    }
    _complete = false;
    if (_duration <= Sys::Duration::zero()) {
        // Endless loops of nothing: the tween rests at its end.
        RenderEnd();
        Fire(_onUpdate, "OnUpdate");
        return;
    }
    const int loop = static_cast<int>(position / _duration);
    const Sys::Duration inLoop = position - _duration * loop;
    if (loop != _loop) {
        if (loop > _loop) {
            // Show the end of the pass just finished, so that what it ends with is not skipped.
            RenderLoopPosition(_loop, _duration);
            for (int k = _loop; k < loop; ++k) {
                _completedLoops = k + 1;
                Fire(_onStepComplete, "OnStepComplete");
                if (_killed)
                    return;
            }
        } else {
            _completedLoops = loop;
        }
        _loop = loop;
        if (_loopType == LoopType::Restart)
            OnLoopRestart();
    }
    RenderLoopPosition(loop, inLoop);
    Fire(_onUpdate, "OnUpdate");
}

// ---- control ----

void Tween::Advance(Sys::Duration delta)
{
    if (_killed || !_playing)
        return;
    if (TargetGone() || (_hasLink && !_link)) {
        KillNow();
        return;
    }
    GotoElapsed(_elapsed + delta);
    if (_killed)
        return;
    if (_complete) {
        if (_autoKill)
            KillNow();
        else
            _playing = false;
    }
}

void Tween::KillNow()
{
    if (_killed)
        return;
    _killed = true;
    _playing = false;
    KillChildren();
    const auto callbacks = _onKill;
    for (const auto& callback : callbacks)
        Fire(callback, "OnKill");
}

void Tween::ForceComplete()
{
    if (_complete)
        return;
    if (_loops < 0) {
        if (!_started) {
            if (TargetGone())
                return;
            _started = true;
            Startup();
            Fire(_onStart, "OnStart");
        }
        RenderEnd();
        _complete = true;
        Fire(_onComplete, "OnComplete");
        return;
    }
    GotoElapsed(TotalTicks());
}

void Tween::Kill(bool complete)
{
    if (_killed)
        return;
    if (_sequence) {
        Debug::LogWarning("a tween inside a sequence is killed with its sequence only");
        return;
    }
    if (complete)
        ForceComplete();
    KillNow();
}

void Tween::Complete()
{
    if (_killed)
        return;
    if (_sequence) {
        Debug::LogWarning("a tween inside a sequence is completed with its sequence only");
        return;
    }
    ForceComplete();
    if (_autoKill)
        KillNow();
    else
        _playing = false;
}

void Tween::Rewind()
{
    if (_killed || _sequence)
        return;
    if (_started)
        RenderStart();
    _elapsed = Sys::Duration::zero();
    _loop = 0;
    _completedLoops = 0;
    _complete = false;
    _playing = false;
}

void Tween::Restart()
{
    if (_killed || _sequence)
        return;
    Rewind();
    _playing = true;
}

void Tween::Pause()
{
    if (!_killed && !_sequence)
        _playing = false;
}

void Tween::Play()
{
    if (!_killed && !_sequence)
        _playing = true;
}

void Tween::TogglePause()
{
    if (!_killed && !_sequence)
        _playing = !_playing;
}

void Tween::Goto(float seconds, bool andPlay)
{
    if (_killed || _sequence)
        return;
    GotoElapsed(_delay + SecondsToDuration(seconds));
    if (_killed)
        return;
    if (_complete && _autoKill) {
        KillNow();
        return;
    }
    _playing = andPlay && !_complete;
}

// ---- sequences ----

Sequence::Sequence() : Tween(Sys::Duration::zero())
{
    // A sequence's timeline runs straight; its items carry their own eases.
    SetEase(Ease::Linear);
}

Sequence::~Sequence() = default;

Sys::Duration Sequence::ChildTotal(const Tween& tween) noexcept
{
    return tween._delay + tween._duration * (tween._loops < 0 ? 1 : tween._loops);
}

bool Sequence::Accept(const TweenPtr& tween)
{
    if (!tween || tween.get() == this)
        return false;
    if (HasStarted()) {
        Debug::LogError("items are added to a sequence before it starts");
        return false;
    }
    if (tween->_sequence || tween->_started || tween->_killed) {
        Debug::LogError("a tween joins one sequence, before it starts");
        return false;
    }
    if (tween->_loops < 0) {
        Debug::LogWarning("endless loops of a tween in a sequence count as one");
        tween->_loops = 1;
    }
    tween->_sequence = this;
    tween->_playing = true;
    return true;
}

void Sequence::Grow(Sys::Duration end)
{
    if (end > DurationTicks())
        SetDuration(end);
}

void Sequence::Place(Sys::Duration start, const TweenPtr& tween)
{
    _items.push_back(Item{start, tween, nullptr});
    Grow(start + ChildTotal(*tween));
}

Sequence& Sequence::Append(const TweenPtr& tween)
{
    if (Accept(tween)) {
        _lastAppendStart = DurationTicks();
        Place(_lastAppendStart, tween);
    }
    return *this;
}

Sequence& Sequence::Join(const TweenPtr& tween)
{
    if (Accept(tween))
        Place(_lastAppendStart, tween);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const TweenPtr& tween)
{
    if (Accept(tween))
        Place(SecondsToDuration(atSeconds), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    if (!HasStarted()) {
        _lastAppendStart = DurationTicks();
        Grow(DurationTicks() + SecondsToDuration(seconds));
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds)
{
    if (HasStarted())
        return *this;
    const Sys::Duration shift = SecondsToDuration(seconds);
    for (auto& item : _items)
        item.start += shift;
    _lastAppendStart += shift;
    SetDuration(DurationTicks() + shift);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback)
{
    if (!HasStarted() && callback)
        _items.push_back(Item{DurationTicks(), nullptr, std::move(callback)});
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback)
{
    if (!HasStarted() && callback) {
        const Sys::Duration at = SecondsToDuration(atSeconds);
        _items.push_back(Item{at, nullptr, std::move(callback)});
        Grow(at);
    }
    return *this;
}

void Sequence::Apply(float eased)
{
    const Sys::Duration total = DurationTicks();
    if (eased >= 1.0f)
        RenderTo(total);
    else if (eased <= 0.0f)
        RenderTo(Sys::Duration::zero());
    else
        RenderTo(Sys::Duration(std::llround(static_cast<double>(total.count()) * static_cast<double>(eased))));
}

void Sequence::ApplyAt(Sys::Duration position, float eased)
{
    // A straight timeline places its items by the exact time, not by a rounded fraction of it.
    if (IsLinearEase())
        RenderTo(std::clamp(position, Sys::Duration::zero(), DurationTicks()));
    else
        Apply(eased);
}

void Sequence::RenderTo(Sys::Duration target)
{
    const Sys::Duration previous = _position;
    const bool forward = target >= previous;
    auto visit = [&](Item& item) {
        if (item.tween) {
            const Sys::Duration local = target - item.start;
            if (local < Sys::Duration::zero()) {
                if (item.tween->_started)
                    item.tween->GotoElapsed(Sys::Duration::zero());
            } else {
                item.tween->GotoElapsed(std::min(local, ChildTotal(*item.tween)));
            }
        } else if (forward && previous < item.start && item.start <= target) {
            Fire(item.callback, "sequence callback");
        }
    };
    // Forward, items render in timeline order, so that a later item starts from where an earlier
    // one on the same value ended; backward, in reverse order.
    if (forward) {
        for (std::size_t i = 0; i < _items.size() && !_killed; ++i)
            visit(_items[i]);
    } else {
        for (std::size_t i = _items.size(); i-- > 0 && !_killed;)
            visit(_items[i]);
    }
    _position = target;
}

void Sequence::ResetItems()
{
    for (std::size_t i = _items.size(); i-- > 0;) {
        if (_items[i].tween && _items[i].tween->_started)
            _items[i].tween->GotoElapsed(Sys::Duration::zero());
    }
    _position = Sys::Duration(-1);
}

void Sequence::OnLoopRestart() { ResetItems(); }

void Sequence::RenderStart() { ResetItems(); }

void Sequence::KillChildren()
{
    for (auto& item : _items) {
        if (item.tween) {
            item.tween->_sequence = nullptr;
            item.tween->KillNow();
        }
    }
}

// ---- the App's list ----

namespace Detail {

void TweenManager::Add(const TweenPtr& tween, std::int64_t currentFrame)
{
    if (tween->_managed)
        return;
    tween->_managed = true;
    tween->_createdFrame = currentFrame;
    _tweens.push_back(tween);
}

void TweenManager::Step(const FrameTime& time)
{
    ++_stepping;
    const std::size_t count = _tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenPtr tween = _tweens[i];
        if (tween->_killed || tween->_sequence || tween->_createdFrame >= time.frameCount)
            continue;
        tween->Advance(tween->_mode == TimeMode::Scaled ? time.scaledDelta : time.unscaledDelta);
    }
    --_stepping;
    Compact();
}

void TweenManager::Compact()
{
    if (_stepping > 0)
        return;
    _tweens.erase(std::remove_if(_tweens.begin(), _tweens.end(),
                                 [](const TweenPtr& t) { return t->_killed || t->_sequence; }),
                  _tweens.end());
}

int TweenManager::Kill(const Object* target, bool complete)
{
    int count = 0;
    const auto snapshot = _tweens;
    for (const auto& tween : snapshot) {
        if (!tween->_killed && !tween->_sequence && tween->_target == target) {
            tween->Kill(complete);
            ++count;
        }
    }
    Compact();
    return count;
}

int TweenManager::KillAll(bool complete)
{
    int count = 0;
    const auto snapshot = _tweens;
    for (const auto& tween : snapshot) {
        if (!tween->_killed && !tween->_sequence) {
            tween->Kill(complete);
            ++count;
        }
    }
    Compact();
    return count;
}

bool TweenManager::IsTweening(const Object* target) const
{
    return std::any_of(_tweens.begin(), _tweens.end(), [target](const TweenPtr& t) {
        return !t->_killed && !t->_sequence && t->_target == target && t->_playing;
    });
}

int TweenManager::ActiveCount() const
{
    return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(),
                                          [](const TweenPtr& t) { return !t->_killed && !t->_sequence; }));
}

void TweenManager::Clear()
{
    for (auto& tween : _tweens)
        tween->_killed = true;
    _tweens.clear();
}

} // namespace Detail

} // namespace Engine
