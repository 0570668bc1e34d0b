/*
 * Runs Lua chunks through the LuaTest fixture's handler and checks what the script bindings do.
 * The results are read back as script globals, and fake targets record the objects asked for, the
 * renderer messages sent and the particle-script messages sent. Run returns the captured log.
 * RunClean is used where a chunk must succeed, and RunFailing returns the error text a test
 * searches. A pointer a script holds is checked against what it claims to be (a live object,
 * particle system or orientation) before it is used. The tests also cover bounds on numbers, on
 * object counts and on repeated log lines, parameter streams, parenting, random numbers, and
 * wrappers outliving their objects.
 */
#include "content/lua_bindings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <set>

#include "content/lua_test_fixture.h"
#include "content/particle_system_link.h"
#include "core/component.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/math_functions.h"
#include "core/matrix.h"
#include "platform/system/crt_rand.h"

namespace {

using lua_test::LuaTest;

// Counts the calls the object makes on it.
class CountingComponent : public Component {
  public:
    // Update does nothing. Only Finalize is counted, which is what FinalizeMore is checked
    // against.
    void Update(float) override {}
    void Finalize() override { ++finalized; }
    int finalized = 0;
};

// Stands in for the renderer's particle systems, which are components.
class FakeLink : public ParticleSystemLink {
  public:
    // Registers itself with the handler on construction and unregisters on destruction. It
    // therefore lives for one test's scope, and the handler must outlive it.
    explicit FakeLink(LuaHandler& host) : m_host(host) { m_host.SetParticleSystems(this); }
    ~FakeLink() override { m_host.SetParticleSystems(nullptr); }

    // Records every name asked for, in order, but makes a system only for "smoke". Any other name
    // gives the script a null pointer.
    ParticleSystemCPU* Create(const std::string& name) override {
        created.push_back(name);
        return name == "smoke" ? System() : nullptr;
    }
    void SetBornDelayHigh(ParticleSystemCPU* system, float seconds) override {
        high.push_back(seconds);
    }
    void SetBornDelayLow(ParticleSystemCPU* system, float seconds) override {
        low.push_back(seconds);
    }
    // Only the one smoke system is live, and only it maps to the counting component that
    // AttachParticleSystem adds to the object.
    bool IsLive(const ParticleSystemCPU* system) override { return system == System(); }
    Component* AsComponent(ParticleSystemCPU* system) override {
        return system == System() ? &component : nullptr;
    }

    // The component's address, taken for the system it is.
    ParticleSystemCPU* System() { return reinterpret_cast<ParticleSystemCPU*>(&component); }

    CountingComponent component;
    // These record calls in order. high and low hold the seconds passed, so a test can check the
    // conversion of non-numbers.
    std::vector<std::string> created;
    std::vector<float> high;
    std::vector<float> low;

  private:
    LuaHandler& m_host;
};

// Each test runs against the fixture's state m_state and its handler m_handler.
class LuaBindingsTest : public LuaTest {
  protected:
    // An object made by the fake state, also known to the script as `obj` wrapped in `o`.
    GameObject* MakeObject(const char* type = "Tank") {
        // Leaves `obj` as the raw pointer and `o` as its wrapper. For a type the state does not
        // know, obj is null, and o is a wrapper holding no object.
        RunClean(std::string("obj = CreateGameObject('") + type + "')\no = LuaGameObject(obj)");
        return static_cast<GameObject*>(Pointer("obj"));
    }
};

TEST_F(LuaBindingsTest, CreateGameObjectAsksTheObjectTarget) {
    RunClean("tank = CreateGameObject('Tank')\n"
             "typo = CreateGameObject('Tnak')\n"
             "tankValid, typoValid, nullValid = Valid(tank), Valid(typo), Valid(GetNULL())");
    // Both names reach the object target even though only Tank is made, and Valid is false for the
    // failed one and for GetNULL.
    EXPECT_EQ(m_state.m_requests, (std::vector<std::string>{"Tank", "Tnak"}));
    ASSERT_EQ(m_state.m_objects.size(), 1u);
    EXPECT_EQ(Pointer("tank"), m_state.m_objects[0].get());
    EXPECT_EQ(Pointer("typo"), nullptr);
    EXPECT_TRUE(Boolean("tankValid"));
    EXPECT_FALSE(Boolean("typoValid"));
    EXPECT_FALSE(Boolean("nullValid"));

    // A second fake state bound under id 22. SetObjectTarget with the same id sends the next
    // CreateGameObject to that state instead of m_state.
    lua_test::FakeState menu({"Button"});
    menu.Bind(&m_root, 22);
    m_handler.SetObjectTarget(22);
    RunClean("button = CreateGameObject('Button')");
    EXPECT_EQ(menu.m_requests.size(), 1u);
    EXPECT_NE(Pointer("button"), nullptr);
}

// A type the level does not know gives the script a null object, as before, and the log one
// line naming the script and the type; a script asking for names without end names a few.
TEST_F(LuaBindingsTest, CreateGameObjectOfAnUnknownTypeIsNamedOnceWithItsScript) {
    // Three Tnak requests, one known Tank and fifty made-up types. The known type is never logged,
    // and Tnak is named once however often it is asked for.
    const std::string log = Run("for i = 1, 3 do CreateGameObject('Tnak') end\n"
                                "CreateGameObject('Tank')\n"
                                "for i = 1, 50 do CreateGameObject('made up ' .. i) end");
    EXPECT_TRUE(lua_test::ErrorLines(log).empty()) << log;
    EXPECT_NE(log.find("test: CreateGameObject(\"Tnak\") made no object (no object type of that "
                       "name); the script gets a null object\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("\"Tank\""), std::string::npos) << log;
    EXPECT_NE(log.find("test: CreateGameObject made no object of more types"), std::string::npos)
        << log;
    // Nine lines in all: the Tnak line, the summary line, and lines for the first of the made-up
    // types.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 9) << log;
}

// A script looping on CreateGameObject gets its objects up to the bound, then null objects
// that ask the level for nothing, and one line names it with the first type refused.
TEST_F(LuaBindingsTest, AScriptMakesObjectsUpToTheBoundAndIsNamedOnceBeyondIt) {
    // bound - 1 calls plus `last` make exactly bound objects. The hundred after them and the Jeep
    // never reach m_requests, and the single line names Tank, the first type refused, not Jeep.
    const std::size_t bound = LuaHandler::kMaxObjectsPerState;
    const std::string log = Run("for i = 1, " + std::to_string(bound - 1) +
                                " do CreateGameObject('Tank') end\n"
                                "last = CreateGameObject('Tank')\n"
                                "for i = 1, 100 do CreateGameObject('Tank') end\n"
                                "beyond = CreateGameObject('Jeep')");
    EXPECT_TRUE(lua_test::ErrorLines(log).empty()) << log;
    EXPECT_EQ(m_state.m_objects.size(), bound);
    EXPECT_EQ(m_state.m_requests.size(), bound);
    EXPECT_NE(Pointer("last"), nullptr);
    EXPECT_EQ(Pointer("beyond"), nullptr);
    EXPECT_EQ(log, "test: a script makes at most " + std::to_string(bound) +
                       " objects; CreateGameObject(\"Tank\") and every later one get a null "
                       "object\n");
}

// A handler bound to no state makes nothing and raises no error. The object comes back invalid,
// and the fixture's state sees no request.
TEST_F(LuaBindingsTest, AnUnboundHandlerCreatesNothing) {
    LuaHandler alone;
    testing::internal::CaptureStdout();
    alone.DoString("made = Valid(CreateGameObject('Tank'))", "alone");
    EXPECT_TRUE(lua_test::ErrorLines(testing::internal::GetCapturedStdout()).empty());
    lua_getglobal(alone.CurrentState(), "made");
    EXPECT_FALSE(lua_toboolean(alone.CurrentState(), -1));
    lua_pop(alone.CurrentState(), 1);
    EXPECT_TRUE(m_state.m_requests.empty());
}

TEST_F(LuaBindingsTest, PositionVelocityAndScaleRoundTrip) {
    GameObject* const object = MakeObject();
    ASSERT_NE(object, nullptr);
    RunClean("o:SetPosition(1, 2, 3)\n"
             "o:SetVelocity(-4, 5.5, 0)\n"
             "o:SetScale(2, 2, 0.5)\n"
             "px, py, pz = o:GetPosition()\n"
             "vx, vy, vz = o:GetVelocity()\n"
             "sx, sy, sz = o:GetScale()");
    EXPECT_EQ(Number("px"), 1.0);
    EXPECT_EQ(Number("py"), 2.0);
    EXPECT_EQ(Number("pz"), 3.0);
    EXPECT_EQ(Number("vx"), -4.0);
    EXPECT_EQ(Number("vy"), 5.5);
    EXPECT_EQ(Number("vz"), 0.0);
    EXPECT_EQ(Number("sx"), 2.0);
    EXPECT_EQ(Number("sz"), 0.5);
    EXPECT_EQ(object->position.y, 2.0f);
    // Only the setters that ran raise their flags. Orientation was not set, so orientationChanged
    // stays false.
    EXPECT_TRUE(object->positionChanged);
    EXPECT_TRUE(object->velocityChanged);
    EXPECT_FALSE(object->orientationChanged);
}

// A number an object's transform cannot hold (not finite, or far beyond any level) is
// refused: one line names the script's place, the call, the object and what it keeps, the
// object keeps it, and the script runs on. Numbers up to a million are taken as they are.
TEST_F(LuaBindingsTest, ATransformNumberThatIsNotFiniteOrTooLargeIsRefusedByName) {
    // The limit is inclusive: -1000001 is refused while 1000000, -1000000 and a scale of 1e6 are
    // taken. A refused number is shown as %g-style text such as nan, inf or 1e+308.
    GameObject* const object = MakeObject();
    ASSERT_NE(object, nullptr);
    const struct {
        const char* call;
        const char* shown; // the call as the line gives it; empty: taken
    } cases[] = {
        {"SetPosition(0/0, 2, 3)", "SetPosition(nan, 2, 3)"},
        {"SetPosition(1, math.huge, 3)", "SetPosition(1, inf, 3)"},
        {"SetPosition(1, 2, -math.huge)", "SetPosition(1, 2, -inf)"},
        {"SetPosition(1e308, 2, 3)", "SetPosition(1e+308, 2, 3)"},
        {"SetPosition(-1000001, 2, 3)", "SetPosition(-1000001, 2, 3)"},
        {"SetVelocity(1, 0/0, 3)", "SetVelocity(1, nan, 3)"},
        {"SetScale(1e308, 1, 1)", "SetScale(1e+308, 1, 1)"},
        {"SetOrientation(1, 0, 0, 0, 1, 0, 0, 0, 0/0)",
         "SetOrientation(1, 0, 0, 0, 1, 0, 0, 0, nan)"},
        {"SetOrientation(1, 0, 0, 0, 1e308, 0, 0, 0, 1)",
         "SetOrientation(1, 0, 0, 0, 1e+308, 0, 0, 0, 1)"},
        {"SetPosition(-1900.5, 1000000, -1000000)", ""},
        {"SetScale(0.001, 100, 1e6)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // Each case in a state of its own: a state names its first few refusals only.
        m_handler.SwitchState(m_handler.CreateState());
        // The new state has no globals, so the same object is exposed again as obj and wrapped
        // again as o.
        SetPointer("obj", object);
        RunClean("o = LuaGameObject(obj)");
        // Known values and cleared flags, so that after a refusal an unchanged object and false
        // flags show that nothing was written.
        object->SetPosition(Vector(7, 8, 9));
        object->SetVelocity(Vector(0, 0, 0));
        object->SetScale(Vector(1, 1, 1));
        object->SetOrientation(Quaternion{});
        object->positionChanged = object->velocityChanged = object->orientationChanged = false;
        const std::string log = Run(std::string("before = 1\no:") + c.call + "\nafter = 2");
        EXPECT_TRUE(lua_test::ErrorLines(log).empty()) << log;
        EXPECT_EQ(Number("after"), 2.0) << "the script runs on";
        if (*c.shown == '\0') {
            EXPECT_EQ(log, "");
            continue;
        }
        const std::string expectedStart = std::string("[string \"test\"]:2: ") + c.shown +
                                          " of the \"Tank\" object (id " +
                                          std::to_string(object->id) +
                                          ") refused: each number must be finite and within "
                                          "1000000; it keeps its ";
        // rfind at 0 returns 0 only when the log starts with the expected text.
        EXPECT_EQ(log.rfind(expectedStart, 0), 0u) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(object->position, Vector(7, 8, 9));
        EXPECT_EQ(object->velocity, Vector(0, 0, 0));
        EXPECT_EQ(object->scale, Vector(1, 1, 1));
        EXPECT_EQ(object->orientation.w, 1.0f);
        EXPECT_FALSE(object->positionChanged || object->velocityChanged ||
                     object->orientationChanged);
    }
    // Checks what the line says the object keeps: place and scale are printed with their values,
    // and orientation is named only.
    m_handler.SwitchState(m_handler.CreateState());
    SetPointer("obj", object);
    RunClean("o = LuaGameObject(obj)");
    object->SetPosition(Vector(7, 8, 9));
    EXPECT_NE(Run("o:SetPosition(0/0, 0, 0)").find("; it keeps its place (7, 8, 9)\n"),
              std::string::npos);
    object->SetScale(Vector(2, 2, 0.5f));
    EXPECT_NE(Run("o:SetScale(0/0, 0, 0)").find("; it keeps its scale (2, 2, 0.5)\n"),
              std::string::npos);
    EXPECT_NE(
        Run("o:SetOrientation(0/0, 0, 0, 0, 1, 0, 0, 0, 1)").find("; it keeps its orientation\n"),
        std::string::npos);
}

// A script refusing in a loop names its first eight refusals, then says that more follow.
TEST_F(LuaBindingsTest, AScriptRefusedInALoopNamesAFewAndSaysMoreFollow) {
    MakeObject();
    // Every pass refuses the y value. Passes 1 to 8 are named and pass 9 onward is not, so the log
    // has nine lines counting the summary.
    const std::string log = Run("for i = 1, 1000 do o:SetPosition(i, 0/0, 0) end");
    EXPECT_TRUE(lua_test::ErrorLines(log).empty()) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 9) << log;
    EXPECT_NE(log.find("SetPosition(8, nan, 0)"), std::string::npos) << log;
    EXPECT_EQ(log.find("SetPosition(9, nan, 0)"), std::string::npos) << log;
    EXPECT_NE(log.find("test: more values are refused; they are not named\n"), std::string::npos)
        << log;
}

TEST_F(LuaBindingsTest, OrientationRoundTripsThroughTheMatrix) {
    GameObject* const object = MakeObject();
    // A rotation about Y followed by one about X, so that all nine entries matter. %.9g prints
    // each float with enough digits to read back as the same float.
    const Float4x4 turn =
        Math::MatrixMultiply(Math::MatrixRotationY(0.6f), Math::MatrixRotationX(-0.3f));
    std::string rows;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            char number[32];
            std::snprintf(number, sizeof(number), "%.9g", turn(r, c));
            rows += (rows.empty() ? "" : ", ") + std::string(number);
        }
    }
    RunClean("o:SetOrientation(" + rows +
             ")\n"
             "q = o:GetOrientation()\n"
             "x, y, z = QuatTimesVector(q, 1, 2, 3)");
    EXPECT_TRUE(object->orientationChanged);
    // GetOrientation hands the script the address of the object's quaternion, so later changes to
    // the object show through q.
    EXPECT_EQ(Pointer("q"), &object->orientation) << "the live quaternion, not a copy";

    // The script's rotation agrees with the matrix it was given.
    const Float4 expected = Math::Vec3Transform(Float3{1, 2, 3}, turn);
    // The matrix goes through a quaternion in single precision, hence the 1e-4 tolerance.
    EXPECT_NEAR(Number("x"), expected.x, 1e-4);
    EXPECT_NEAR(Number("y"), expected.y, 1e-4);
    EXPECT_NEAR(Number("z"), expected.z, 1e-4);
    const Quaternion& q = object->orientation;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);

    // The handle follows later turns of the object.
    object->SetOrientation(Quaternion{});
    RunClean("x, y, z = QuatTimesVector(q, 1, 2, 3)");
    EXPECT_NEAR(Number("x"), 1.0, 1e-6);
    EXPECT_NEAR(Number("z"), 3.0, 1e-6);
}

TEST_F(LuaBindingsTest, StreamWritesEachTypeAsComponentsReadIt) {
    struct Case {
        const char* type;
        const char* value; // Lua expression
        // The bytes expected are in host order, here little-endian: int 5 is {5, 0, 0, 0}.
        std::vector<u8> bytes;
    };
    auto floats = [](std::initializer_list<float> values) {
        std::vector<u8> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.begin(), bytes.size());
        return bytes;
    };
    const double half = 0.5;
    std::vector<u8> doubleBytes(8);
    std::memcpy(doubleBytes.data(), &half, 8);
    // -2.9 truncates to -2, and long is written in four bytes. bool 0 gives 1 because 0 is true in
    // Lua, and a number passed as string is written as its text with a NUL. vector fields skip
    // empty parts, fill missing ones with 0, ignore extras, and read unparseable text as 0. An
    // unknown type such as colour writes no bytes but still records its name and type.
    const Case cases[] = {
        {"int", "5", {5, 0, 0, 0}},
        {"int", "-2.9", {0xFE, 0xFF, 0xFF, 0xFF}},
        {"long", "258", {2, 1, 0, 0}},
        {"float", "1.5", floats({1.5f})},
        {"double", "0.5", doubleBytes},
        {"bool", "true", {1}},
        {"bool", "false", {0}},
        {"bool", "0", {1}},
        {"string", "'xy'", {'x', 'y', 0}},
        {"string", "12", {'1', '2', 0}},
        {"vector3", "'1.5,2 ,, 3'", floats({1.5f, 2, 3})},
        {"vector3", "'4'", floats({4, 0, 0})},
        {"vector4", "'1 2 3 4 5'", floats({1, 2, 3, 4})},
        {"vector3", "'+2, -1e1, x'", floats({2, -10, 0})},
        {"colour", "'red'", {}},
    };
    for (const Case& c : cases) {
        // A new object for each case, so each stream starts empty and its first record is at
        // offset 0.
        GameObject* const object = MakeObject();
        const std::string call =
            std::string("o:Stream('Param', '") + c.type + "', " + c.value + ")";
        RunClean(call);
        const StreamMap& stream = object->parameters;
        ASSERT_EQ(stream.Size(), c.bytes.size()) << call;
        EXPECT_EQ(std::vector<u8>(stream.Data(), stream.Data() + stream.Size()), c.bytes) << call;
        EXPECT_EQ(stream.GetName(0), "Param") << call;
        EXPECT_EQ(stream.GetType(0), c.type) << call;
    }
}

TEST_F(LuaBindingsTest, StreamAppendsInOrderAndFinalizeMoreNotifiesComponents) {
    GameObject* const object = MakeObject();
    CountingComponent component;
    object->AddComponent(ComponentType::Graphic, &component);
    RunClean("o:Stream('Speed', 'float', 2)\n"
             "o:Stream('Offset', 'vector3', '0, 1, 0')\n"
             "o:FinalizeMore()");
    // A float of 4 bytes plus a vector3 of 12 bytes gives 16. GetName takes a byte offset, and
    // Offset starts at 4.
    EXPECT_EQ(object->parameters.Size(), 16u);
    EXPECT_EQ(object->parameters.GetName(4), "Offset");
    EXPECT_EQ(component.finalized, 1);

    // A component that read the parameters leaves the stream in reading mode; a later
    // unknown type still records where the next value starts.
    float speed = 0.0f;
    // Reads the first value back, which puts the stream in reading mode.
    object->parameters.ReadFloat(speed);
    EXPECT_EQ(speed, 2.0f);
    RunClean("o:Stream('Tag', 'unknown', 1)\no:Stream('Count', 'int', 7)");
    // After the read, the two Stream calls leave four bytes. The name looked up at offset 0 is
    // still Speed, the earliest record at that offset.
    EXPECT_EQ(object->parameters.Size(), 4u);
    EXPECT_EQ(object->parameters.GetName(0), "Speed") << "the first record of an offset stays";
    // The component lives on this stack frame, so it is removed before the frame ends.
    object->RemoveComponent(&component, false);
}

TEST_F(LuaBindingsTest, MethodsOnANullObjectOrWithNullArgumentsRaiseErrors) {
    // Tnak is unknown, so o is a wrapper holding no object, and its methods raise errors.
    MakeObject("Tnak");
    const std::pair<const char*, const char*> cases[] = {
        {"o:SetPosition(1, 2, 3)", "holds no object"},
        {"local x = o:GetPosition()", "holds no object"},
        {"o:Stream('a', 'int', 1)", "holds no object"},
        {"o:FinalizeMore()", "holds no object"},
        {"LuaParticleSystem(GetNULL()):SetBornDelayHigh(1)", "holds no particle system"},
    };
    for (const auto& [chunk, expected] : cases) {
        EXPECT_NE(RunFailing(chunk).find(expected), std::string::npos) << chunk;
    }
    // These do not reach the object.
    RunClean("same = o:GetObject() == GetNULL()\no:SetObject(GetNULL())");
    EXPECT_TRUE(Boolean("same"));

    GameObject* const object = MakeObject();
    ASSERT_NE(object, nullptr);
    // Null parents, systems and quaternions are refused by name. Passing the wrapper o where a raw
    // pointer is wanted fails as light userdata, and wrong argument types and counts are caught
    // before anything is written.
    const std::pair<const char*, const char*> nullArguments[] = {
        {"o:SetParent(GetNULL())", "the parent is null"},
        {"o:AttachParticleSystem(nil)", "the particle system is null"},
        {"QuatTimesVector(GetNULL(), 1, 2, 3)", "the quaternion is null"},
        {"o:SetParent(o)", "light userdata"},
        {"LuaGameObject(o)", "light userdata"},
        {"o:SetPosition(1, 'two', 3)", "number expected"},
        {"o:SetPosition(1, 2)", "takes 3 argument"},
        {"o:Stream('a', 'float', 'many')", "number expected"},
    };
    for (const auto& [chunk, expected] : nullArguments) {
        EXPECT_NE(RunFailing(chunk).find(expected), std::string::npos) << chunk;
    }
    // Every failed call left the object without a parent and with an empty stream.
    EXPECT_EQ(object->parentObject, nullptr);
    EXPECT_EQ(object->parameters.Size(), 0u);
}

TEST_F(LuaBindingsTest, AMethodNeedsAnObjectOfItsOwnClass) {
    MakeObject();
    // Wrong self values: another class's wrapper, a plain table, and a table holding obj at [0],
    // so matching the table's shape is not enough. A dot call with a number as self reports that
    // the method needs its object.
    const std::pair<const char*, const char*> cases[] = {
        {"o.SetPosition(LuaParticleSystem(GetNULL()), 1, 2, 3)",
         "called on an object that is not a LuaGameObject"},
        {"o.GetPosition({})", "called on an object that is not a LuaGameObject"},
        {"o.GetPosition({[0] = obj})", "called on an object that is not a LuaGameObject"},
        {"o.SetPosition(1, 2, 3)", "needs its object"},
        {"LuaParticleSystem(GetNULL()).GetParticleSystem(o)",
         "called on an object that is not a LuaParticleSystem"},
    };
    for (const auto& [chunk, expected] : cases) {
        EXPECT_NE(RunFailing(chunk).find(expected), std::string::npos) << chunk;
    }
}

TEST_F(LuaBindingsTest, SetParentKeepsOneParentAndNoCycles) {
    GameObject* const child = MakeObject();
    // Setting the same parent twice and then moving to b must leave child on one list only.
    RunClean("child = o\n"
             "a = LuaGameObject(CreateGameObject('Building'))\n"
             "b = LuaGameObject(CreateGameObject('Building'))\n"
             "child:SetParent(a:GetObject())\n"
             "child:SetParent(a:GetObject())\n"
             "child:SetParent(b:GetObject())");
    ASSERT_EQ(m_state.m_objects.size(), 3u);
    GameObject* const a = m_state.m_objects[1].get();
    GameObject* const b = m_state.m_objects[2].get();
    EXPECT_EQ(child->parentObject, b);
    EXPECT_TRUE(a->childObjects.empty());
    EXPECT_EQ(b->childObjects, std::vector<GameObject*>{child});

    // b is child's parent, so making b the child of child would form a cycle. Parenting b to
    // itself is refused too, and b keeps no parent.
    EXPECT_NE(RunFailing("b:SetParent(child:GetObject())").find("its own ancestor"),
              std::string::npos);
    EXPECT_NE(RunFailing("b:SetParent(b:GetObject())").find("its own ancestor"), std::string::npos);
    EXPECT_EQ(b->parentObject, nullptr);
}

TEST_F(LuaBindingsTest, ParticleSystemsThroughTheRendererAndTheLink) {
    FakeLink link(m_handler);
    int fakeSystem = 0;
    m_graphics.m_system = reinterpret_cast<ParticleSystemCPU*>(&fakeSystem);
    GameObject* const object = MakeObject();
    // A name alone goes to the link, and a name with a place goes to the renderer fake, which
    // records the request in m_info. ValidateParticleSystem is true for the renderer's system and
    // false for the link's one. A non-number delay is passed as 0.
    RunClean("direct = CreateParticleSystem('smoke')\n"
             "none = CreateParticleSystem('fog')\n"
             "placed = CreateParticleSystem('fire', 1, 2, 3)\n"
             "placedValid = ValidateParticleSystem(placed)\n"
             "directValid = ValidateParticleSystem(direct)\n"
             "p = LuaParticleSystem(direct)\n"
             "p:SetBornDelayHigh(0.25)\n"
             "p:SetBornDelayLow('soon')\n"
             "same = p:GetParticleSystem() == direct\n"
             "o:AttachParticleSystem(p:GetParticleSystem())\n"
             "KillParticleSystemScript()");
    EXPECT_EQ(link.created, (std::vector<std::string>{"smoke", "fog"}));
    EXPECT_EQ(Pointer("direct"), link.System());
    EXPECT_EQ(Pointer("none"), nullptr);
    EXPECT_EQ(Pointer("placed"), m_graphics.m_system);
    ASSERT_EQ(m_graphics.m_info.size(), 1u);
    EXPECT_EQ(m_graphics.m_info[0].name, "fire");
    EXPECT_EQ(m_graphics.m_info[0].position.z, 3.0f);
    EXPECT_TRUE(Boolean("placedValid"));
    EXPECT_FALSE(Boolean("directValid"));
    EXPECT_EQ(link.high, std::vector<float>{0.25f});
    EXPECT_EQ(link.low, std::vector<float>{0.0f}) << "a non-number sets 0";
    EXPECT_TRUE(Boolean("same"));
    EXPECT_EQ(object->GetComponent(ComponentType::ParticleSystem), &link.component);
    ASSERT_EQ(m_particleScripts.m_received.size(), 1u);
    EXPECT_EQ(m_particleScripts.m_received[0].type, MSG_PARTICLE_SYSTEM_SCRIPT_KILL);
    EXPECT_EQ(m_particleScripts.m_received[0].fromId, LuaHandler::kHandlerId);

    // With a place, three coordinates are required, so two raise an error.
    EXPECT_NE(RunFailing("CreateParticleSystem('fire', 1, 2)").find("CreateParticleSystem takes"),
              std::string::npos);
    // A place no level reaches makes no system, in one line, and the script runs on.
    for (const char* place : {"0/0, 2, 3", "1, 2, math.huge", "-1e7, 2, 3"}) {
        SCOPED_TRACE(place);
        const std::string log =
            Run(std::string("far = CreateParticleSystem('fire', ") + place + ")\nafter = 3");
        EXPECT_NE(log.find("CreateParticleSystem(\"fire\", "), std::string::npos) << log;
        EXPECT_NE(log.find(") refused: each number must be finite and within 1000000; no "
                           "particle system is made\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(Pointer("far"), nullptr);
        EXPECT_EQ(Number("after"), 3.0);
        EXPECT_EQ(m_graphics.m_info.size(), 1u) << "no system asked of the renderer";
    }
    // The link's component is removed from the object before the link is destroyed at scope end.
    object->RemoveComponent(&link.component, false);
}

TEST_F(LuaBindingsTest, RendererSettingsAreSentAsFloats) {
    // Each call becomes one message, in call order, carrying a float and the handler's id.
    RunClean("SetHDRExposure(2.5)\nSetLightMultiplier(0.75)\nMotionBlur(1)");
    ASSERT_EQ(m_graphics.m_received.size(), 3u);
    const std::pair<u32, float> expected[] = {{MSG_GRAPHICS_SET_EXPOSURE_VALUE, 2.5f},
                                              {MSG_GRAPHICS_SET_LIGHT_MULTIPLIER, 0.75f},
                                              {MSG_GRAPHICS_MOTION_BLUR, 1.0f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_graphics.m_received[i].type, expected[i].first);
        EXPECT_EQ(m_graphics.m_received[i].number, expected[i].second);
        EXPECT_EQ(m_graphics.m_received[i].fromId, LuaHandler::kHandlerId);
    }
}

TEST_F(LuaBindingsTest, RandFollowsTheRuntimeGenerator) {
    // Reseeding replays the sequence. Rand(-3, 7) equals -3 + rand() % 10, so it gives -3 to 6 and
    // never 7.
    crt::SeedRand(1234);
    RunClean("seq = {} for i = 1, 20 do seq[i] = Rand(-3, 7) end");
    crt::SeedRand(1234);
    for (int i = 1; i <= 20; ++i) {
        lua_getglobal(L(), "seq");
        lua_rawgeti(L(), -1, i);
        EXPECT_EQ(lua_tonumber(L(), -1), -3 + crt::Rand() % 10) << i;
        lua_pop(L(), 2);
    }

    RunClean("seen = {} for i = 1, 3000 do seen[Rand(1, 4)] = true end\n"
             "same = Rand(5, 5)\n"
             "down = {} for i = 1, 3000 do down[Rand(5, 1)] = true end");
    lua_getglobal(L(), "seen");
    std::set<double> seen;
    // lua_next leaves the key at -2 and the value at -1, so each key is collected and then the
    // value is popped.
    for (lua_pushnil(L()); lua_next(L(), -2) != 0; lua_pop(L(), 1)) {
        seen.insert(lua_tonumber(L(), -2));
    }
    lua_pop(L(), 1);
    // hi is never drawn and lo is: Rand(1, 4) gives 1 to 3, Rand(5, 5) gives 5, and Rand(5, 1)
    // gives 2 to 5.
    EXPECT_EQ(seen, (std::set<double>{1, 2, 3}));
    EXPECT_EQ(Number("same"), 5.0);
    lua_getglobal(L(), "down");
    std::set<double> down;
    for (lua_pushnil(L()); lua_next(L(), -2) != 0; lua_pop(L(), 1)) {
        down.insert(lua_tonumber(L(), -2));
    }
    lua_pop(L(), 1);
    EXPECT_EQ(down, (std::set<double>{2, 3, 4, 5})) << "a reversed range runs down from lo";
}

TEST_F(LuaBindingsTest, FRandGivesEvenSteps) {
    // With 100 steps, each draw is a multiple of 0.01 from 0 to 0.99, and 3000 draws should hit
    // more than 90 of the 100 values. A step count below one returns lo, and one step gives only
    // lo.
    RunClean("lo, hi, bad, count = 1, 0, 0, 0\n"
             "local steps = {}\n"
             "for i = 1, 3000 do\n"
             "  local f = FRand(0, 1, 100)\n"
             "  lo, hi = math.min(lo, f), math.max(hi, f)\n"
             "  local k = f * 100\n"
             "  if math.abs(k - math.floor(k + 0.5)) > 1e-4 then bad = bad + 1 end\n"
             "  if not steps[math.floor(k + 0.5)] then steps[math.floor(k + 0.5)] = true; count = "
             "count + 1 end\n"
             "end\n"
             "none = FRand(2, 3, 0.5)\n"
             "shifted = FRand(10, 20, 1)");
    EXPECT_GE(Number("lo"), 0.0);
    EXPECT_LE(Number("hi"), 0.99 + 1e-6);
    EXPECT_EQ(Number("bad"), 0.0);
    EXPECT_GT(Number("count"), 90.0);
    EXPECT_EQ(Number("none"), 2.0) << "fewer than one step gives lo";
    EXPECT_EQ(Number("shifted"), 10.0);
}

TEST_F(LuaBindingsTest, FRandStepCountsPastIntAndNaNAreDefined) {
    // The step counts 1e20 and 3e9 exceed an int and 1/0 is infinite. Across 200 passes, every
    // draw must stay in [0, 1).
    RunClean("nan = FRand(0, 1, 0/0)\n"
             "below = FRand(3, 4, -1e30)\n"
             "moved, out = 0, 0\n"
             "for i = 1, 200 do\n"
             "  for _, steps in ipairs({1e20, 3e9, 1/0}) do\n"
             "    local f = FRand(0, 1, steps)\n"
             "    if f ~= 0 then moved = moved + 1 end\n"
             "    if not (f >= 0 and f < 1) then out = out + 1 end\n"
             "  end\n"
             "end");
    EXPECT_EQ(Number("nan"), 0.0) << "NaN is no step";
    // A negative step count gives lo, as NaN does.
    EXPECT_EQ(Number("below"), 3.0);
    EXPECT_EQ(Number("out"), 0.0);
    // Clamped to the largest count, the draws land on tiny steps above lo, not all on lo.
    EXPECT_GT(Number("moved"), 0.0);
}

TEST_F(LuaBindingsTest, AddressesThatAreNotWhatTheyClaimAreLuaErrors) {
    FakeLink link(m_handler);
    GameObject* const object = MakeObject();
    // q is the address of o's orientation and smoke is the link's system, so each pointer can be
    // passed where another kind is wanted.
    RunClean("q = o:GetOrientation()\n"
             "smoke = CreateParticleSystem('smoke')");
    const std::pair<const char*, const char*> cases[] = {
        // The orientation taken for an object: this crashed the game.
        {"LuaGameObject(o:GetOrientation()):FinalizeMore()", "not a live game object"},
        {"LuaGameObject(q):SetPosition(1, 2, 3)", "not a live game object"},
        {"o:SetParent(q)", "the parent is not a live game object"},
        {"o:SetObject(q)", "not a live game object"},
        {"LuaGameObject(smoke)", "not a live game object"},
        {"LuaParticleSystem(obj)", "not a live particle system"},
        {"LuaParticleSystem(q):SetBornDelayHigh(1)", "not a live particle system"},
        {"o:AttachParticleSystem(obj)", "the particle system is not a live particle system"},
        {"QuatTimesVector(obj, 1, 2, 3)", "not the orientation of a live game object"},
        {"QuatTimesVector(smoke, 1, 2, 3)", "not the orientation of a live game object"},
    };
    for (const auto& [chunk, expected] : cases) {
        EXPECT_NE(RunFailing(chunk).find(expected), std::string::npos) << chunk;
    }
    // No refused call changed the object or reached the link.
    EXPECT_EQ(object->parentObject, nullptr);
    EXPECT_EQ(object->GetComponent(ComponentType::ParticleSystem), nullptr);
    EXPECT_EQ(link.high, std::vector<float>{});

    // A wrapper outliving its object, used up to the object's end, and the orientation of
    // a deleted object.
    RunClean("p = LuaParticleSystem(smoke)\np:SetBornDelayLow(2)\nlocal x = o:GetPosition()");
    m_state.m_objects.clear();
    const std::pair<const char*, const char*> gone[] = {
        {"o:GetPosition()", "holds an object that no longer exists"},
        {"o:FinalizeMore()", "holds an object that no longer exists"},
        {"QuatTimesVector(q, 1, 2, 3)", "not the orientation of a live game object"},
        {"LuaGameObject(obj)", "not a live game object"},
    };
    for (const auto& [chunk, expected] : gone) {
        EXPECT_NE(RunFailing(chunk).find(expected), std::string::npos) << chunk;
    }
    // Collecting the wrapper after its object is gone must raise no error.
    RunClean("o = nil\ncollectgarbage()");
}

TEST_F(LuaBindingsTest, MathsGlobalsAreSinglePrecision) {
    // PI, cos and sin return single-precision results widened to Lua numbers. A fresh object's
    // orientation is the identity, so the vector comes back unchanged.
    RunClean("pi, c, s = PI(), cos(PI()), sin(0.5)\n"
             "nx, ny, nz = "
             "QuatTimesVector(LuaGameObject(CreateGameObject('Tank')):GetOrientation(), 1, 2, 3)");
    EXPECT_EQ(Number("pi"), static_cast<double>(std::numbers::pi_v<float>));
    EXPECT_EQ(Number("c"),
              static_cast<double>(static_cast<float>(std::cos(std::numbers::pi_v<float>))));
    EXPECT_EQ(Number("s"), static_cast<double>(static_cast<float>(std::sin(0.5))));
    EXPECT_EQ(Number("nx"), 1.0);
    EXPECT_EQ(Number("ny"), 2.0);
    EXPECT_EQ(Number("nz"), 3.0);
}

TEST_F(LuaBindingsTest, WrappersAreCollectedWithoutTouchingTheirObjects) {
    GameObject* const object = MakeObject();
    // Two hundred short-lived wrappers. The last write sets x to 200, and collecting them neither
    // creates nor destroys any object.
    RunClean("for i = 1, 200 do local w = LuaGameObject(obj); w:SetPosition(i, 0, 0) end\n"
             "o = nil\ncollectgarbage()");
    EXPECT_EQ(object->position.x, 200.0f);
    EXPECT_EQ(m_state.m_objects.size(), 1u);
}

} // namespace
