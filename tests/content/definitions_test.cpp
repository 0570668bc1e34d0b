/*
 * Tests reading and writing game-object definitions. XML text goes through
 * ReadGameObjectDefinitions into a GameObjectDefinitionMap of per-object component lists. Each
 * component is held as a StreamMap whose bytes start with the object and component names, and
 * whose index maps value offsets to (name, type) pairs. Helpers capture stdout so tests can check
 * log lines, compare maps byte for byte, and list a stream's parameters in offset order. Later
 * tests write maps with WriteGameObjectDefinitions under a ScopedTempHome and reread them, then
 * drive LoadGameObjectDefinitions and the ParserProcess message handler, which keeps the loaded
 * map and answers requests and saves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "content/game_object_definition_map.h"
#include "content/parser_process.h"
#include "core/component_type.h"
#include "core/message.h"
#include "core/message_router.h"
#include "core/stream_map.h"
#include "support/package_fixture.h"
#include "support/scoped_temp_home.h"

namespace fs = std::filesystem;

namespace {

// Wraps object elements in the UTF-8 declaration and the GameObjects root, the shape the reader
// accepts; the text between is inserted unchanged, so a test can hand in deliberately broken
// elements.
std::string Document(const std::string& objects) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<GameObjects>" + objects +
           "</GameObjects>";
}

// Reads with stdout captured; the captured text lands in `log`.
bool Read(const std::string& text, GameObjectDefinitionMap& definitions,
          std::string* log = nullptr) {
    ::testing::internal::CaptureStdout();
    // The size goes with the pointer, so text holding an embedded NUL byte reaches the reader
    // whole instead of ending at the NUL; the fault cases below rely on this.
    const bool ok = ReadGameObjectDefinitions(text.data(), text.size(), definitions);
    // GetCapturedStdout must follow every CaptureStdout even when the caller wants no log, or the
    // capture would stay on for later tests.
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (log != nullptr) {
        *log = out;
    }
    return ok;
}

// The index of a stream as (name, type) pairs in stream order.
std::vector<std::pair<std::string, std::string>> ParamsOf(const StreamMap& stream) {
    // Index() is copied into (offset, (name, type)) pairs and sorted by offset, which puts the
    // entries in the order their values sit in the stream, whatever order the index itself
    // iterates in.
    std::vector<std::pair<u32, std::pair<std::string, std::string>>> sorted(stream.Index().begin(),
                                                                            stream.Index().end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::pair<std::string, std::string>> params;
    for (const auto& [offset, entry] : sorted) {
        params.push_back(entry);
    }
    return params;
}

// Deep comparison: same object names, and for each the same components in the same order, with
// equal type keys, identical stream bytes and equal indexes. Each ASSERT returns from this helper
// at the first size mismatch, so the loops never walk past the shorter list.
void ExpectSameDefinitions(const GameObjectDefinitionMap& a, const GameObjectDefinitionMap& b) {
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, components] : a) {
        const auto other = b.find(name);
        ASSERT_NE(other, b.end()) << name;
        ASSERT_EQ(components.size(), other->second.size()) << name;
        auto j = other->second.begin();
        // i and j advance together; the earlier size check keeps j inside other->second.
        for (auto i = components.begin(); i != components.end(); ++i, ++j) {
            EXPECT_EQ(i->first, j->first) << name;
            ASSERT_EQ(i->second.Size(), j->second.Size()) << name;
            EXPECT_EQ(std::memcmp(i->second.Data(), j->second.Data(), i->second.Size()), 0) << name;
            EXPECT_EQ(i->second.Index(), j->second.Index()) << name;
        }
    }
}

// Robot has two Graphic components in file order (robot.x, then arm.x), a Physics one and a
// lowercase 'graphic' type, which the first test expects to be keyed Invalid. Tank has one AIView
// with an int, a bool and a string. The scale value mixes a space and a comma as separators.
const std::string kRobotObjects = R"(
  <GameObject name="Robot">
    <Component type="Physics">
      <Param name="mass" type="float" value="0.1"/>
    </Component>
    <Component type="Graphic">
      <Param name="mesh" type="string" value="robot.x"/>
      <Param name="scale" type="vector3" value="1.5 2,3"/>
    </Component>
    <Component type="Graphic">
      <Param name="mesh" type="string" value="arm.x"/>
    </Component>
    <Component type="graphic"/>
  </GameObject>
  <GameObject name="Tank">
    <Component type="AIView">
      <Param name="a" type="int" value="5"/>
      <Param name="b" type="bool" value="true"/>
      <Param name="c" type="string" value="xy"/>
    </Component>
  </GameObject>)";
const std::string kRobot = Document(kRobotObjects);

} // namespace

TEST(Definitions, ComponentsAreOrderedByTypeThenFileOrder) {
    GameObjectDefinitionMap definitions;
    ASSERT_TRUE(Read(kRobot, definitions));
    ASSERT_EQ(definitions.size(), 2u);
    const ComponentDefinitionList& robot = definitions.at("Robot");
    std::vector<u32> types;
    std::vector<std::string> meshes;
    for (const auto& [type, definition] : robot) {
        types.push_back(type);
        // Reading moves the stream's cursor and the stored entry is const, so a mutable copy is
        // read instead.
        StreamMap stream = definition;
        std::string objectName, componentName, mesh;
        stream.ReadString(objectName);
        stream.ReadString(componentName);
        EXPECT_EQ(objectName, "Robot");
        // Only the Graphic components have mesh as their first parameter. The lowercase one has no
        // parameters and is keyed Invalid, yet its stream still carries the name as written.
        if (type == ComponentType::Graphic) {
            stream.ReadString(mesh);
            meshes.push_back(mesh);
        }
        if (type == ComponentType::Invalid) {
            EXPECT_EQ(componentName, "graphic");
        }
    }
    // The list is ordered by type key, and the two Graphic entries keep their file order (robot.x
    // before arm.x), as the meshes check shows.
    EXPECT_EQ(types, (std::vector<u32>{ComponentType::Graphic, ComponentType::Graphic,
                                       ComponentType::Physics, ComponentType::Invalid}));
    EXPECT_EQ(meshes, (std::vector<std::string>{"robot.x", "arm.x"}));
}

TEST(Definitions, StreamStartsWithTheTwoNamesThenPacksTheParameters) {
    GameObjectDefinitionMap definitions;
    ASSERT_TRUE(Read(kRobot, definitions));
    const StreamMap& tank = definitions.at("Tank").begin()->second;
    // "Tank\0AIView\0" then 05 00 00 00, 01, 'x' 'y' 00.
    const std::string header("Tank\0AIView\0", 12);
    const u8 values[] = {5, 0, 0, 0, 1, 'x', 'y', 0};
    // 12 header bytes plus 8 value bytes: 4 for the int, 1 for the bool and 3 for "xy" with its
    // NUL.
    ASSERT_EQ(tank.Size(), header.size() + sizeof values);
    EXPECT_EQ(std::memcmp(tank.Data(), header.data(), header.size()), 0);
    EXPECT_EQ(std::memcmp(tank.Data() + header.size(), values, sizeof values), 0);
    EXPECT_EQ(tank.Index().size(), 3u);
    // Offsets count from the stream start: a at 12 (after the header), b at 16 (after the 4-byte
    // int), c at 17 (after the 1-byte bool). Offset 0 holds the object name, not a parameter, so
    // it has no index entry and the lookup gives kInvalid.
    EXPECT_EQ(tank.GetName(12), "a");
    EXPECT_EQ(tank.GetType(12), "int");
    EXPECT_EQ(tank.GetName(16), "b");
    EXPECT_EQ(tank.GetType(17), "string");
    EXPECT_EQ(tank.GetName(0), StreamMap::kInvalid);
}

TEST(Definitions, ValuesConvertByTheirType) {
    GameObjectDefinitionMap definitions;
    ASSERT_TRUE(Read(Document(R"(<GameObject name="T"><Component type="Light">
        <Param name="i" type="int" value="-2147483648"/>
        <Param name="l" type="long" value="42"/>
        <Param name="f" type="float" value="0.1"/>
        <Param name="d" type="double" value="0.1"/>
        <Param name="b1" type="bool" value="T"/>
        <Param name="b2" type="bool" value="FALSE"/>
        <Param type="vector3" value=" , ,1"/>
        <Param name="v4" type="vector4" value="1,2,3,4,5"/>
        <Param name="s" type="string" value=""/>
        <Param name="v3" type="vector3" value="1.5 2,3"/>
      </Component></GameObject>)"),
                     definitions));
    StreamMap stream = definitions.at("T").begin()->second;
    std::string text;
    // The two leading names are read past before the first parameter.
    stream.ReadString(text);
    stream.ReadString(text);
    // The long is read with ReadInt into an i32, and the cursor still ends exactly at Size below,
    // so a long takes the same width as an int in the stream.
    i32 i = 0, l = 0;
    float f = 0;
    double d = 0;
    bool b1 = false, b2 = true;
    // v3a starts at 9s so the check shows every slot was overwritten by the read.
    float v3a[3] = {9, 9, 9}, v4[4] = {}, v3b[3] = {};
    EXPECT_EQ(stream.GetCurrentName(), "i");
    stream.ReadInt(i);
    stream.ReadInt(l);
    stream.ReadFloat(f);
    stream.ReadDouble(d);
    stream.ReadBool(b1);
    stream.ReadBool(b2);
    // The vector3 parameter has no name attribute, so the index entry at the cursor reads 'Name
    // Unknown'.
    EXPECT_EQ(stream.GetCurrentName(), "Name Unknown");
    stream.ReadVector3(v3a);
    stream.ReadVector4(v4);
    // text is primed non-empty so the check below shows the empty value really was read.
    text = "not empty";
    EXPECT_TRUE(stream.ReadString(text));
    stream.ReadVector3(v3b);
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_EQ(l, 42);
    EXPECT_EQ(f, 0.1f);
    EXPECT_EQ(d, 0.1);
    EXPECT_TRUE(b1);
    EXPECT_FALSE(b2);
    // ' , ,1' yields {1,0,0}: the empty fields give no component, the lone 1 fills the first slot
    // and the rest are zero. '1,2,3,4,5' keeps only the first four for a vector4, and '1.5 2,3'
    // shows that both a space and a comma separate.
    EXPECT_EQ(std::vector<float>(v3a, v3a + 3), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(std::vector<float>(v4, v4 + 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(text, "");
    EXPECT_EQ(std::vector<float>(v3b, v3b + 3), (std::vector<float>{1.5f, 2, 3}));
    // Cursor equal to Size shows every packed value was consumed and nothing extra was packed,
    // including for the unnamed and empty-string parameters.
    EXPECT_EQ(stream.Cursor(), stream.Size());
}

TEST(Definitions, TheLastTypeOfANameWins) {
    GameObjectDefinitionMap definitions;
    ASSERT_TRUE(Read(Document(R"(<GameObject name="A"><Component type="Graphic"/></GameObject>
                                 <GameObject name="A"><Component type="Light"/></GameObject>)"),
                     definitions));
    // Both elements are named A; the map holds one entry whose only component is the second
    // element's Light, so a later definition replaces the earlier one whole instead of merging
    // with it.
    ASSERT_EQ(definitions.at("A").size(), 1u);
    EXPECT_EQ(definitions.at("A").begin()->first, ComponentType::Light);
}

TEST(Definitions, AnXmlErrorKeepsTheTypesCompletedBeforeIt) {
    // Each row pairs a faulty Param with text its log line must contain. A missing attribute is
    // named in single quotes and a bad value in double quotes; a NUL in a name or string value is
    // refused.
    const std::vector<std::pair<std::string, std::string>> faults = {
        {R"(<Param name="p" value="1"/>)", "'type'"},
        {R"(<Param name="p" type="int"/>)", "'value'"},
        {R"(<Param name="p" type="int" value="abc"/>)", "\"abc\""},
        {R"(<Param name="p" type="bool" value="yes"/>)", "\"yes\""},
        {R"(<Param name="p" type="vector3" value="1,x,3"/>)", "\"x\""},
        // A NUL would end the name or text inside the component's stream early.
        {R"(<Param name="p&#0;q" type="int" value="1"/>)", "NUL"},
        {std::string("<Param name=\"p\" type=\"string\" value=\"a\xDC") + '\0' + "b\"/>", "NUL"},
    };
    for (const auto& [param, named] : faults) {
        GameObjectDefinitionMap definitions;
        // An entry already in the map must survive the failed read, so the reader adds to the map
        // rather than clearing it.
        definitions["Old"];
        std::string log;
        EXPECT_FALSE(Read(Document(R"(<GameObject name="Good"><Component type="Light"/></GameObject>
                                      <GameObject name="Bad"><Component type="Light">)" +
                                   param + R"(</Component></GameObject>
                                      <GameObject name="Later"/>)"),
                          definitions, &log));
        // Good, finished before the fault, is kept; Bad and everything after it are absent, so a
        // fault stops the read and drops the object being built.
        EXPECT_EQ(definitions.count("Old"), 1u);
        EXPECT_EQ(definitions.count("Good"), 1u);
        EXPECT_EQ(definitions.count("Bad"), 0u);
        EXPECT_EQ(definitions.count("Later"), 0u);
        EXPECT_NE(log.find(named), std::string::npos) << log;
    }
    GameObjectDefinitionMap definitions;
    // A document whose root is not GameObjects fails and adds nothing.
    EXPECT_FALSE(Read("<Objects/>", definitions));
    EXPECT_TRUE(definitions.empty());
}

// Text between elements is no part of the definitions: it is passed over with one line
// naming the file. A byte that is not UTF-8 in a file declared so swallows the '<' after it,
// and so the element after it, which the line then shows; when the end tags no longer match
// the file is refused whole, with where it went wrong.
TEST(Definitions, AStrayByteBetweenElementsIsNamedAndPassedOverOrRefusesTheFile) {
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    const std::string empty = R"(<GameObject name="B"/>)";
    const std::string full = R"(<GameObject name="B"><Component type="Light"/></GameObject>)";
    const struct {
        std::string head;
        const char* stray;
        std::string next;
        std::vector<std::string> types; // none when the file is refused
        const char* said;
    } cases[] = {
        {"", "\x01", empty, {"A", "B"}, "\\x01"}, // a control byte reaches the log escaped
        // No declaration: bytes read as they stand; a byte of no UTF-8 character reaches the
        // log escaped.
        {"", "\xC3", full, {"A", "B"}, "\\xC3"},
        {declaration, "x", full, {"A", "B"}, "\"x\""},
        {declaration, "\x80", full, {"A", "B"}, "\\x80"},
        {declaration, "\xC3", empty, {"A"}, "GameObject name=\"B\"/>"},
        {declaration, "\xF0", empty, {"A"}, "meObject name=\"B\"/>"},
        {declaration, "\xC3", full, {}, "Error reading end tag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head + c.stray + c.next);
        GameObjectDefinitionMap definitions;
        std::string log;
        // Object A always precedes the stray bytes and B follows them, so the surviving names show
        // whether B was swallowed.
        const bool read = Read(c.head + R"(<GameObjects><GameObject name="A"/>)" + c.stray +
                                   c.next + "</GameObjects>",
                               definitions, &log);
        // An empty types list marks the case where the whole file is refused.
        EXPECT_EQ(read, !c.types.empty()) << log;
        std::vector<std::string> types;
        for (const auto& [name, components] : definitions) {
            types.push_back(name);
        }
        std::sort(types.begin(), types.end());
        EXPECT_EQ(types, c.types);
        // Exactly one log line per case, whether the text is passed over or the file refused.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        // The message names game_objects.xml even though the text was passed from memory.
        EXPECT_NE(log.find("game_objects.xml"), std::string::npos) << log;
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        if (read) {
            EXPECT_NE(log.find(c.head.empty() ? "on line 1 " : "on line 2 "), std::string::npos)
                << log;
        }
    }
    // The writer's own indentation is no such text.
    GameObjectDefinitionMap definitions;
    std::string log;
    // kRobot has newlines and indentation between its elements; reading it logs nothing.
    ASSERT_TRUE(Read(kRobot, definitions, &log));
    EXPECT_EQ(log, "");
}

TEST(Definitions, AParameterOfUnknownTypeIsReportedAndSkipped) {
    GameObjectDefinitionMap definitions;
    std::string log;
    ASSERT_TRUE(Read(Document(R"(<GameObject name="T"><Component type="Light">
        <Param name="before" type="int" value="1"/>
        <Param name="odd" type="colour" value="red"/>
        <Param name="after" type="float" value="2"/>
      </Component></GameObject>)"),
                     definitions, &log));
    // The unknown type is named in the log, and the parameter leaves no bytes or index entry, so
    // before and after end up adjacent.
    EXPECT_NE(log.find("colour"), std::string::npos) << log;
    const std::vector<std::pair<std::string, std::string>> expected = {{"before", "int"},
                                                                       {"after", "float"}};
    EXPECT_EQ(ParamsOf(definitions.at("T").begin()->second), expected);

    // The save keeps what follows it.
    ScopedTempHome home;
    // Writing and rereading lists only before and after, so the skipped parameter does not come
    // back on save.
    ASSERT_TRUE(WriteGameObjectDefinitions(definitions, "defs.xml"));
    GameObjectDefinitionMap reread;
    const std::string text = home.ReadFile("defs.xml");
    ASSERT_TRUE(Read(text, reread));
    EXPECT_EQ(ParamsOf(reread.at("T").begin()->second), expected);
}

TEST(Definitions, ReadSaveReadKeepsEveryComponentAndParameter) {
    ScopedTempHome home;
    GameObjectDefinitionMap definitions;
    // The Trigger values probe edges: INT32_MIN and INT32_MAX, a float of 2^24-1 and one with many
    // digits, a double needing 17 significant digits, an unnamed string of escaped markup,
    // negative zero, a tiny exponent and a three-value vector4. Two Trigger components, a misspelt
    // type and an empty type follow, and then Robot and Tank.
    ASSERT_TRUE(Read(Document(R"(<GameObject name="Z"><Component type="Trigger">
        <Param name="i" type="int" value="-2147483648"/>
        <Param name="l" type="long" value="2147483647"/>
        <Param name="f" type="float" value="16777215"/>
        <Param name="g" type="float" value="3.14159274"/>
        <Param name="d" type="double" value="0.30000000000000004"/>
        <Param name="b" type="bool" value="t"/>
        <Param type="string" value="a &lt;b&gt; &amp; &quot;c&quot;"/>
        <Param name="v3" type="vector3" value="0.1 -0 1e-7"/>
        <Param name="v4" type="vector4" value="1,2,3"/>
      </Component><Component type="Trigger"/><Component type="Sprte"/><Component type=""/>
      </GameObject>)" + kRobotObjects),
                     definitions));
    // The rereading below must reproduce identical stream bytes, so the writer has to print each
    // float and double with enough precision to parse back exactly.
    ASSERT_TRUE(WriteGameObjectDefinitions(definitions, "defs.xml"));
    GameObjectDefinitionMap reread;
    ASSERT_TRUE(Read(home.ReadFile("defs.xml"), reread));
    // Three objects: Z, Robot and Tank.
    EXPECT_EQ(reread.size(), 3u);
    ExpectSameDefinitions(definitions, reread);
}

// The stream answers "INVALID" for the name of a value it has no entry for; a parameter
// that is really named so is still written with its name, and one without a name is not
// given that one.
TEST(Definitions, AParameterNamedLikeTheMarkerOfNoEntryKeepsItsName) {
    ScopedTempHome home;
    GameObjectDefinitionMap definitions;
    ASSERT_TRUE(Read(Document(R"(<GameObject name="Marker"><Component type="Graphic">
        <Param name="INVALID" type="int" value="3"/>
        <Param type="float" value="1.5"/>
        <Param name="INVALID" type="string" value="INVALID"/>
      </Component></GameObject>)"),
                     definitions));
    // The unnamed float shows 'Name Unknown' while both named ones keep INVALID, and the same list
    // must come back after writing and rereading.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"INVALID", "int"}, {"Name Unknown", "float"}, {"INVALID", "string"}};
    ASSERT_EQ(ParamsOf(definitions.at("Marker").begin()->second), expected);
    ASSERT_TRUE(WriteGameObjectDefinitions(definitions, "defs.xml"));
    GameObjectDefinitionMap reread;
    ASSERT_TRUE(Read(home.ReadFile("defs.xml"), reread));
    EXPECT_EQ(ParamsOf(reread.at("Marker").begin()->second), expected);
    // Comparing bytes as well as indexes shows the string value INVALID also comes back unchanged.
    ExpectSameDefinitions(definitions, reread);
}

// Names and values as a file without a declaration may hold them: any bytes but NUL (which
// ends the text TinyXML reads), including ones that are not UTF-8, references written out
// as text and markup characters.
TEST(Definitions, ArbitraryBytesInNamesAndValuesReadBackIdentically) {
    std::vector<std::string> texts = {"caf\xE9",      "\xC3",         "ends in a lead \xE2",
                                      "\xF0\x9F\x98", "\xFF\xFE",     "&#x41;",
                                      "&#x",          "&#65;",        "&amp;",
                                      "a & b",        "\"'<>",        "]]>",
                                      "\r\n\t",       " padded ",     "",
                                      "Gr\xC3\xBCn",  "\x01\x1F\x7F", "&#x26;#x41;"};
    // A fixed seed makes the 200 extra texts the same on every run.
    u32 seed = 17;
    for (int i = 0; i < 200; ++i) {
        std::string text;
        // Linear congruential step; the top 4 bits give a length of 0 to 15.
        seed = seed * 1664525u + 1013904223u;
        const u32 length = seed >> 28;
        for (u32 j = 0; j < length; ++j) {
            seed = seed * 1664525u + 1013904223u;
            // 1 + (x % 255) spans 1 to 255, so any byte but NUL can appear.
            text.push_back(static_cast<char>(1 + (seed >> 24) % 255));
        }
        texts.push_back(text);
    }
    GameObjectDefinitionMap definitions;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The index suffix keeps names unique, since the list holds an empty text and random texts
        // may repeat.
        const std::string name = texts[i] + "#" + std::to_string(i);
        StreamMap stream;
        // The stream starts with the object and component names, as the reader builds its streams,
        // so written and reread streams can be compared byte for byte.
        stream.WriteString(name);
        stream.WriteString("Trigger");
        // The parameter takes its name and value from the next two texts, so each text serves as
        // an object name, a parameter name and a string value.
        stream.AddString(texts[(i + 1) % texts.size()], texts[(i + 2) % texts.size()]);
        // An int after the string shows that the string's end is found correctly on rereading.
        stream.AddInt("after", static_cast<i32>(i));
        definitions[name].emplace(ComponentType::FromName("Trigger"), std::move(stream));
    }
    ScopedTempHome home;
    ASSERT_TRUE(WriteGameObjectDefinitions(definitions, "defs.xml"));
    GameObjectDefinitionMap reread;
    std::string log;
    // The log is printed on failure to show which text the reader refused.
    ASSERT_TRUE(Read(home.ReadFile("defs.xml"), reread, &log)) << log;
    ExpectSameDefinitions(definitions, reread);

    // Valid UTF-8 throughout keeps its declaration.
    GameObjectDefinitionMap plain;
    StreamMap stream;
    stream.WriteString("Gr\xC3\xBCn");
    stream.WriteString("Trigger");
    plain["Gr\xC3\xBCn"].emplace(ComponentType::FromName("Trigger"), std::move(stream));
    ASSERT_TRUE(WriteGameObjectDefinitions(plain, "plain.xml"));
    // rfind from position 0 tests that the file starts with the declaration.
    EXPECT_EQ(home.ReadFile("plain.xml").rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", 0),
              0u);
}

TEST(Definitions, WrittenFileListsTypesByNameWithAttributesInOrder) {
    ScopedTempHome home;
    GameObjectDefinitionMap definitions;
    ASSERT_TRUE(Read(Document(R"(
        <GameObject name="b"><Component type="graphic"/></GameObject>
        <GameObject name="a"><Component type="Sprite">
          <Param name="v" type="vector3" value="1.5 2 3"/><Param name="on" type="bool" value="1"/>
        </Component></GameObject>)"),
                     definitions));
    ASSERT_TRUE(WriteGameObjectDefinitions(definitions, "defs.xml"));
    // The expected text fixes the writer's format: objects in name order (a before b, though b
    // came first), four-space indentation, empty elements closed with ' />', vector parts joined
    // by a comma and a space, bool 1 written as true. The lowercase graphic type is written as it
    // was read.
    EXPECT_EQ(home.ReadFile("defs.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<GameObjects>\n"
              "    <GameObject name=\"a\">\n"
              "        <Component type=\"Sprite\">\n"
              "            <Param name=\"v\" type=\"vector3\" value=\"1.5, 2, 3\" />\n"
              "            <Param name=\"on\" type=\"bool\" value=\"true\" />\n"
              "        </Component>\n"
              "    </GameObject>\n"
              "    <GameObject name=\"b\">\n"
              "        <Component type=\"graphic\" />\n"
              "    </GameObject>\n"
              "</GameObjects>\n");
}

TEST(Definitions, LoadedFromTheLevelsPackageOnceAndThenFromMemory) {
    ScopedTempHome home;
    package_fixture::ScratchFolder scratch;
    const fs::path package =
        package_fixture::MakePackage(scratch.Path(), "levels", {{"game_objects.xml", kRobot}});
    ASSERT_FALSE(package.empty());
    ParserProcess parser;
    // Pointing the parser at the built package makes the loader read game_objects.xml from it.
    parser.m_levels_package_path = package.string();

    // The first call fills the parser's own map from the package and returns its address; with
    // true a loaded map is reused, and with false it is read again, as the steps below show.
    GameObjectDefinitionMap* definitions = LoadGameObjectDefinitions(&parser, true);
    EXPECT_EQ(definitions, &parser.m_definitions);
    EXPECT_EQ(definitions->size(), 2u);
    // The home folder stays empty, so the entry is parsed from memory and not through a file on
    // disk.
    EXPECT_TRUE(fs::is_empty(home.Path())) << "no temporary file is needed";

    // Served from memory: the package is not touched again.
    fs::remove(package);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(LoadGameObjectDefinitions(&parser, true), definitions);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    // A forced re-read that finds no file leaves the definitions as they were.
    ::testing::internal::CaptureStdout();
    // With false the file is sought again; the package is gone, so a line naming game_objects.xml
    // is logged and the earlier map stays as it was.
    LoadGameObjectDefinitions(&parser, false);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("game_objects.xml"), std::string::npos);
    EXPECT_EQ(definitions->size(), 2u);
}

namespace {

// Records every reply the parser sends: the count, the sender id, a map-pointer payload (the
// answer to a request) and a bool payload (the answer to a save). Each Payload<T>() result is
// checked for null before use, so only a message carrying that type is recorded as such.
class Asker : public MessageHandler {
  public:
    void HandleMessage(BaseMessage* msg, u32 fromId) override {
        ++replies;
        from = fromId;
        if (GameObjectDefinitionMap* const* map = msg->Payload<GameObjectDefinitionMap*>()) {
            received = *map;
        }
        if (const bool* written = msg->Payload<bool>()) {
            saved.push_back(*written);
        }
    }
    std::vector<bool> saved;
    int replies = 0;
    u32 from = 0;
    GameObjectDefinitionMap* received = nullptr;
};

} // namespace

TEST(Definitions, ParserAnswersRequestsAndStoresAndSavesEditedMaps) {
    ScopedTempHome home;
    package_fixture::ScratchFolder scratch;
    MessageRouter router;
    ParserProcess parser;
    parser.m_levels_package_path =
        package_fixture::MakePackage(scratch.Path(), "levels", {{"game_objects.xml", kRobot}})
            .string();
    // The parser binds under its fixed handler id and the asker under 7; the router delivers
    // messages by id.
    parser.Bind(&router, ParserProcess::kHandlerId);
    Asker asker;
    asker.Bind(&router, 7);

    BaseMessage request(MSG_PARSER_GAME_OBJECTS);
    // A request with no payload gets one reply, pointing at the parser's map, which is loaded from
    // the package on demand.
    asker.SendMessage(&request, ParserProcess::kHandlerId);
    EXPECT_EQ(asker.replies, 1);
    EXPECT_EQ(asker.from, ParserProcess::kHandlerId);
    EXPECT_EQ(asker.received, &parser.m_definitions);
    EXPECT_EQ(parser.m_definitions.size(), 2u);

    // The edit works on a copy, so the save carries a map distinct from the stored one.
    GameObjectDefinitionMap edited = parser.m_definitions;
    edited.erase("Tank");
    edited["New"];
    Message<GameObjectDefinitionMap> save(MSG_PARSER_SAVE_GAME_OBJECTS, edited);
    asker.SendMessage(&save, ParserProcess::kHandlerId);
    // After the save the parser's map equals the edited one, and the file at
    // kGameObjectDefinitionsPath rereads to the same map.
    ExpectSameDefinitions(parser.m_definitions, edited);
    GameObjectDefinitionMap saved;
    ASSERT_TRUE(Read(home.ReadFile(kGameObjectDefinitionsPath), saved));
    ExpectSameDefinitions(saved, edited);
    // The saver hears that the file was written.
    EXPECT_EQ(asker.replies, 2);
    EXPECT_EQ(asker.saved, std::vector<bool>{true});

    // A null message, a request that already carries a pointer and a save carrying only a bool
    // each go unanswered: the reply count stays at 2.
    BaseMessage other(MSG_NULL);
    asker.SendMessage(&other, ParserProcess::kHandlerId);
    Message<GameObjectDefinitionMap*> stray(MSG_PARSER_GAME_OBJECTS, &edited);
    asker.SendMessage(&stray, ParserProcess::kHandlerId);
    Message<bool> strayAnswer(MSG_PARSER_SAVE_GAME_OBJECTS, true);
    asker.SendMessage(&strayAnswer, ParserProcess::kHandlerId);
    EXPECT_EQ(asker.replies, 2);
}

// Where the levels folder cannot be made (a file stands in its place), the saver hears that
// nothing was written.
TEST(Definitions, ASaveThatCannotBeWrittenIsAnsweredSo) {
    ScopedTempHome home;
    home.WriteFile("assets", "not a folder");
    MessageRouter router;
    ParserProcess parser;
    parser.Bind(&router, ParserProcess::kHandlerId);
    Asker asker;
    asker.Bind(&router, 7);
    GameObjectDefinitionMap edited;
    edited["New"];
    Message<GameObjectDefinitionMap> save(MSG_PARSER_SAVE_GAME_OBJECTS, edited);
    asker.SendMessage(&save, ParserProcess::kHandlerId);
    // One reply, carrying false.
    EXPECT_EQ(asker.saved, std::vector<bool>{false});
}
