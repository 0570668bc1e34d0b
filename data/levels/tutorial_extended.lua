-- The tutorial: a quiet corner of the city laid out ahead of the robot, which starts at the
-- origin facing south (-z), +x on its left. A sign stands before each lesson, facing the
-- start, saying which control to use and what to do: walk to the tower, punch it down, throw
-- a block at the house, jump and pound the ground, burn the store with the laser. Each
-- lesson is a short walk from the one before, and the first view holds the way to the tower.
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

Place("Ground", 0, -0.5, 0)
Place("InvisiblePlane", 0, 0, 0)

Place("Robot", 0, 6.75, 0)

-- The level's edge: a straight fence of electrified sections, each about 120 long and 20
-- high, from (x0, z0) to (x1, z1) along x or along z.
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

-- The edge of the lessons' corner.
Fence(-100, 40, 100, 40)
Fence(-100, -330, 100, -330)
Fence(-100, -330, -100, 40)
Fence(100, -330, 100, 40)

-- Walking: the first sign stands ahead on the left.
Place("LightPost", -25, 6.1, -20)
Place("LightPost", 25, 6.1, -20)
Place("TutorialSignWalk", 22, 11, -45)

-- Punching: a tower of 3 x 2 x 3 blocks (eight in each layer's walls and one in the roof)
-- ahead on the right, beside the robot in the first view: x = -43 .. -13, its north face at
-- z = -100; its sign stands on its right.
Place("TutorialSignPunch", -62, 11, -90)
for j = 0, 1 do
    for i = 0, 2 do
        for k = 0, 2 do
            if i ~= 1 or k ~= 1 or j == 1 then
                Place("BuildingBlock", -28 + (i - 1) * 10.01, j * 10.01 + 5.005,
                      -115 + (k - 1) * 10.01)
            end
        end
    end
end

-- Grabbing and throwing: the blocks knocked off the tower, and the house beyond them.
Place("TutorialSignGrab", 20, 11, -130)
Place("BuildingApartment", 40, 20.5, -180)

-- Jumping and pounding: the open ground past the tower.
Place("TutorialSignJump", -30, 11, -175)

-- The laser: the store on the left, past its sign.
Place("TutorialSignLaser", 30, 11, -220)
Place("BuildingStore", 65, 6, -260)

-- Citizens to step around, beyond the lessons.
Place("CitizenSpawner", 0, 0, -300)
