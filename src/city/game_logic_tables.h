#pragma once
// The game logic's data: the enemy kinds' scores and the category names, both made from their
// one lists, the buildings' table (tried top to bottom, the first match decides) and the
// story waves.
#include <array>
#include <iterator>
#include <string>

#include "city/game_logic_process.h"
#include "content/object_types.h"
#include "core/types.h"

namespace game_logic_tables {

// When the AI's agent count follows an enemy kind.
enum class AgentCount { kPlaced, kGivenBack, kNever };

// What the game logic counts and rewards of an enemy kind (city/enemy_kind_list.h).
struct EnemyScore {
    TypeRule rule;
    i32 category;
    f32 reward;
    AgentCount agent;
    // The category a transport brings along with itself, or kNoCategory.
    i32 brings;
};

// The kinds' rows, then the families' rows for type names the list does not hold.
inline const EnemyScore kEnemyScores[] = {
#define ENEMY_KIND(type, category, reward, agent, brings, ...)                                     \
    {TypeRule::Is(ObjectTypeId::k##type), GameLogicProcess::k##category, reward,                   \
     AgentCount::k##agent, GameLogicProcess::k##brings},
#define ENEMY_FAMILY(family, category, reward, agent, brings, ...)                                 \
    {TypeRule::In(TypeFamily::k##family), GameLogicProcess::k##category, reward,                   \
     AgentCount::k##agent, GameLogicProcess::k##brings},
#include "city/enemy_kind_list.h"
#undef ENEMY_FAMILY
#undef ENEMY_KIND
};

// The record of an enemy kind, or null for an object that is none.
inline const EnemyScore* FindEnemy(const ObjectKind& kind) {
    for (const EnemyScore& row : kEnemyScores) {
        if (row.rule.Matches(kind)) {
            return &row;
        }
    }
    return nullptr;
}

inline constexpr const char* kCategoryNames[] = {
#define SCORE_CATEGORY(symbol, name, ...) name,
#include "city/score_category_list.h"
#undef SCORE_CATEGORY
};
static_assert(std::size(kCategoryNames) == GameLogicProcess::kCategoryCount);

// Each enemy killed heats the game up by this much.
constexpr double kKillHeat = 0.075;

// A car of the traffic, which is no enemy kind: rewarded, not counted.
inline constexpr f32 kCarReward = 20.0f;
constexpr double kCarHeat = 0.05;

// Destroyed buildings (MSG_BUILDING_DESTRUCTION), tried top to bottom: base with the flag
// clear, then set. Placed buildings (MSG_OBJECT_LEVEL_SPAWN) count by the same rows.
struct BuildingRow {
    TypeRule rule;
    i32 category;
    f32 base;
    f32 baseFlagSet;
    // A car is rewarded when destroyed but not counted when placed.
    bool placedCounts = true;
};

inline const std::array<BuildingRow, 9> kBuildingRows = {{
    {TypeRule::Is(ObjectTypeId::kBuildingPowerRelayStation), GameLogicProcess::kPowerRelay, 500.0f,
     0.0f},
    {TypeRule::In(TypeFamily::kReactor), GameLogicProcess::kPowerRelay, 500.0f, 0.0f},
    {TypeRule::Is(ObjectTypeId::kBuildingGasObjective), GameLogicProcess::kGasObjective, 500.0f,
     0.0f},
    {TypeRule::Is(ObjectTypeId::kBuildingApartmentObjective), GameLogicProcess::kApartmentObjective,
     500.0f, 0.0f},
    {TypeRule::Is(ObjectTypeId::kBuildingHighClassObjective), GameLogicProcess::kHighClassObjective,
     500.0f, 0.0f},
    {TypeRule::Is(ObjectTypeId::kLightPost), GameLogicProcess::kLightpost, 5.0f, 5.0f, false},
    {TypeRule::Is(ObjectTypeId::kBuildingBaseHeadquarters), GameLogicProcess::kHeadquarters, 300.0f,
     300.0f},
    {TypeRule::In(TypeFamily::kBuilding), GameLogicProcess::kBuilding, 100.0f, 0.0f},
    {TypeRule::In(TypeFamily::kCar), GameLogicProcess::kBuilding, 2.0f, 2.0f, false},
}};

// The first row of the table that passes the test and matches the kind, or null.
template <class Row, std::size_t N, class Test>
const Row* Find(const std::array<Row, N>& rows, const ObjectKind& kind, Test test) {
    for (const Row& row : rows) {
        if (test(row) && row.rule.Matches(kind)) {
            return &row;
        }
    }
    return nullptr;
}

// The story waves' columns of targets; each category names its column in its list.
inline constexpr i32 kWaveColumns = 6;
inline constexpr i32 kWaveColumnOf[] = {
#define SCORE_CATEGORY(symbol, name, column, ...) column,
#include "city/score_category_list.h"
#undef SCORE_CATEGORY
};

// Story waves by id: targets of tank, helicopter, missile, truck, jeep and transport,
// spawning time and pause. waveMode -1 keeps the mode.
struct WaveRow {
    i32 targets[kWaveColumns];
    i32 waveMode;
    bool clearsCivilians;
    f32 duration, gap;
};

inline constexpr i32 kEmptyWave = 10;

inline constexpr WaveRow kWaves[11] = {
    {{10, 3, 0, 2, 2, 0}, -1, false, 30.0f, 5.0f},
    {{12, 4, 0, 4, 3, 0}, -1, false, 30.0f, 5.0f},
    {{16, 4, 0, 2, 2, 0}, -1, false, 12.0f, 5.0f},
    {{8, 2, 0, 4, 12, 0}, -1, false, 15.0f, 3.0f},
    {{12, 4, 1, 2, 2, 0}, -1, false, 14.0f, 4.0f},
    {{10, 4, 0, 3, 2, 0}, -1, false, 16.0f, 5.0f},
    {{9, 2, 0, 2, 4, 0}, -1, false, 18.0f, 4.0f},
    {{6, 6, 0, 0, 0, 0}, 2, false, 14.0f, 8.0f},
    {{5, 0, 0, 0, 2, 0}, 6, false, 6000.0f, 10.0f},
    {{6, 0, 0, 0, 4, 0}, -1, false, 6000.0f, 10.0f},
    // Any other id: nothing but what the level sets afterwards.
    {{0, 0, 0, 0, 0, 0}, -1, true, 6000.0f, 10.0f},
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
    i32 startTarget;
    i32 cap;
    f32 interval;
    f32 step;
};

inline constexpr EndlessRow kEndlessRows[] = {
#define SCORE_CATEGORY(symbol, name, column, start, cap, interval, step)                           \
    {start, cap, interval, step},
#include "city/score_category_list.h"
#undef SCORE_CATEGORY
};

} // namespace game_logic_tables
