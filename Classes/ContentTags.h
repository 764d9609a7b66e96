#pragma once

#include <array>

// The tags of the shipped content's windows, hotspots and states that the rules name, and the
// locker's first layout. The rules (GameLogic) are written against them; tools that reason
// about the story (the explorer, the hints) read the same names instead of copying numbers.
namespace ContentTags {

// Windows.
constexpr int kWindEnding = 1000009;
constexpr int kWindGate = 1000010;
constexpr int kWindConsulting = 1000007;
constexpr int kWindPillow = 1100002;
constexpr int kWindTrousers = 1100004;
constexpr int kWindTrashCan = 1100006;
constexpr int kWindLocker = 1100007;
constexpr int kWindWashroomBin = 1100009;

// Hotspots.
constexpr int kNpcDrawer = 3000003;
constexpr int kNpcClockBack = 3000004;
constexpr int kNpcPocket = 3000005;
constexpr int kNpcSash = 3000006;
constexpr int kNpcClerk = 4000001;
constexpr int kNpcWorker = 4000002;
constexpr int kNpcOldLady = 4000003;
constexpr int kNpcCubicle = 4000004;
constexpr int kNpcDoctor = 4000005;
constexpr int kNpcCabinetTile = 4000007;
constexpr int kNpcTap = 4000008;
constexpr int kNpcValve = 4000009;
constexpr int kNpcGuard = 4100001;
constexpr int kNpcGateToHall = 2001001;
constexpr int kNpcOldPatient = 4100009;
constexpr int kNpcNurse = 4100010;
constexpr int kNpcBoy = 4100011;

// States.
constexpr int kStateDrawerOpen = 5000001;
constexpr int kStateDoctorRegisterFirst = 5000005;
constexpr int kStateDoctorWantsChicken = 5000006;
constexpr int kStateCubicleWantsPaper = 5000007;
constexpr int kStateClerkAsksFee = 5000009;
constexpr int kStateClerkRegistered = 5000010;
constexpr int kStateTapRunning = 5000011;
constexpr int kStateTapOff = 5000012;
constexpr int kStateLadyWantsThree = 5000015;
constexpr int kStateLadyWantsTwo = 5000016;
constexpr int kStateLadyWantsOne = 5000017;
constexpr int kStateLadyGivesLighter = 5000018;
constexpr int kStateWorkerWantsLight = 5000019;
constexpr int kStateWorkerSells = 5000021;
constexpr int kStateWorkerDeal = 5000022;
constexpr int kStateSashOpen = 5000023;
constexpr int kStateClockOpen = 5000025;
constexpr int kStateClockShut = 5000026;
constexpr int kStateGuardLetsThrough = 5000027;
constexpr int kStateGuardWantsMasks = 5000028;
constexpr int kStateGuardWantsFare = 5000029;
constexpr int kStateIdle = 6000001;
constexpr int kStateDoctorRegistered = 6000002;
constexpr int kStateDoctorTooSkinny = 50000061;
constexpr int kStateDoctorNotSure = 50000062;
constexpr int kStateDoctorTakesIt = 50000063;

// The guard lets the player through only with two masks worn.
constexpr int kMasksNeeded = 2;

// Where the locker's tiles stand at their first layout (the cell of tile 1 to 8).
constexpr std::array<int, 8> kStartingScramble = {7, 3, 5, 8, 4, 2, 1, 9};

}  // namespace ContentTags
