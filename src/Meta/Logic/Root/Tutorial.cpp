// The tutorial stage of the root: the stage setter with its side effects and the questions the
// village screens ask about what to show next.

#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/DragonPowerData.h"
#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Offers/PremiumPass.h"

namespace Meta {

using S = ETutorialStage;

// Applies the side effects of a stage, then stores it. The finishing stages handled in the switch
// are only signals: each records its tutorial as done and is replaced by FinishedMainPart, which
// is the value the later steps and the stored field see.
void Root::SetTutorialStage(ETutorialStage stage)
{
    switch (stage) {
    case S::DragonHeartFinished:
        SetLiveOpsTutorialShowed(Raid::Resources::EDungeonKind::DragonHeart);
        stage = S::FinishedMainPart;
        break;
    case S::DailyDungeonFinished:
        SetLiveOpsTutorialShowed(Raid::Resources::EDungeonKind::DailyDungeon);
        stage = S::FinishedMainPart;
        break;
    case S::PvpArenaFinished:
        SetLiveOpsTutorialShowed(Raid::Resources::EDungeonKind::PvpArena);
        stage = S::FinishedMainPart;
        break;
    case S::ThreeStarsFinished:
        _threeStarsTutorialCompleted = true;
        IsDirty(true);
        stage = S::FinishedMainPart;
        break;
    case S::Disabled:
        // Turning the tutorials off also marks the three mode tutorials as shown. The stage itself
        // stays Disabled and is stored as such.
        for (const auto kind : {Raid::Resources::EDungeonKind::DailyDungeon, Raid::Resources::EDungeonKind::DragonHeart,
                                Raid::Resources::EDungeonKind::PvpArena})
            SetLiveOpsTutorialShowed(kind);
        break;
    case S::NewActFinished:
        // Without an act waiting for its tutorial there is nothing to finish, but the stage still
        // moves on to FinishedMainPart.
        if (const auto act = GetTutorialNewAct())
            act->FinishTutorial();
        stage = S::FinishedMainPart;
        break;
    default: break;
    }
    // From the end of the first release on, the premium pass is active.
    if (static_cast<std::int32_t>(stage) >= static_cast<std::int32_t>(S::FinishedRelease1) && _offers &&
        _offers->PremiumPass())
        _offers->PremiumPass()->SetActive(true);
    // Stored before the calls below, which may set a stage themselves: a nested change then stays
    // in place instead of being overwritten by this one.
    _tutorialStage = stage;
    IsDirty(true);
    if (stage == S::DragonPower && _dragonPower)
        _dragonPower->Recalculate();
    else if (stage == S::Dungeon1)
        StartTutorial();
    // A nested call starts no second introduction: the checks ask for FinishedMainPart.
    if (stage >= S::DragonPower && stage < S::Disabled)
        CheckLiveOpsModeTutorials();
}

bool Root::OnSetTutorialStage(const SetTutorialStageCommand& cmd)
{
    SetTutorialStage(cmd.Stage);
    return true;
}

void Root::MoveTutorialAfterRaid()
{
    // At most one tutorial starts per call, in this order of priority. When none is due, the stage
    // stays as it is.
    if (NeedShowDragonPowerTutorial())
        SetTutorialStage(S::DragonPower);
    else if (NeedShowThreeStarsTutorial())
        SetTutorialStage(S::ThreeStars);
    else if (NeedShowNewActTutorial())
        SetTutorialStage(S::NewAct);
}

bool Root::NeedTutorialRaid() const noexcept { return _tutorialStage == S::Dungeon1 || _tutorialStage == S::Dungeon2; }

bool Root::NoTutorialLocks() const noexcept
{
    // Compared one by one and not as a range, so a tutorial in progress, such as DragonPower or
    // PvpArena, counts as a lock.
    return _tutorialStage == S::FinishedRelease1 || _tutorialStage == S::FinishedMainPart || _tutorialStage == S::Disabled;
}

bool Root::HasTutorialBlocker() const noexcept
{
    return _tutorialStage < S::FinishedRelease1 || _tutorialStage == S::DragonPower || _tutorialStage == S::DailyDungeon ||
           _tutorialStage == S::DragonHeart || _tutorialStage == S::PvpArena;
}

bool Root::IsMainTutorialCompleted() const noexcept { return _tutorialStage >= S::FinishedRelease1; }

bool Root::CanOpenGameShop() const noexcept { return _tutorialStage > S::Dungeon2; }

bool Root::NeedSkipMainTutorial() const
{
    // The test for empty acts must come before ActCurrent. More than one dungeon in the current
    // act, while the stage is still before FinishedRelease1, means the main tutorial can be
    // skipped.
    return _tutorialStage < S::FinishedRelease1 && !_acts.empty() && ActCurrent()->AllDungeons().size() > 1;
}

std::shared_ptr<Act> Root::GetTutorialNewAct() const
{
    // The first act in list order wins; null entries are passed over.
    for (const auto& act : _acts)
        if (act && act->NeedShowTutorial())
            return act;
    return nullptr;
}

bool Root::NeedShowDragonPowerTutorial() const
{
    if (_tutorialStage != S::FinishedRelease1 && _tutorialStage != S::Reserved0)
        return false;
    if (_acts.empty() || !_mdata || !_mdata->DragonPower)
        return false;
    // With OpenAfterDungeon 2, the current act must list at least 3 dungeons. Widening to 64 bits
    // first keeps the addition of 1 from overflowing.
    const std::int64_t needed = static_cast<std::int64_t>(_mdata->DragonPower->OpenAfterDungeon) + 1;
    return static_cast<std::int64_t>(ActCurrent()->AllDungeons().size()) >= needed;
}

bool Root::NeedShowThreeStarsTutorial() const
{
    // The completed flag is needed because finishing this tutorial returns the stage to
    // FinishedMainPart, which would otherwise allow it to start again.
    if (_tutorialStage != S::FinishedMainPart || _threeStarsTutorialCompleted || !_mdata || !_mdata->ThreeStarsTutorialDungeon)
        return false;
    for (const auto& act : _acts) {
        const auto dungeon = act ? act->FindDungeon(_mdata->ThreeStarsTutorialDungeon) : nullptr;
        // One win in the configured dungeon is enough, whichever act holds it. An act that lacks
        // the dungeon is skipped.
        if (dungeon && dungeon->Wins() >= 1)
            return true;
    }
    return false;
}

} // namespace Meta
