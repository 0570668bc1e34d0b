-- Ubergold, the feature film's level: a long city from the robot's start south to the boss
-- arena. The robot starts where it comes back after a death, (-50, -55), and the districts
-- follow it southwards in story order, each holding its objectives and closed to the south
-- by a cardboard barrier that falls when they are gone: a robot that comes back finds every
-- barrier it opened behind it on its way to the current objective. The street at x = -24 to
-- -64 stays open for the camera flights, and the boss arena stays where the boss's cameras
-- look, about (-50, -1822). The city north of the start is seen in the opening flight; a fence
-- closes the playable part.
--
-- Object types are named in double quotes, one to a line: the resource loader reads the
-- script that way to find what to load before the level starts.

-- Creates an object of the type, sets its position and lets its components take it.
local function Place(typeName, x, y, z)
    local object = LuaGameObject(CreateGameObject(typeName))
    if Valid(object:GetObject()) then
        object:SetPosition(x, y, z)
        object:FinalizeMore()
    end
    return object
end

-- A hollow tower of building blocks, nx wide, ny high and nz deep, centred on (x, z), its
-- top layer closed by a roof.
local function Tower(nx, ny, nz, x, z)
    for j = 0, ny - 1 do
        for i = 0, nx - 1 do
            for k = 0, nz - 1 do
                local wall = i == 0 or k == 0 or i == nx - 1 or k == nz - 1
                if wall or j == ny - 1 then
                    Place("BuildingBlock", x + (i - nx / 2) * 10.01 + 5.005, j * 10.01 + 5.005,
                          z + (k - nz / 2) * 10.01 + 5.005)
                end
            end
        end
    end
end

Place("Ground", 0, -0.5, 0)
Place("InvisiblePlane", 0, 0, 0)

-- Where the robot comes back after a death, looking south.
Place("Robot", -50, 6.75, -55)

-- A barrier of blocks from x0 to x1, at z.
local function Barrier(typeName, z, x0, x1)
    for x = x0, x1, 10.01 do
        Place(typeName, x, 5.005, z)
    end
end

-- A barrier of three signs across the same width, at z, facing the robot as it comes from
-- the north: each says what to do to open it.
local function SignBarrier(typeName, z)
    for x = -80, 12, 46 do
        Place(typeName, x, 11.5, z)
    end
end

-- The city's edge: a straight fence of electrified sections, each about 120 long and 20
-- high, from (x0, z0) to (x1, z1) along x or along z. It stands through the whole story:
-- only the arena's own gate blockers go when the boss comes.
local function Fence(x0, z0, x1, z1)
    local alongX = z0 == z1
    local length = alongX and math.abs(x1 - x0) or math.abs(z1 - z0)
    local count = math.ceil(length / 120)
    local step = length / count
    for i = 0, count - 1 do
        local t = (i + 0.5) * step
        local object = LuaGameObject(CreateGameObject("GateBlockerFence"))
        if Valid(object:GetObject()) then
            if alongX then
                object:SetPosition(math.min(x0, x1) + t, 10, z0)
            else
                -- A quarter turn about y: the section's length runs along z.
                object:SetPosition(x0, 10, math.min(z0, z1) + t)
                object:SetOrientation(0, 0, -1, 0, 1, 0, 1, 0, 0)
            end
            object:SetScale(step / 10, 2, 1)
            object:FinalizeMore()
        end
    end
end
Fence(-189, 720, 121, 720)
Fence(-189, -1900, 121, -1900)
Fence(-189, -1900, -189, 720)
Fence(121, -1900, 121, 720)

-- Ordinary blocks along both sides of the street, north to south (the kinds follow on from
-- one block to the next as they did when the start lay further north).
local kinds = {
    {"BuildingApartment", 20.5},
    {"BuildingHighrise", 36},
    {"BuildingStore", 6},
}
local n = 2
for z = 1639, -1500, -60 do
    local kind = kinds[n % 3 + 1]
    Place(kind[1], -124, kind[2], z)
    Place(kind[1], 56, kind[2], z + 30)
    n = n + 1
end
for z = 1619, -1480, -120 do
    Place("LightPost", -14, 6.1, z)
    Place("LightPost", -74, 6.1, z)
end

-- The apartments, then the first barrier. The factory's smoke stack stands in the street by
-- the lamp posts, where its smoke rises in view of the start.
Place("BuildingApartmentObjective", 16, 20.5, -201)
Place("BuildingApartmentObjective", -94, 20.5, -241)
Place("SmokeStack", -14, 15.5, -161)
SignBarrier("CardboardCity_LeftMouse", -291)

-- The high-class district.
Place("BuildingHighClassObjective", 16, 36, -381)
Place("BuildingHighClassObjective", -99, 36, -421)
SignBarrier("CardboardCity_RightMouse", -481)

-- The tanks.
Place("AI-Ground-TankObjective", -34, 2.5, -561)
Place("AI-Ground-TankObjective", -54, 2.5, -601)
-- Two tanks hold the street at the district's north end; they turn and fire but never move.
Place("AI-Ground-TankGuard", -19, 2.5, -511)
Place("AI-Ground-TankGuard", -69, 2.5, -511)
-- The tank triggers, a pair of bands across the city: each switches the units' thinking over
-- once, when the robot first walks into it, and the end of the opening flight fires both,
-- which leaves the units thinking. Past the first (north) one everything stands and waits for
-- the robot; at the second, by the tanks, the fight begins. A robot that never comes (the
-- objectives skipped) leaves the units thinking all along. Each band reaches far beyond the
-- city on both sides and from the ground to the ceiling: a robot that went around the second
-- or jumped over it would leave every unit standing for the rest of the level.
local function TankTrigger(z)
    local object = LuaGameObject(CreateGameObject("TriggerTank"))
    if Valid(object:GetObject()) then
        object:SetPosition(-34, 150, z)
        object:SetScale(100, 16, 1)
        object:FinalizeMore()
    end
end
TankTrigger(-491)
TankTrigger(-536)
SignBarrier("CardboardCity_Laser", -661)

-- The gas stations.
Place("BuildingGasObjective", 16, 6, -741)
Place("BuildingGasObjective", -99, 6, -781)
SignBarrier("CardboardCity_GasStation", -841)

-- The headquarters, and the ambush square walled off beyond it.
Place("BuildingBaseHeadquarters", 16, 36, -941)
Barrier("CardboardCityFalseWall", -1041, -104, 36)
Barrier("CardboardCityFalseWall", -1241, -104, 36)

-- The power objects, between the ambush square and the arena.
Place("BuildingPowerRelayStation", 16, 6, -1311)
Place("BuildingPowerRelayStation", -99, 6, -1361)
Place("BuildingReactor", 16, 15.5, -1451)
Place("BuildingReactorCenter", -99, 15.5, -1501)

-- The arena, fenced off by coils and closed by the gate blockers until the boss comes. The
-- boss UFO comes down where the needle stands, and the camera of its arrival looks from the
-- north at the street's middle, z = -1822: the needle stands there.
Place("BuildingNeedle", -50, 36, -1822)
Place("Coil", -110, 15.5, -1700)
Place("Coil", 10, 15.5, -1700)
Place("CoilFence", -110, 15.5, -1800)
Place("CoilFence", 10, 15.5, -1800)
-- The gate reaches from fence to fence.
Barrier("GateBlocker", -1600, -184, 116)

Tower(3, 3, 3, 86, 119)
Tower(4, 2, 3, 86, -1181)
Tower(3, 4, 3, -154, -1420)

-- Where the enemies and the people come from: spawn points along the street, in each district
-- to the south. Ground units stand on the street, the flyers come in high. The spawned types,
-- named here so that they are loaded with the level:
-- "AI-Ground-Tank-Swarm"
-- "AI-Ground-Truck"
-- "AI-Ground-Jeep"
-- "AI-Ground-CarGame"
-- "AI-Seek-Missile"
-- "Rocket"
-- "Bullet"
--
-- A spawn point sends nothing while it lies within 60 degrees of the robot's facing axis, and
-- that axis points out of the robot's back: for the robot that looks and walks south, the
-- rule's "front" is north, behind it. So the first district's units come from ahead of a robot
-- that walks south: their points lie south of the start, just past the district's barrier and
-- north of z = -337, the southern edge of the part of the city its waves draw on, each farther
-- from the start than its least distance (200 for a tank, up to 250 for a helicopter), and
-- spread across the city, so that those out by the fences still send while the robot stands at
-- the apartments. The wave begins as the district's barrier falls; the barrier's blast throws
-- its pieces and shoves what stands by, but harms no one, so the units made at once come on
-- with the rest (and the tanks waiting against the tank district's barrier meet the robot
-- whole). The people's
-- spawners lie south of the start too, nearer to it than 251, the distance beyond which a
-- citizen leaves: one made farther away would die on its first step.
local spawns = {
    {"CitizenSpawner", -29, 1, -186},
    {"CitizenWalkSpawner", -19, 1, -156},
    {"CitizenSpawner", -64, 1, -266},
    {"CitizenWalkSpawner", -69, 1, -221},
    {"CitizenWalkSpawner", -49, 1, -276},
    {"SpawnTraffic", -34, 1.5, -231},
    {"SpawnTraffic", -59, 1.5, -316},
    {"SpawnTank", -44, 2.5, -321},
    {"SpawnTank", 100, 2.5, -331},
    {"SpawnTank", -170, 2.5, -331},
    {"SpawnTruck", -24, 2.5, -331},
    {"SpawnTruck", 100, 2.5, -281},
    {"SpawnJeep", -64, 2.5, -311},
    {"SpawnJeep", -170, 2.5, -281},
    {"SpawnHelicopter", -14, 60, -331},
    {"SpawnHelicopter", -114, 60, -321},
    {"SpawnSwarm", -44, 2.5, 619},
    {"SpawnMissile", -44, 40, 469},
    {"SpawnTransport", -44, 80, 669},
    {"SpawnMediumUFO", -44, 100, 569},
    {"SpawnTraffic", -54, 1.5, -401},
    {"SpawnTank", -44, 2.5, -551},
    {"SpawnTruck", -34, 2.5, -731},
    {"SpawnJeep", -54, 2.5, -801},
    {"SpawnHelicopter", -74, 60, -581},
    {"SpawnMissile", -44, 40, -781},
    {"SpawnTank", -44, 2.5, -981},
    {"SpawnSwarm", -44, 2.5, -1131},
    {"SpawnTruck", -34, 2.5, -1181},
    {"SpawnJeep", -54, 2.5, -1281},
    {"SpawnHelicopter", -44, 60, -1081},
    {"SpawnTransport", -44, 80, -1281},
    {"SpawnMediumUFO", -44, 100, -1231},
    {"SpawnTank", -44, 2.5, -1400},
    {"SpawnTruck", -34, 2.5, -1530},
    {"SpawnHelicopter", -44, 60, -1460},
    {"SpawnMissile", -44, 40, -1540},
}
for _, s in ipairs(spawns) do
    Place(s[1], s[2], s[3], s[4])
end
