// The object-type names the code uses and the families it tells types apart by.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/object_types.h"
#include "support/content_fixture.h"

namespace {

using content_test::BundledDefinitions;

std::set<TypeFamily> FamiliesOf(const ObjectKind& kind) {
    std::set<TypeFamily> families;
    for (u32 i = 0; i < static_cast<u32>(TypeFamily::kCount); ++i) {
        if (kind.In(static_cast<TypeFamily>(i))) {
            families.insert(static_cast<TypeFamily>(i));
        }
    }
    return families;
}

// Every listed name is a type the shipped definitions hold, unless the code builds it itself,
// names it only to exclude it, or names it for definitions the game does not ship. And
// those kept apart are really missing from the shipped definitions, so the list's sections
// stay true as the data grows.
TEST(ObjectTypes, EveryListedNameIsDefinedOrBuiltByTheCode) {
    const auto& definitions = BundledDefinitions().definitions;
    ASSERT_FALSE(definitions.empty());
    const std::set<std::string> notDefined = {object_type::kRobot,
                                              object_type::kAIBossFlyMothership,
                                              object_type::kTower,
                                              object_type::kMissile,
                                              object_type::kAIBossFlyMothershipTube,
                                              object_type::kAIFlyMothershipTurret,
                                              object_type::kAIFlyMothershipHatch,
                                              object_type::kAIFlyMothershipBFG,
                                              object_type::kPanelBuilding,
                                              object_type::kBuildingMarket,
                                              object_type::kBuildingSkyscraper,
                                              object_type::kBuildingSchool,
                                              object_type::kBuildingMegaStore,
                                              object_type::kBuildingBIGScraper,
                                              object_type::kBuildingEpic,
                                              object_type::kCardboardCityNoShadow,
                                              object_type::kParkOutside,
                                              object_type::kBuildingGasStation};
    for (u32 i = 0; i < static_cast<u32>(ObjectTypeId::kOther); ++i) {
        const std::string name = ObjectTypeName(static_cast<ObjectTypeId>(i));
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(ObjectTypeIdOf(name), static_cast<ObjectTypeId>(i)) << name;
        EXPECT_NE(definitions.count(name) == 1, notDefined.count(name) == 1) << name;
    }
}

TEST(ObjectTypes, NamesAreFoundOnlyByExactMatch) {
    EXPECT_EQ(ObjectTypeIdOf("AI-Boss-Fly-UFO"), ObjectTypeId::kAIBossFlyUFO);
    EXPECT_STREQ(ObjectTypeName(ObjectTypeId::kAIBossFlyUFO), object_type::kAIBossFlyUFO);
    EXPECT_STREQ(object_type::k3DButton, "3DButton");
    for (const char* near : {"ai-boss-fly-ufo", "AI-Boss-Fly-UFO ", "AI-Boss-Fly", ""}) {
        EXPECT_EQ(ObjectTypeIdOf(near), ObjectTypeId::kOther) << near;
    }
    EXPECT_STREQ(ObjectTypeName(ObjectTypeId::kOther), "");
}

// A kind made from a name holds the families whose parts occur in it, exactly as written.
TEST(ObjectTypes, AKindHoldsTheFamiliesWhosePartsItsNameContains) {
    using F = TypeFamily;
    struct Case {
        const char* name;
        ObjectTypeId id;
        std::set<F> families;
    };
    const Case cases[] = {
        {"AI-Ground-Tank-Swarm",
         ObjectTypeId::kAIGroundTankSwarm,
         {F::kAI, F::kAIUnit, F::kGround, F::kTank, F::kGroundTank}},
        // "Car" is in "Cardboard": the cardboard citizen is of the cars' family too.
        {"AI-Ground-CitizenCardboard",
         ObjectTypeId::kAIGroundCitizenCardboard,
         {F::kAI, F::kAIUnit, F::kGround, F::kCitizen, F::kGroundCitizen, F::kCar}},
        {"AI-Boss-Fly-MothershipBFGCore",
         ObjectTypeId::kAIBossFlyMothershipBFGCore,
         {F::kAI, F::kAIUnit, F::kFly, F::kBoss, F::kAnyBoss, F::kBossMothership, F::kMothership}},
        {"AI-Ground-CarGame",
         ObjectTypeId::kAIGroundCarGame,
         {F::kAI, F::kAIUnit, F::kGround, F::kCar, F::kGroundCar}},
        {"FakeRobotHead",
         ObjectTypeId::kFakeRobotHead,
         {F::kFake, F::kFakeRobot, F::kRobot, F::kRobotHead}},
        {"BuildingGasObjective",
         ObjectTypeId::kBuildingGasObjective,
         {F::kBuilding, F::kBuildingGas, F::kObjective}},
        // Case counts: the capital-B family matches neither of these.
        {"CardboardCityFalseWall",
         ObjectTypeId::kCardboardCityFalseWall,
         {F::kCar, F::kCardboardCity}},
        {"CardBoardCityX", ObjectTypeId::kOther, {F::kCar, F::kCardBoardCity}},
        {"CoilFence", ObjectTypeId::kCoilFence, {F::kCoil, F::kCoilFence}},
        {"SpawnTank", ObjectTypeId::kOther, {F::kSpawn, F::kTank}},
        // "AI" without its dash is a family of its own.
        {"TRAIN", ObjectTypeId::kOther, {F::kAI}},
        {"ai-ground-tank", ObjectTypeId::kOther, {}},
        {"", ObjectTypeId::kOther, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ObjectKind kind(c.name);
        EXPECT_EQ(kind.Id(), c.id);
        EXPECT_TRUE(kind.Is(c.id));
        EXPECT_EQ(FamiliesOf(kind), c.families);
    }
    EXPECT_EQ(FamiliesOf(ObjectKind()), std::set<TypeFamily>());
    EXPECT_TRUE(ObjectKind().Is(ObjectTypeId::kOther));
}

TEST(ObjectTypes, ContainsMatchesAnyPartAsWritten) {
    struct Case {
        const char* text;
        const char* part;
        bool found;
    };
    const Case cases[] = {
        {"./assets/levels/endless.lua", "endless", true},
        {"Ground-", "Ground-", true},
        {"AI-Ground-Tank", "ground", false},
        {"Tank", "AI-Ground-Tank", false},
        {"anything", "", true},
        {"", "x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Contains(c.text, c.part), c.found) << c.text << " / " << c.part;
    }
    EXPECT_STREQ(TypeFamilyPart(TypeFamily::kGround), "Ground-");
}

} // namespace
