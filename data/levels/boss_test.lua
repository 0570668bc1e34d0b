-- A small test level for the bosses' camera shots: the story's objective script with no
-- objective to hold it, so that it goes from the opening flight straight through the empty
-- districts and ambush to the power-down, which calls the boss UFO to the needle at the end
-- of the street, where the camera of its arrival looks. The street and the needle stand
-- where the feature film has them.
--
-- Object types are named in double quotes, one to a line: the resource loader reads the
-- script that way to find what to load before the level starts.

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

-- The robot looks south down the street towards the arena.
Place("Robot", -76, 6.75, -1200)

for z = -1000, -1500, -100 do
    Place("BuildingApartment", -150, 20.5, z)
    Place("BuildingApartment", 30, 20.5, z + 50)
end

-- The boss UFO comes down where the needle stands.
Place("BuildingNeedle", -50, 36, -1822)
