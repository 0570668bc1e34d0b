// The game logic's score categories in their fixed order: what it counts in the level, counts
// as placed by the AI and counts as killed. Each gives its symbol, the type name the logic
// spawns and classifies by, its column in the story waves (-1: none) and its endless growth
// (start target, cap, growth interval, interval step; all 0: it does not grow). The spawners
// walk the categories up to Car. This is the one list: GameLogicProcess's Category values,
// kCategoryCount, the names, the wave columns and the endless rows are made from it.
// Included with SCORE_CATEGORY(symbol, name, wave column, start, cap, interval, step) defined;
// no include guard on purpose.
// clang-format off
//             symbol              name                                       wave start cap interval step
SCORE_CATEGORY(Tank,               object_type::kAIGroundTank,                0,   6,    18, 60.0f,   5.0f)   // 0
SCORE_CATEGORY(Helicopter,         object_type::kAIFlyHelicopter,             1,   3,    14, 60.0f,   4.1f)   // 1
// The AI's homing missile.
SCORE_CATEGORY(Missile,            object_type::kAISeekMissile,               2,   0,    6,  30.0f,   0.0f)   // 2
SCORE_CATEGORY(Citizen,            object_type::kAIGroundCitizenCardboard,    -1,  20,   20, 100.0f,  0.0f)   // 3
SCORE_CATEGORY(MediumUFO,          object_type::kAIFlyMediumUFO,              -1,  0,    8,  60.0f,   10.0f)  // 4
SCORE_CATEGORY(Truck,              object_type::kAIGroundTruck,               3,   0,    12, 114.0f,  0.0f)   // 5
SCORE_CATEGORY(Jeep,               object_type::kAIGroundJeep,                4,   0,    0,  116.0f,  0.0f)   // 6
SCORE_CATEGORY(Transport,          object_type::kAIFlyTransport,              5,   0,    0,  60.0f,   3.7f)   // 7
SCORE_CATEGORY(TankSwarm,          object_type::kAIGroundTankSwarm,           -1,  0,    0,  200.0f,  0.0f)   // 8
SCORE_CATEGORY(BossUFO,            "Boss",                                    -1,  0,    0,  200.0f,  0.0f)   // 9
SCORE_CATEGORY(Car,                object_type::kAIGroundCarGame,             -1,  4,    8,  200.0f,  0.0f)   // 10
SCORE_CATEGORY(MothershipCore,     "AI-Fly-Boss-Mothership",                  -1,  0,    0,  0.0f,    0.0f)   // 11
SCORE_CATEGORY(Building,           "Building",                                -1,  0,    0,  0.0f,    0.0f)   // 12
SCORE_CATEGORY(Lightpost,          "Lightpost",                               -1,  0,    0,  0.0f,    0.0f)   // 13
SCORE_CATEGORY(ApartmentObjective, object_type::kBuildingApartmentObjective,  -1,  0,    0,  0.0f,    0.0f)   // 14
SCORE_CATEGORY(HighClassObjective, object_type::kBuildingHighClassObjective,  -1,  0,    0,  0.0f,    0.0f)   // 15
SCORE_CATEGORY(TankObjective,      object_type::kAIGroundTankObjective,       -1,  0,    0,  0.0f,    0.0f)   // 16
SCORE_CATEGORY(GasObjective,       object_type::kBuildingGasObjective,        -1,  0,    0,  0.0f,    0.0f)   // 17
SCORE_CATEGORY(PowerRelay,         object_type::kBuildingPowerRelayStation,   -1,  0,    0,  0.0f,    0.0f)   // 18
SCORE_CATEGORY(Headquarters,       object_type::kBuildingBaseHeadquarters,    -1,  0,    0,  0.0f,    0.0f)   // 19
// clang-format on
