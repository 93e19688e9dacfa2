#pragma once
// The registered relic classes without behaviour of their own: a relic asset may name one, and
// then has no scripted effect (its effect lies elsewhere, or in none).

#include "Raid/Logic/Scripts/Relics/RelicBases.h"

// X(Name) for each class, in registration order.
#define RAID_PLAIN_RELICS(X) \
    X(AncientTeaSet) X(Astrolabe) X(BloodyIdol) X(BlueCandle) \
    X(CallingBell) X(Cauldron) X(CentennialPuzzle) X(CeramicFish) \
    X(Circlet) X(CultistHeadpiece) X(CursedKey) X(DarkstonePeriapt) \
    X(DeadBranch) X(DreamCatcher) X(DuVuDoll) X(Ectoplasm) \
    X(EternalFeather) X(FossilizedHelix) X(FrozenEgg) X(FrozenEye) \
    X(FusionHammer) X(GamblingChip) X(Girya) X(HandDrill) \
    X(IncenseBurner) X(JuzuBracelet) X(Kunai) X(LetterOpener) \
    X(Mango) X(Matryoshka) X(MawBank) X(MedicalKit) \
    X(MembershipCard) X(MoltenEgg) X(Necronomicon) X(NilrysCodex) \
    X(NlothsGift) X(NlothsHungryFace) X(OldCoin) X(Omamori) \
    X(OrangePellets) X(OrnamentalFan) X(PandorasBox) X(Pantograph) \
    X(PeacePipe) X(PenNib) X(PotionBelt) X(PrayerWheel) \
    X(PreservedInsect) X(PrismaticShard) X(QuestionCard) X(RedMask) \
    X(RegalPillow) X(RunicDome) X(SacredBark) X(Shovel) \
    X(SingingBowl) X(SmilingMask) X(SneckoEye) X(Sozu) \
    X(SpiritPoop) X(SsserpentHead) X(StrangeSpoon) X(Sundial) \
    X(TheBoot) X(TheCourier) X(TinyChest) X(Toolbox) \
    X(Torii) X(ToxicEgg) X(ToyOrnithopter) X(TungstenRod) \
    X(VelvetChoker) X(WarPaint) X(WarpedTongs) X(WhiteBeastStatue) \
    X(WingBoots)

namespace Raid::Scripts::Relics {

#define RAID_DECLARE_PLAIN_RELIC(Name) RAID_EMPTY_RELIC(Name, RelicScript)
RAID_PLAIN_RELICS(RAID_DECLARE_PLAIN_RELIC)
#undef RAID_DECLARE_PLAIN_RELIC

} // namespace Raid::Scripts::Relics
