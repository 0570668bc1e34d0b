// The level script writer's round trip: objects of any names and per-object values, placed
// anywhere a level holds (a script's place or scale beyond a million is refused) and turned
// any way, are written as a level script, which the game's script host reads back into
// objects of the same names, places, turns and values (places to the four decimals the script
// keeps, turns to what four decimals of their matrix give), and which then write the same
// values again.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/lua_handler.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_router.h"
#include "core/quaternion.h"
#include "editor/level_script_writer.h"
#include "fuzz/fuzz_support.h"

namespace {

// Reads values out of the fuzzer's bytes; past the end everything is zero.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    u8 Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    u32 Word() {
        u32 value = 0;
        for (int i = 0; i < 4; ++i) {
            value = value << 8 | Byte();
        }
        return value;
    }
    // Any finite float: a level holds no other.
    float Float() {
        const u32 bits = Word();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return std::isfinite(value) ? value : 0.0f;
    }
    // A place or a scale a level holds: finite and within a million.
    float Coordinate() {
        const float value = Float();
        return std::fabs(value) <= 1e6f ? value : 0.0f;
    }
    double Double() {
        const u64 bits = u64{Word()} << 32 | Word();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return std::isfinite(value) ? value : 0.0;
    }
    // Any bytes but zero: a type name comes from the XML of the definitions, which holds
    // none, and a stream's string ends at one.
    std::string Text(std::size_t longest) {
        std::string text(Byte() % (longest + 1), '\0');
        for (char& c : text) {
            c = static_cast<char>(Byte() % 255 + 1);
        }
        return text;
    }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Builds an object of any type name for the script, as a level state does.
class AnyTypeState : public MessageHandler {
  public:
    void HandleMessage(BaseMessage* msg, u32 fromId) override {
        if (msg->type != MSG_LEVEL_CREATE_OBJECT) {
            return;
        }
        m_objects.push_back(std::make_unique<GameObject>(*msg->Payload<std::string>()));
        m_objects.back()->id = 1000 + static_cast<u32>(m_objects.size());
        Message<GameObject*> reply(MSG_LEVEL_OBJECT_CREATED, m_objects.back().get());
        SendMessage(&reply, fromId);
    }
    std::vector<std::unique_ptr<GameObject>> m_objects;
};

void AddValue(Bytes& bytes, StreamMap& stream) {
    const std::string name = bytes.Text(12);
    switch (bytes.Byte() % 8) {
    case 0:
        stream.AddString(name, bytes.Text(24));
        break;
    case 1:
        stream.AddInt(name, static_cast<i32>(bytes.Word()));
        break;
    case 2:
        stream.AddLong(name, static_cast<i32>(bytes.Word()));
        break;
    case 3:
        stream.AddFloat(name, bytes.Float());
        break;
    case 4:
        stream.AddDouble(name, bytes.Double());
        break;
    case 5:
        stream.AddBool(name, bytes.Byte() % 2 == 0);
        break;
    case 6: {
        const float x = bytes.Float();
        const float y = bytes.Float();
        stream.AddVector3(name, x, y, bytes.Float());
        break;
    }
    default: {
        const float xyzw[4] = {bytes.Float(), bytes.Float(), bytes.Float(), bytes.Float()};
        stream.AddVector4(name, xyzw);
        break;
    }
    }
}

// A unit quaternion, as every turn of an object is.
Quaternion Turn(Bytes& bytes) {
    const double x = bytes.Byte() - 128.0;
    const double y = bytes.Byte() - 128.0;
    const double z = bytes.Byte() - 128.0;
    const double w = bytes.Byte() - 128.0;
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    if (length < 1.0) {
        return Quaternion{};
    }
    return Quaternion{static_cast<float>(x / length), static_cast<float>(y / length),
                      static_cast<float>(z / length), static_cast<float>(w / length)};
}

// The rotation matrix of a unit quaternion, the nine values the script writes.
void RotationRows(const Quaternion& q, double m[9]) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double values[9] = {
        1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
        2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
        2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    std::memcpy(m, values, sizeof values);
}

// Four decimals of a float, read back as a float.
void CheckPlace(float written, float read, const char* what) {
    const double slack = 0.00005 + std::fabs(static_cast<double>(written)) * 1.2e-7;
    fuzz::Check(std::fabs(static_cast<double>(written) - read) <= slack, what);
}

// The per-object lines of a script: every line that gives a value.
std::vector<std::string> ValueLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while ((at = text.find("  object:Stream( ", at)) != std::string::npos) {
        const std::size_t end = text.find(" )\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    std::vector<std::unique_ptr<GameObject>> objects;
    const int count = bytes.Byte() % 6;
    for (int i = 0; i < count; ++i) {
        auto object = std::make_unique<GameObject>(bytes.Text(20));
        object->position = Vector(bytes.Coordinate(), bytes.Coordinate(), bytes.Coordinate());
        object->orientation = Turn(bytes);
        object->scale = Vector(bytes.Coordinate(), bytes.Coordinate(), bytes.Coordinate());
        const int values = bytes.Byte() % 5;
        for (int v = 0; v < values; ++v) {
            AddValue(bytes, object->parameters);
        }
        objects.push_back(std::move(object));
    }
    std::vector<GameObject*> written;
    for (const auto& object : objects) {
        written.push_back(object.get());
    }
    const std::string text = level_script::Text(written);

    MessageRouter root;
    LuaHandler lua;
    lua.Bind(&root, LuaHandler::kHandlerId);
    AnyTypeState state;
    state.Bind(&root, LuaHandler::kDefaultObjectTarget);
    lua.SwitchState(lua.CreateState());
    lua.DoString(text, "level");
    fuzz::Check(!lua.IsStopped(lua.CurrentStateId()), "the written level does not compile");
    fuzz::Check(state.m_objects.size() == objects.size(), "the level reads back other objects");

    std::vector<GameObject*> reread;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const GameObject& a = *objects[i];
        const GameObject& b = *state.m_objects[i];
        reread.push_back(state.m_objects[i].get());
        if (a.name != b.name) {
            std::fprintf(stderr, "written %s\nread    %s\n", level_script::Quoted(a.name).c_str(),
                         level_script::Quoted(b.name).c_str());
        }
        fuzz::Check(a.name == b.name, "a type name reads back otherwise");
        for (int c = 0; c < 3; ++c) {
            CheckPlace((&a.position.x)[c], (&b.position.x)[c], "a place reads back otherwise");
            CheckPlace((&a.scale.x)[c], (&b.scale.x)[c], "a scale reads back otherwise");
        }
        double ma[9];
        double mb[9];
        RotationRows(a.orientation, ma);
        RotationRows(b.orientation, mb);
        for (int c = 0; c < 9; ++c) {
            fuzz::Check(std::fabs(ma[c] - mb[c]) <= 1e-3, "a turn reads back otherwise");
        }
    }
    const std::string again = level_script::Text(reread);
    fuzz::Check(ValueLines(again) == ValueLines(text), "per-object values read back otherwise");
    return 0;
}
