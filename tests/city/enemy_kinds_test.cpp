// The one list of enemy kinds and the one list of score categories: every unit type of the
// object-type list has exactly one record, the families' rows for unlisted names come last,
// and every category has one name of its own that the logic spawns and classifies by.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "city/game_logic_process.h"
#include "content/object_types.h"
#include "game_logic_fixture.h"

namespace {

using game_logic_fixture::GameLogicTest;

struct ListedRow {
    std::string name;
    bool family;
    i32 category;
    i32 brings;
};

const std::vector<ListedRow>& Rows() {
    static const std::vector<ListedRow> rows = {
#define ENEMY_KIND(type, category, reward, agent, brings, ...)                                     \
    {object_type::k##type, false, GameLogicProcess::k##category, GameLogicProcess::k##brings},
#define ENEMY_FAMILY(family, category, reward, agent, brings, ...)                                 \
    {TypeFamilyPart(TypeFamily::k##family), true, GameLogicProcess::k##category,                   \
     GameLogicProcess::k##brings},
#include "city/enemy_kind_list.h"
#undef ENEMY_FAMILY
#undef ENEMY_KIND
    };
    return rows;
}

TEST(EnemyKinds, EveryUnitTypeOfTheObjectTypeListHasExactlyOneRecord) {
    std::map<std::string, int> records;
    for (const ListedRow& row : Rows()) {
        if (!row.family) {
            records[row.name] += 1;
        }
    }
    for (const auto& [name, count] : records) {
        EXPECT_EQ(count, 1) << name << " has more than one record";
        EXPECT_NE(ObjectTypeIdOf(name), ObjectTypeId::kOther) << name;
    }
    for (u16 id = 0; id < static_cast<u16>(ObjectTypeId::kOther); ++id) {
        const std::string name = ObjectTypeName(static_cast<ObjectTypeId>(id));
        if (ObjectKind(name).In(TypeFamily::kAIUnit)) {
            EXPECT_EQ(records.count(name), 1u) << name << " is a unit type without a record";
        }
    }
}

// The kinds' rows are tried before the families' rows, so a listed type always finds its own.
TEST(EnemyKinds, FamilyRowsForUnlistedNamesComeAfterEveryKind) {
    bool familySeen = false;
    for (const ListedRow& row : Rows()) {
        EXPECT_FALSE(familySeen && !row.family) << row.name << " follows a family's row";
        familySeen = familySeen || row.family;
    }
    EXPECT_TRUE(familySeen);
}

TEST(EnemyKinds, EveryRecordNamesACategoryOrNone) {
    for (const ListedRow& row : Rows()) {
        for (const i32 category : {row.category, row.brings}) {
            EXPECT_TRUE(category == GameLogicProcess::kNoCategory ||
                        (category >= 0 && category < GameLogicProcess::kCategoryCount))
                << row.name;
        }
    }
}

TEST(ScoreCategories, EachHasOneNameOfItsOwn) {
    std::vector<std::string> names = {
#define SCORE_CATEGORY(symbol, name, ...) name,
#include "city/score_category_list.h"
#undef SCORE_CATEGORY
    };
    ASSERT_EQ(names.size(), static_cast<std::size_t>(GameLogicProcess::kCategoryCount));
    std::set<std::string> distinct;
    for (i32 c = 0; c < GameLogicProcess::kCategoryCount; ++c) {
        const std::string& name = names[static_cast<std::size_t>(c)];
        EXPECT_FALSE(name.empty()) << c;
        EXPECT_TRUE(distinct.insert(name).second) << name << " names two categories";
        EXPECT_EQ(GameLogicProcess::ClassifyObject(c), name);
    }
    // The named values the code uses keep the places of the counters they index.
    EXPECT_EQ(GameLogicProcess::kTank, 0);
    EXPECT_EQ(GameLogicProcess::kCar, 10);
    EXPECT_EQ(GameLogicProcess::kSpawnedCategories, 11);
    EXPECT_EQ(GameLogicProcess::kApartmentObjective, 14);
    EXPECT_EQ(GameLogicProcess::kHeadquarters, 19);
    EXPECT_EQ(GameLogicProcess::kCategoryCount, 20);
}

// Names the object-type list does not hold count by their family's record: an unlisted citizen
// as a citizen, an unlisted tank not at all; a traffic car is rewarded but not counted, and a
// lamp post counts when destroyed but not when placed.
TEST_F(GameLogicTest, UnlistedNamesCountByTheirFamily) {
    GameLogicProcess& logic = Make(false);
    Send(MSG_AGENT_DIED, std::string("AI-Ground-Citizen-Runner"));
    EXPECT_EQ(logic.m_killCount[GameLogicProcess::kCitizen], 1);
    EXPECT_DOUBLE_EQ(logic.m_pendingXP, 25.0);
    Send(MSG_AGENT_DIED, std::string("AI-Ground-Tank-Custom"));
    Send(MSG_OBJECT_LEVEL_SPAWN, std::string("AI-Ground-Tank-Custom"));
    Send(MSG_OBJECT_LEVEL_SPAWN, std::string("LightPost"));
    Send(MSG_INC_AGENT_COUNT, std::string("AI-Ground-TankObjective"));
    for (i32 c = 0; c < GameLogicProcess::kCategoryCount; ++c) {
        if (c != GameLogicProcess::kCitizen) {
            EXPECT_EQ(logic.m_killCount[c], 0) << c;
            EXPECT_EQ(logic.m_levelCount[c], 0) << c;
            EXPECT_EQ(logic.m_agentCount[c], 0) << c;
        }
    }
    EXPECT_DOUBLE_EQ(logic.m_pendingXP, 25.0);
    Send(MSG_AGENT_DIED, std::string("SedanCar"));
    EXPECT_DOUBLE_EQ(logic.m_pendingXP, 25.0 + 2000.0 * (1.075 * 1.075));
    EXPECT_DOUBLE_EQ(logic.m_heat, 0.075 + 0.05);
}

} // namespace
