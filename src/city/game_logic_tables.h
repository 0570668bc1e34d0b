#pragma once
// The game logic's data: category names, the lookup tables from object kinds to
// categories (tried top to bottom, the first match decides), the story waves and the
// endless growth.
#include <array>
#include <string>

#include "content/object_types.h"
#include "core/types.h"

namespace game_logic_tables {

// A row of a counting table; alsoCategory (or -1) changes along with the category.
struct CountRow {
    TypeRule rule;
    i32 category;
    i32 alsoCategory = -1;
};

// A row of a reward table; category -1 rewards without counting.
struct RewardRow {
    TypeRule rule;
    i32 category;
    f32 base;
    f32 baseFlagSet = 0.0f;
    double heat = 0.0;
};

template <class Row, std::size_t N>
const Row* Find(const std::array<Row, N>& rows, const ObjectKind& kind) {
    for (const Row& row : rows) {
        if (row.rule.Matches(kind)) {
            return &row;
        }
    }
    return nullptr;
}

inline constexpr const char* kCategoryNames[20] = {
    object_type::kAIGroundTank,
    object_type::kAIFlyHelicopter,
    // The AI's homing missile.
    object_type::kAISeekMissile,
    object_type::kAIGroundCitizenCardboard,
    object_type::kAIFlyMediumUFO,
    object_type::kAIGroundTruck,
    object_type::kAIGroundJeep,
    object_type::kAIFlyTransport,
    object_type::kAIGroundTankSwarm,
    "Boss",
    object_type::kAIGroundCarGame,
    "AI-Fly-Boss-Mothership",
    "Building",
    "Lightpost",
    object_type::kBuildingApartmentObjective,
    object_type::kBuildingHighClassObjective,
    object_type::kAIGroundTankObjective,
    object_type::kBuildingGasObjective,
    object_type::kBuildingPowerRelayStation,
    object_type::kBuildingBaseHeadquarters,
};

constexpr double kKillHeat = 0.075;

// Kills (MSG_AGENT_DIED): reward 100 x base x (1 + heat)^2.
inline const std::array<RewardRow, 15> kKillRows = {{
    {TypeRule::Is(ObjectTypeId::kAIGroundTank), 0, 10.0f, 0.0f, kKillHeat},
    {TypeRule::Is(ObjectTypeId::kAIFlyHelicopter), 1, 15.0f, 0.0f, kKillHeat},
    {TypeRule::In(TypeFamily::kGroundCitizen), 3, 0.25f, 0.0f, kKillHeat},
    {TypeRule::Is(ObjectTypeId::kAIFlyMediumUFO), 4, 40.0f, 0.0f, kKillHeat},
    {TypeRule::Is(ObjectTypeId::kAIGroundJeep), 6, 3.0f, 0.0f, kKillHeat},
    {TypeRule::Is(ObjectTypeId::kAIGroundCarGame), 10, 1.0f, 0.0f, kKillHeat},
    {TypeRule::Is(ObjectTypeId::kAIGroundTruck), 5, 10.0f, 0.0f, kKillHeat},
    {TypeRule::Is(ObjectTypeId::kAIFlyTransport), 7, 10.0f, 0.0f, kKillHeat},
    {TypeRule::Is(ObjectTypeId::kAIGroundTankSwarm), 8, 10.0f, 0.0f, kKillHeat},
    {TypeRule::Is(ObjectTypeId::kAIBossFlyMothershipBFGCore), 11, 0.0f, 0.0f, kKillHeat},
    {TypeRule::Is(ObjectTypeId::kMissile), 2, 15.0f, 0.0f, kKillHeat},
    {TypeRule::Is(ObjectTypeId::kAISeekMissile), 2, 15.0f, 0.0f, kKillHeat},
    {TypeRule::Is(ObjectTypeId::kAIBossFlyUFO), 9, 1000.0f, 0.0f, kKillHeat},
    {TypeRule::Is(ObjectTypeId::kAIGroundTankObjective), 16, 10.0f, 0.0f, kKillHeat},
    // Any other car: rewarded, not counted.
    {TypeRule::In(TypeFamily::kCar), -1, 20.0f, 0.0f, 0.05},
}};

// Destroyed buildings (MSG_BUILDING_DESTRUCTION): base with the flag clear, then set.
inline const std::array<RewardRow, 9> kBuildingRows = {{
    {TypeRule::Is(ObjectTypeId::kBuildingPowerRelayStation), 18, 500.0f, 0.0f},
    {TypeRule::In(TypeFamily::kReactor), 18, 500.0f, 0.0f},
    {TypeRule::Is(ObjectTypeId::kBuildingGasObjective), 17, 500.0f, 0.0f},
    {TypeRule::Is(ObjectTypeId::kBuildingApartmentObjective), 14, 500.0f, 0.0f},
    {TypeRule::Is(ObjectTypeId::kBuildingHighClassObjective), 15, 500.0f, 0.0f},
    {TypeRule::Is(ObjectTypeId::kLightPost), 13, 5.0f, 5.0f},
    {TypeRule::Is(ObjectTypeId::kBuildingBaseHeadquarters), 19, 300.0f, 300.0f},
    {TypeRule::In(TypeFamily::kBuilding), 12, 100.0f, 0.0f},
    {TypeRule::In(TypeFamily::kCar), 12, 2.0f, 2.0f},
}};

// Objects placed in the level (MSG_OBJECT_LEVEL_SPAWN).
inline const std::array<CountRow, 21> kLevelSpawnRows = {{
    {TypeRule::Is(ObjectTypeId::kAIGroundTank), 0},
    {TypeRule::Is(ObjectTypeId::kAIFlyHelicopter), 1},
    {TypeRule::In(TypeFamily::kGroundCitizen), 3},
    {TypeRule::Is(ObjectTypeId::kAIFlyMediumUFO), 4},
    {TypeRule::Is(ObjectTypeId::kAIGroundJeep), 6},
    {TypeRule::Is(ObjectTypeId::kAIGroundTruck), 5},
    {TypeRule::Is(ObjectTypeId::kAIGroundCarGame), 10},
    {TypeRule::Is(ObjectTypeId::kMissile), 2},
    {TypeRule::Is(ObjectTypeId::kAISeekMissile), 2},
    {TypeRule::Is(ObjectTypeId::kAIFlyTransport), 7},
    {TypeRule::Is(ObjectTypeId::kAIGroundTankSwarm), 8},
    {TypeRule::Is(ObjectTypeId::kAIBossFlyMothershipBFGCore), 11},
    {TypeRule::Is(ObjectTypeId::kAIBossFlyUFO), 9},
    {TypeRule::Is(ObjectTypeId::kBuildingPowerRelayStation), 18},
    {TypeRule::In(TypeFamily::kReactor), 18},
    {TypeRule::Is(ObjectTypeId::kBuildingApartmentObjective), 14},
    {TypeRule::Is(ObjectTypeId::kBuildingHighClassObjective), 15},
    {TypeRule::Is(ObjectTypeId::kAIGroundTankObjective), 16},
    {TypeRule::Is(ObjectTypeId::kBuildingGasObjective), 17},
    {TypeRule::Is(ObjectTypeId::kBuildingBaseHeadquarters), 19},
    {TypeRule::In(TypeFamily::kBuilding), 12},
}};

// Agents the AI placed (MSG_INC_AGENT_COUNT); a transport brings its swarm.
inline const std::array<CountRow, 12> kIncreaseRows = {{
    {TypeRule::Is(ObjectTypeId::kAIGroundTank), 0},
    {TypeRule::Is(ObjectTypeId::kAIFlyHelicopter), 1},
    {TypeRule::In(TypeFamily::kGroundCitizen), 3},
    {TypeRule::Is(ObjectTypeId::kAIFlyMediumUFO), 4},
    {TypeRule::Is(ObjectTypeId::kAIGroundJeep), 6},
    {TypeRule::Is(ObjectTypeId::kAIGroundCarGame), 10},
    {TypeRule::Is(ObjectTypeId::kAIGroundTruck), 5},
    {TypeRule::Is(ObjectTypeId::kAIBossFlyMothershipBFGCore), 11},
    {TypeRule::Is(ObjectTypeId::kMissile), 2},
    {TypeRule::Is(ObjectTypeId::kAISeekMissile), 2},
    {TypeRule::Is(ObjectTypeId::kAIFlyTransport), 7, 8},
    {TypeRule::Is(ObjectTypeId::kAIBossFlyUFO), 9},
}};

// Agents given back (MSG_REMOVE_COUNT): the mirror of the increase.
inline const std::array<CountRow, 13> kDecreaseRows = {{
    {TypeRule::Is(ObjectTypeId::kAIGroundTank), 0},
    {TypeRule::Is(ObjectTypeId::kAIGroundTankObjective), 16},
    {TypeRule::Is(ObjectTypeId::kAIFlyHelicopter), 1},
    {TypeRule::Is(ObjectTypeId::kAIFlyMediumUFO), 4},
    {TypeRule::In(TypeFamily::kGroundCitizen), 3},
    {TypeRule::Is(ObjectTypeId::kAIGroundJeep), 6},
    {TypeRule::Is(ObjectTypeId::kAIGroundTruck), 5},
    {TypeRule::Is(ObjectTypeId::kAIBossFlyMothershipBFGCore), 11},
    {TypeRule::Is(ObjectTypeId::kAIGroundCarGame), 10},
    {TypeRule::Is(ObjectTypeId::kMissile), 2},
    {TypeRule::Is(ObjectTypeId::kAISeekMissile), 2},
    {TypeRule::Is(ObjectTypeId::kAIFlyTransport), 7, 8},
    {TypeRule::Is(ObjectTypeId::kAIBossFlyUFO), 9},
}};

// Story waves by id: targets of tank, helicopter, missile, truck, jeep and transport,
// spawning time and pause. waveMode -1 keeps the mode.
struct WaveRow {
    i32 tank, helicopter, missile, truck, jeep, transport;
    i32 waveMode;
    bool clearsCivilians;
    f32 duration, gap;
};

inline constexpr i32 kEmptyWave = 10;

inline constexpr WaveRow kWaves[11] = {
    {10, 3, 0, 2, 2, 0, -1, false, 30.0f, 5.0f},
    {12, 4, 0, 4, 3, 0, -1, false, 30.0f, 5.0f},
    {16, 4, 0, 2, 2, 0, -1, false, 12.0f, 5.0f},
    {8, 2, 0, 4, 12, 0, -1, false, 15.0f, 3.0f},
    {12, 4, 1, 2, 2, 0, -1, false, 14.0f, 4.0f},
    {10, 4, 0, 3, 2, 0, -1, false, 16.0f, 5.0f},
    {9, 2, 0, 2, 4, 0, -1, false, 18.0f, 4.0f},
    {6, 6, 0, 0, 0, 0, 2, false, 14.0f, 8.0f},
    {5, 0, 0, 0, 2, 0, 6, false, 6000.0f, 10.0f},
    {6, 0, 0, 0, 4, 0, -1, false, 6000.0f, 10.0f},
    // Any other id: nothing but what the level sets afterwards.
    {0, 0, 0, 0, 0, 0, -1, true, 6000.0f, 10.0f},
};

inline const WaveRow& Wave(i32 id) {
    return id >= 0 && id < kEmptyWave ? kWaves[id] : kWaves[kEmptyWave];
}

// The wave after the current one; -1 after wave 7, which has no successor.
inline i32 NextWave(i32 current, i32 waveMode) {
    switch (current) {
    case 6:
        return 0;
    case 0:
    case 5:
    case 8:
    case 9:
        return 1;
    case 1:
        return 3;
    case 7:
        return -1;
    case 3:
        return 2;
    case 2:
        return waveMode == 5 ? 4 : 0;
    case 4:
        return waveMode == 6 ? 5 : 0;
    default:
        return 0;
    }
}

// Endless growth per category: start target, cap, growth interval, interval step.
struct EndlessRow {
    i32 category;
    i32 startTarget;
    i32 cap;
    f32 interval;
    f32 step;
};

inline constexpr EndlessRow kEndlessRows[11] = {
    {0, 6, 18, 60.0f, 5.0f},   {1, 3, 14, 60.0f, 4.1f},  {2, 0, 6, 30.0f, 0.0f},
    {3, 20, 20, 100.0f, 0.0f}, {4, 0, 8, 60.0f, 10.0f},  {5, 0, 12, 114.0f, 0.0f},
    {6, 0, 0, 116.0f, 0.0f},   {7, 0, 0, 60.0f, 3.7f},   {8, 0, 0, 200.0f, 0.0f},
    {9, 0, 0, 200.0f, 0.0f},   {10, 4, 8, 200.0f, 0.0f},
};

} // namespace game_logic_tables
