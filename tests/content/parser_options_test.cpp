/*
 * Tests the loading and saving of the three option files (graphics, sound, keyboard controls) by
 * ParserProcess, inside a temporary home that ScopedTempHome sets up. Each test writes a file into
 * the save folder, calls the static Load or Save function on a parser, and checks both the values
 * in the struct it returns and the lines logged to stdout. The Load functions' bool chooses
 * between the parser's cached copy and a fresh read of the file. The returned pointers write into
 * the parser's own copies, which Save writes back out. Each CaptureStdout is matched by exactly
 * one CapturedLines or GetCapturedStdout, which ends that capture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/parser_process.h"
#include "content/settings_registry.h"
#include "support/scoped_file_size_limit.h"
#include "support/scoped_temp_home.h"

namespace fs = std::filesystem;

namespace {

// What a read wrote, less the line naming the settings a file leaves out: most files here hold
// only the settings their test is about.
std::string CapturedLines(bool withLeftOut = false) {
    // Ends the capture begun by the caller, so a CaptureStdout must come before each call.
    const std::string log = ::testing::internal::GetCapturedStdout();
    std::string kept;
    std::size_t from = 0;
    while (from < log.size()) {
        // A last line without a newline still ends the slice: npos is clamped to size-1, and one
        // is added. For example, with "a\nb" the slices are "a\n" (end 2) and then "b" (end 3).
        const std::size_t end = std::min(log.find('\n', from), log.size() - 1) + 1;
        const std::string line = log.substr(from, end - from);
        // Lines that list left-out settings are dropped unless asked for, because most files here
        // hold only a few elements and would otherwise log one such line every time.
        if (withLeftOut ||
            line.find(": left out of the file, so as they were: ") == std::string::npos) {
            kept += line;
        }
        // Each step moves past at least one character, so the loop always ends. An empty log
        // returns "".
        from = end;
    }
    return kept;
}

// Each test gets a fresh temporary home and a fresh parser, so no cached copy or file carries over
// between tests.
class ParserOptions : public ::testing::Test {
  protected:
    // Every file written this way begins with the XML declaration. Tests that compare bytes
    // exactly against a file without one write it through home.WriteFile instead.
    void WriteSaveFile(const std::string& name, const std::string& body) {
        home.WriteFile(home.SaveFolder() + name,
                       "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n" + body);
    }
    // Returns the whole file as text, declaration included, so it can be compared before and after
    // a save.
    std::string ReadSaveFile(const std::string& name) {
        return home.ReadFile(home.SaveFolder() + name);
    }
    // Reads keyboard_controls.xml afresh; the lines it logs go to `log`.
    const KeyBindings* ReadControls(std::string& log, bool withLeftOut = false) {
        ::testing::internal::CaptureStdout();
        // Passing false forces a fresh read, so the log holds only this read's lines.
        const KeyBindings* keys = ParserProcess::LoadKeyboardControls(&parser, false);
        log = CapturedLines(withLeftOut);
        return keys;
    }

    // Members are built in declaration order, so the temporary home exists before the parser is
    // made and is still there when the parser is destroyed.
    ScopedTempHome home;
    ParserProcess parser;
};

// Wraps elements in the graphics root. Values are pasted in unescaped, so callers pass plain text
// or entities they mean to test.
std::string Graphics(const std::string& elements) {
    return "<GraphicsOptions>" + elements + "</GraphicsOptions>";
}

std::string Controls(const std::string& elements) {
    return "<Controls>" + elements + "</Controls>";
}

// Builds one self-closing Control element. Later tests repeat names to see which element wins.
std::string Control(const std::string& name, const std::string& value) {
    return "<Control name=\"" + name + "\" value=\"" + value + "\"/>";
}

// The values a graphics read gives when no file or a broken file is found: resolution, shadow map
// size and shadow map count are all 1, 3D is off, and every other flag is on.
void ExpectDefaultGraphics(const GraphicsOptions& g) {
    EXPECT_EQ(g.m_resolution, 1);
    EXPECT_EQ(g.m_shadow_map_size, 1);
    EXPECT_EQ(g.m_shadow_map_count, 1);
    EXPECT_TRUE(g.m_shadows);
    EXPECT_TRUE(g.m_motion_blur);
    EXPECT_TRUE(g.m_depth_of_field);
    EXPECT_FALSE(g.m_three_dee);
    EXPECT_TRUE(g.m_fullscreen);
}

} // namespace

TEST_F(ParserOptions, EverythingHasItsDefaultsWithoutFilesAndTheSaveFolderIsMade) {
    ::testing::internal::CaptureStdout();
    // With no file present, a cached request still reads and yields the defaults.
    ExpectDefaultGraphics(*ParserProcess::LoadGraphicsOptions(&parser, true));

    const SoundOptions* sound = ParserProcess::LoadSoundOptions(&parser, true);
    EXPECT_EQ(sound->m_master_volume, 1.0f);
    EXPECT_EQ(sound->m_sound_fx_volume, 0.5f);
    EXPECT_EQ(sound->m_music_volume, 1.0f);

    const KeyBindings* keys = ParserProcess::LoadKeyboardControls(&parser, true);
    // Copies all CONTROL_COUNT codes into a vector, so one comparison covers the whole default
    // table, including the controls bound to 0.
    const std::vector<u32> codes(keys->m_codes, keys->m_codes + CONTROL_COUNT);
    EXPECT_EQ(codes, (std::vector<u32>{0x11, 0x1F, 0x1E, 0x20, 0x39, 256, 257, 257, 0x12, 0, 0x10,
                                       0, 0, 0, 0, 1, 0x0E, 0}));
    // Both sensitivities default to 1.
    EXPECT_EQ(keys->m_sensitivity_x, 1.0f);
    EXPECT_EQ(keys->m_sensitivity_y, 1.0f);
    const std::string log = CapturedLines();

    // A first run is told the defaults are used, one line a file, and no failure.
    for (const char* file :
         {"graphics_options.xml", "sound_options.xml", "keyboard_controls.xml"}) {
        // Takes the first mention of each file and checks that the line it sits on carries the
        // defaults notice.
        const std::size_t at = log.find(file);
        ASSERT_NE(at, std::string::npos) << log;
        // If that is the last line and has no newline, npos makes substr take the rest of the log.
        const std::size_t end = log.find('\n', at);
        EXPECT_NE(log.substr(at, end - at).find("the defaults are used"), std::string::npos) << log;
    }
    // A missing file is an ordinary first run, not an open failure.
    EXPECT_EQ(log.find("Cannot open"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_directory(home.SaveFolder()));
    // Reading creates the folders but writes no file.
    EXPECT_TRUE(fs::is_empty(home.SaveFolder()));
}

TEST_F(ParserOptions, SavedFilesHoldTheElementsInTheirOrder) {
    ::testing::internal::CaptureStdout();
    // Loads everything with caching on. The CapturedLines below throws away the defaults notices.
    GraphicsOptions* graphics = ParserProcess::LoadGraphicsOptions(&parser, true);
    SoundOptions* sound = ParserProcess::LoadSoundOptions(&parser, true);
    KeyBindings* keys = ParserProcess::LoadKeyboardControls(&parser, true);
    CapturedLines();
    // Writes through the returned pointers. The Save calls below show that these edits reach the
    // parser's stored copies.
    graphics->m_resolution = 4;
    graphics->m_three_dee = true;
    sound->m_music_volume = 0.3f;
    keys->m_codes[CONTROL_ROCKET_PUNCH] = 0x13;
    keys->m_codes[CONTROL_CHARGE] = 0x2A;
    keys->m_sensitivity_y = 2.5f;
    // Each Save reports success as a bool.
    ASSERT_TRUE(ParserProcess::SaveGraphicsOptions(&parser));
    ASSERT_TRUE(ParserProcess::SaveSoundOptions(&parser));
    ASSERT_TRUE(ParserProcess::SaveKeyboardControls(&parser));

    // Saved files start with this exact declaration line, followed by four-space-indented elements
    // in a fixed order.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    EXPECT_EQ(ReadSaveFile("graphics_options.xml"),
              declaration + "<GraphicsOptions>\n"
                            "    <OptionInt name=\"Resolution\" value=\"4\" />\n"
                            "    <OptionInt name=\"Shadow Map Size\" value=\"1\" />\n"
                            "    <OptionInt name=\"Shadow Map Count\" value=\"1\" />\n"
                            "    <OptionBool name=\"Shadows\" value=\"true\" />\n"
                            "    <OptionBool name=\"Motion Blur\" value=\"true\" />\n"
                            "    <OptionBool name=\"Depth of Field\" value=\"true\" />\n"
                            "    <OptionBool name=\"3D\" value=\"true\" />\n"
                            "    <OptionBool name=\"Fullscreen\" value=\"true\" />\n"
                            "</GraphicsOptions>\n");
    // Floats are written in their shortest form: 1, 0.5, 0.3.
    EXPECT_EQ(ReadSaveFile("sound_options.xml"),
              declaration + "<SoundOptions>\n"
                            "    <OptionFloat name=\"Master Volume\" value=\"1\" />\n"
                            "    <OptionFloat name=\"Sound FX Volume\" value=\"0.5\" />\n"
                            "    <OptionFloat name=\"Music Volume\" value=\"0.3\" />\n"
                            "</SoundOptions>\n");
    // The ten bindings the game's file has always held, and Charge, which is left out at its
    // default, because it was set.
    EXPECT_EQ(ReadSaveFile("keyboard_controls.xml"),
              declaration + "<Controls>\n"
                            "    <Control name=\"Forward\" value=\"17\" />\n"
                            "    <Control name=\"Backward\" value=\"31\" />\n"
                            "    <Control name=\"Left\" value=\"30\" />\n"
                            "    <Control name=\"Right\" value=\"32\" />\n"
                            "    <Control name=\"Jump\" value=\"57\" />\n"
                            "    <Control name=\"RocketPunch\" value=\"19\" />\n"
                            "    <Control name=\"GrabThrow\" value=\"256\" />\n"
                            "    <Control name=\"Punch\" value=\"257\" />\n"
                            "    <Control name=\"Laser\" value=\"18\" />\n"
                            "    <Control name=\"LaserAlt\" value=\"16\" />\n"
                            "    <Control name=\"Charge\" value=\"42\" />\n"
                            "    <Sensitivity axis=\"x\" value=\"1\" />\n"
                            "    <Sensitivity axis=\"y\" value=\"2.5\" />\n"
                            "</Controls>\n");

    // A new parser has no cache, so these reads come from the files just written and show that
    // each changed value survives the round trip.
    ParserProcess fresh;
    EXPECT_EQ(ParserProcess::LoadGraphicsOptions(&fresh, true)->m_resolution, 4);
    EXPECT_EQ(ParserProcess::LoadSoundOptions(&fresh, true)->m_music_volume, 0.3f);
    EXPECT_EQ(ParserProcess::LoadKeyboardControls(&fresh, true)->m_codes[CONTROL_ROCKET_PUNCH],
              0x13u);
    EXPECT_EQ(ParserProcess::LoadKeyboardControls(&fresh, true)->m_codes[CONTROL_CHARGE], 0x2Au);
}

TEST_F(ParserOptions, OnlyTheExactTextTrueIsTrue) {
    // Only the exact lowercase text "true" is true. "True" and "1" both read as false and are each
    // named in the log.
    WriteSaveFile("graphics_options.xml",
                  Graphics("<OptionBool name=\"Fullscreen\" value=\"True\"/>"
                           "<OptionBool name=\"Shadows\" value=\"1\"/>"
                           "<OptionBool name=\"3D\" value=\"true\"/>"));
    ::testing::internal::CaptureStdout();
    const GraphicsOptions* g = ParserProcess::LoadGraphicsOptions(&parser, true);
    const std::string log = CapturedLines();
    EXPECT_FALSE(g->m_fullscreen);
    EXPECT_FALSE(g->m_shadows);
    EXPECT_TRUE(g->m_three_dee);
    // Two lines, one each for Fullscreen and Shadows. 3D reads cleanly.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << "True and 1 are named: " << log;
}

// What a file leaves out keeps what the stored copy held, and one line says which settings
// those are and what they hold, so that a file cut short does not start the game silently
// quieter or smaller than the player asked.
TEST_F(ParserOptions, APartialFileKeepsTheOtherValuesAndSaysWhichTheyAre) {
    // Every log line starts with the file's full path and ": ".
    const std::string path = home.SaveFolder() + "sound_options.xml: ";
    // An element with an unknown name is skipped without a word, even when its value could not be
    // parsed.
    WriteSaveFile("sound_options.xml",
                  "<SoundOptions><OptionFloat name=\"Master Volume\" value=\"0.25\"/>"
                  "<OptionFloat name=\"Unknown\" value=\"zzz\"/></SoundOptions>");
    ::testing::internal::CaptureStdout();
    const SoundOptions* sound = ParserProcess::LoadSoundOptions(&parser, true);
    // A fresh parser's stored copy holds 0 for the two volumes the file leaves out, and the line
    // reports exactly those values.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              path + "left out of the file, so as they were: \"Sound FX Volume\" = 0, "
                     "\"Music Volume\" = 0\n");
    EXPECT_EQ(sound->m_master_volume, 0.25f);
    EXPECT_EQ(sound->m_sound_fx_volume, 0.0f);
    EXPECT_EQ(sound->m_music_volume, 0.0f);
    // A file that only leaves settings out still counts as read whole, so no copy of the file as
    // read is kept.
    EXPECT_TRUE(parser.m_sound_as_read == std::nullopt) << "no value failed to read";

    // Changing the stored copy directly shows that left-out settings come from whatever that copy
    // holds at read time.
    parser.m_sound.m_music_volume = 0.75f;
    WriteSaveFile("sound_options.xml",
                  "<SoundOptions><OptionFloat name=\"Sound FX Volume\" value=\"0.1\"/>"
                  "<OptionFloat name=\"Sound FX Volume\" value=\"0.2\"/></SoundOptions>");
    ::testing::internal::CaptureStdout();
    // Sound FX Volume appears twice. The second element, 0.2, wins and no line is logged for the
    // repeat.
    ParserProcess::LoadSoundOptions(&parser, false);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              path + "left out of the file, so as they were: \"Master Volume\" = 0.25, "
                     "\"Music Volume\" = 0.75\n");
    EXPECT_EQ(sound->m_master_volume, 0.25f);
    EXPECT_EQ(sound->m_sound_fx_volume, 0.2f);
    EXPECT_EQ(sound->m_music_volume, 0.75f);

    // The controls: the bindings the game writes only when set are not missed, and one read
    // under an old name is not left out.
    WriteSaveFile("keyboard_controls.xml",
                  Controls(Control("Forward", "17") + Control("Backward", "31") +
                           Control("Left", "30") + Control("Right", "32") + Control("Jump", "57") +
                           Control("RocketPunch", "256") + Control("GrabThrow", "257") +
                           Control("Punch", "256") + Control("Laser", "18") +
                           Control("Action1", "16") + "<Sensitivity axis=\"x\" value=\"1\"/>"));
    // The file uses the old name Action1 for LaserAlt, and RocketPunch shares Punch's code.
    // Neither of these is logged.
    std::string log;
    // Left-out lines are kept here, and the only one expected is for the y sensitivity, since
    // bindings written only when set are not treated as missing.
    EXPECT_EQ(ReadControls(log, true)->m_codes[CONTROL_LASER_ALT], 16u);
    EXPECT_EQ(log, home.SaveFolder() +
                       "keyboard_controls.xml: left out of the file, so as they were: "
                       "Sensitivity axis=\"y\" = 0\n");

    // A whole file says nothing.
    ASSERT_TRUE(ParserProcess::SaveSoundOptions(&parser));
    // The saved file holds every setting, so a fresh read of it logs nothing at all.
    ParserProcess next;
    ::testing::internal::CaptureStdout();
    ParserProcess::LoadSoundOptions(&next, false);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// A wrong root, a truncated element and an empty file each count as unreadable. The whole file
// then falls back to defaults, whatever the stored copy held.
TEST_F(ParserOptions, AFileThatCannotBeReadResetsTheWholeFileToDefaults) {
    const std::string resolution3 = "<OptionInt name=\"Resolution\" value=\"3\"/>";
    const std::vector<std::string> broken = {
        "<Options>" + resolution3 + "</Options>",
        "<GraphicsOptions>" + resolution3 + "<OptionInt name=",
        "",
    };
    for (const std::string& body : broken) {
        // Resets the stored copy before each pass, so nothing left from the previous pass can pass
        // for the result.
        parser.m_graphics = GraphicsOptions{};
        WriteSaveFile("graphics_options.xml", body);
        ::testing::internal::CaptureStdout();
        ExpectDefaultGraphics(*ParserProcess::LoadGraphicsOptions(&parser, false));
        const std::string log = CapturedLines();
        EXPECT_FALSE(log.empty()) << body;
        // The only newline is the last character, so there is exactly one line, and it is not
        // empty.
        EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line per failure: " << log;
    }
}

// One value that cannot be read costs that setting alone: the others are kept, one line
// says which, and the file stays as the user wrote it until a setting changes.
TEST_F(ParserOptions, AValueThatCannotBeReadFallsBackAloneAndTheFileIsKept) {
    // Each case pairs a broken Shadows or Shadow Map Size element with the text its log line must
    // contain: the bad value itself, the missing attribute's name, or NUL for an embedded null
    // character.
    struct Case {
        const char* element;
        const char* value;
    } const cases[] = {
        {"<OptionInt name=\"Shadow Map Size\" value=\"big\"/>", "big"},
        {"<OptionInt name=\"Shadow Map Size\" value=\"2.5\"/>", "2.5"},
        {"<OptionInt name=\"Shadow Map Size\" value=\"1e300\"/>", "1e300"},
        {"<OptionInt name=\"Shadow Map Size\" value=\"nan\"/>", "nan"},
        {"<OptionInt name=\"Shadow Map Size\"/>", "'value'"},
        {"<OptionBool name=\"Shadows\"/>", "'value'"},
        {"<OptionBool value=\"false\"/>", "'name'"},
        {"<OptionInt name=\"Shadow Map Size&#0;\" value=\"2\"/>", "NUL"},
        {"<OptionInt name=\"Shadow Map Size\" value=\"2&#0;\"/>", "NUL"},
    };
    // Three well-formed settings that must survive every broken neighbour.
    const std::string kept = "<OptionInt name=\"Resolution\" value=\"3\"/>"
                             "<OptionBool name=\"3D\" value=\"true\"/>"
                             "<OptionBool name=\"Fullscreen\" value=\"false\"/>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const std::string body = Graphics(kept + c.element);
        WriteSaveFile("graphics_options.xml", body);
        const std::string before = ReadSaveFile("graphics_options.xml");
        // Elements the file does not hold keep what the stored copy had.
        parser.m_graphics = GraphicsOptions::Defaults();
        ::testing::internal::CaptureStdout();
        GraphicsOptions* g = ParserProcess::LoadGraphicsOptions(&parser, false);
        const std::string log = CapturedLines();
        EXPECT_EQ(g->m_resolution, 3);
        EXPECT_TRUE(g->m_three_dee);
        EXPECT_FALSE(g->m_fullscreen);
        EXPECT_EQ(g->m_shadow_map_size, 1);
        EXPECT_TRUE(g->m_shadows);
        // One line names the bad value. The left-out line is filtered out by CapturedLines.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("graphics_options.xml: "), std::string::npos) << log;
        EXPECT_NE(log.find(c.value), std::string::npos) << log;

        // Saving what was read (the window mode reported at start does) leaves the file.
        ASSERT_TRUE(ParserProcess::SaveGraphicsOptions(&parser));
        // A save with no change leaves the user's text byte for byte, declaration included.
        EXPECT_EQ(ReadSaveFile("graphics_options.xml"), before);
        // A change of a setting writes the file whole, the broken value as its default.
        g->m_motion_blur = false;
        // Once a setting changes, the file is written whole, with the broken setting at its
        // default.
        ASSERT_TRUE(ParserProcess::SaveGraphicsOptions(&parser));
        ParserProcess next;
        ::testing::internal::CaptureStdout();
        const GraphicsOptions* reread = ParserProcess::LoadGraphicsOptions(&next, true);
        // Left-out lines are kept as well, so the empty check shows that the rewritten file holds
        // every setting.
        const std::string rereadLog = CapturedLines(true);
        EXPECT_TRUE(rereadLog.empty()) << rereadLog;
        EXPECT_EQ(reread->m_resolution, 3);
        EXPECT_TRUE(reread->m_three_dee);
        EXPECT_FALSE(reread->m_motion_blur);
        EXPECT_EQ(reread->m_shadow_map_size, 1);
        EXPECT_TRUE(next.m_graphics_as_read == std::nullopt) << "the new file reads whole";
    }

    // The same for the other two files: each bad value alone takes its default.
    WriteSaveFile("sound_options.xml",
                  "<SoundOptions><OptionFloat name=\"Master Volume\" value=\"0.25\"/>"
                  "<OptionFloat name=\"Music Volume\" value=\"1e300\"/>"
                  "<OptionFloat name=\"Sound FX Volume\" value=\"inf\"/></SoundOptions>");
    // Forward 44 is kept, Jump "space" and x sensitivity "nan" fall back to their defaults, and y
    // sensitivity 2 is kept.
    WriteSaveFile("keyboard_controls.xml",
                  Controls(Control("Forward", "44") + Control("Jump", "space") +
                           "<Sensitivity axis=\"x\" value=\"nan\"/>"
                           "<Sensitivity axis=\"y\" value=\"2\"/>"));
    const std::string soundBefore = ReadSaveFile("sound_options.xml");
    const std::string keysBefore = ReadSaveFile("keyboard_controls.xml");
    ::testing::internal::CaptureStdout();
    const SoundOptions* sound = ParserProcess::LoadSoundOptions(&parser, false);
    const KeyBindings* keys = ParserProcess::LoadKeyboardControls(&parser, false);
    const std::string log = CapturedLines();
    EXPECT_EQ(sound->m_master_volume, 0.25f);
    EXPECT_EQ(sound->m_music_volume, 1.0f);
    EXPECT_EQ(sound->m_sound_fx_volume, 0.5f);
    EXPECT_EQ(keys->m_codes[CONTROL_FORWARD], 44u);
    EXPECT_EQ(keys->m_codes[CONTROL_JUMP], 0x39u);
    EXPECT_EQ(keys->m_sensitivity_x, 1.0f);
    EXPECT_EQ(keys->m_sensitivity_y, 2.0f);
    // Four lines: two volumes, Jump, and the x sensitivity.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
    ASSERT_TRUE(ParserProcess::SaveSoundOptions(&parser));
    ASSERT_TRUE(ParserProcess::SaveKeyboardControls(&parser));
    // Neither file is rewritten by a save that changes nothing.
    EXPECT_EQ(ReadSaveFile("sound_options.xml"), soundBefore);
    EXPECT_EQ(ReadSaveFile("keyboard_controls.xml"), keysBefore);
}

TEST_F(ParserOptions, IndicesAndControlCodesOutOfRangeReadAsDefaults) {
    struct Case {
        const char* name;
        const char* value;
        i32 expected;
    };
    // Resolution accepts 0 to 5, and Shadow Map Size and Shadow Map Count accept 0 to 2. Anything
    // outside those ranges reads as 1.
    const Case graphics[] = {
        {"Resolution", "5", 5},       {"Resolution", "6", 1},        {"Resolution", "-1", 1},
        {"Resolution", "0", 0},       {"Shadow Map Size", "2", 2},   {"Shadow Map Size", "3", 1},
        {"Shadow Map Count", "0", 0}, {"Shadow Map Count", "99", 1},
    };
    for (const Case& c : graphics) {
        // Each file holds one element. The others are left out and keep their stored values, which
        // are not checked here.
        WriteSaveFile("graphics_options.xml", Graphics(std::string("<OptionInt name=\"") + c.name +
                                                       "\" value=\"" + c.value + "\"/>"));
        ::testing::internal::CaptureStdout();
        const GraphicsOptions* g = ParserProcess::LoadGraphicsOptions(&parser, false);
        const std::string log = CapturedLines();
        // Picks the field that matches the case's setting name.
        const i32 read = std::string(c.name) == "Resolution"        ? g->m_resolution
                         : std::string(c.name) == "Shadow Map Size" ? g->m_shadow_map_size
                                                                    : g->m_shadow_map_count;
        EXPECT_EQ(read, c.expected) << c.name << " = " << c.value;
        // A line is expected only where the value used differs from the text. For example, "6"
        // gives 1, "1" != "6", so one line; "5" gives 5, "5" == "5", so none.
        const bool replaced = std::to_string(c.expected) != c.value;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), replaced ? 1 : 0)
            << c.name << " = " << c.value << ": " << log;
    }

    // A code that is no key or mouse button is named with its file.
    WriteSaveFile("keyboard_controls.xml",
                  Controls(Control("Forward", "263") + Control("Backward", "264") +
                           Control("Left", "-5") + Control("Right", "4294967313") +
                           Control("Jump", "0") + Control("Laser", "99999") +
                           Control("LaserAlt", "-1")));
    std::string log;
    const KeyBindings* keys = ReadControls(log);
    EXPECT_EQ(keys->m_codes[CONTROL_FORWARD], 263u);
    EXPECT_EQ(keys->m_codes[CONTROL_BACKWARD], 0x1Fu);
    EXPECT_EQ(keys->m_codes[CONTROL_LEFT], 0x1Eu);
    // A value past the u32 range is rejected, and Right keeps its default.
    EXPECT_EQ(keys->m_codes[CONTROL_RIGHT], 0x20u);
    EXPECT_EQ(keys->m_codes[CONTROL_JUMP], 0u);
    EXPECT_EQ(keys->m_codes[CONTROL_LASER], 0x12u);
    EXPECT_EQ(keys->m_codes[CONTROL_LASER_ALT], 0x10u);
    for (const char* code : {"264", "-5", "4294967313", "99999", "-1"}) {
        EXPECT_NE(log.find("keyboard_controls.xml: control code " + std::string(code) +
                           " is no key or mouse button"),
                  std::string::npos)
            << code << "\n"
            << log;
    }
    // Exactly one line per rejected code, and nothing for the two accepted ones.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << log;
}

// A value read but not taken as written is named in one line: the file, the setting, the value
// as written and the one used. The file still counts as read whole: a change writes it anew
// and keeps no copy aside, and the new file reads without a word.
TEST_F(ParserOptions, AValueNotTakenAsWrittenIsNamedInOneLine) {
    // Each case gives the element, the setting, the text written, the value the read should
    // produce, and the expected log text, or nullptr when the value is used as written.
    struct Case {
        const char* element;
        const char* name;
        const char* written;
        f64 used;
        const char* line; // after "<path>: "; nullptr for a value taken as written
    } const cases[] = {
        {"OptionInt", "Resolution", "9", 1.0,
         "\"Resolution\" is 9, out of 0 to 5; the default 1 is used"},
        {"OptionInt", "Shadow Map Count", "-1", 1.0,
         "\"Shadow Map Count\" is -1, out of 0 to 2; the default 1 is used"},
        {"OptionBool", "Fullscreen", "yes", 0.0,
         "\"Fullscreen\" is \"yes\", neither \"true\" nor \"false\"; false is used"},
        {"OptionFloat", "Master Volume", "-0.5", 0.0,
         "\"Master Volume\" is -0.5, below 0; 0 is used"},
        {"OptionFloat", "Music Volume", "-1e-30", 0.0,
         "\"Music Volume\" is -1e-30, below 0; 0 is used"},
        {"OptionInt", "Resolution", "5", 5.0, nullptr},
        {"OptionBool", "Fullscreen", "false", 0.0, nullptr},
        {"OptionFloat", "Sound FX Volume", "0", 0.0, nullptr},
        // Volumes have no top: the sound process scales by them and clamps each sound.
        {"OptionFloat", "Master Volume", "1.5", 1.5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.written);
        // OptionFloat settings live in the sound file. Every other element type here lives in the
        // graphics file.
        const bool sound = std::string(c.element) == "OptionFloat";
        const std::string file = sound ? "sound_options.xml" : "graphics_options.xml";
        const std::string root = sound ? "SoundOptions" : "GraphicsOptions";
        WriteSaveFile(file, "<" + root + "><" + c.element + " name=\"" + c.name + "\" value=\"" +
                                c.written + "\"/></" + root + ">");
        // What the copy held before differs from the value the read should give.
        const f64 stale = c.used == 0.0 ? 1.0 : 0.0;
        f64 used = -99.0;
        ::testing::internal::CaptureStdout();
        if (sound) {
            // The dereference assumes every case names a setting present in the registry.
            const auto& setting =
                *std::find_if(settings::SoundSettings().begin(), settings::SoundSettings().end(),
                              [&c](const auto& s) { return std::string(s.m_name) == c.name; });
            // Writes the stale value through the registry, then reads back the same setting from
            // the loaded copy as an f64.
            setting.Set(parser.m_sound, stale);
            used = setting.Get(*ParserProcess::LoadSoundOptions(&parser, false));
        } else {
            const auto& setting = *std::find_if(
                settings::GraphicsSettings().begin(), settings::GraphicsSettings().end(),
                [&c](const auto& s) { return std::string(s.m_name) == c.name; });
            setting.Set(parser.m_graphics, stale);
            used = setting.Get(*ParserProcess::LoadGraphicsOptions(&parser, false));
        }
        const std::string log = CapturedLines();
        EXPECT_EQ(used, c.used);
        // Either exactly one line, prefixed with the path, or nothing at all.
        EXPECT_EQ(log, c.line != nullptr ? home.SaveFolder() + file + ": " + c.line + "\n" : "");
        // Out-of-range values count as read, so neither file's copy as read is kept aside.
        EXPECT_TRUE(parser.m_graphics_as_read == std::nullopt);
        EXPECT_TRUE(parser.m_sound_as_read == std::nullopt);
    }

    // A change after such a read writes the file anew, the value as used, with nothing kept.
    WriteSaveFile("graphics_options.xml", Graphics("<OptionInt name=\"Resolution\" value=\"9\"/>"
                                                   "<OptionBool name=\"Shadows\" value=\"on\"/>"));
    ::testing::internal::CaptureStdout();
    // Resolution 9 and Shadows "on" each log a line, and those two lines are all the log holds.
    GraphicsOptions* g = ParserProcess::LoadGraphicsOptions(&parser, false);
    g->m_motion_blur = false;
    ASSERT_TRUE(ParserProcess::SaveGraphicsOptions(&parser));
    ParserProcess next;
    const GraphicsOptions* reread = ParserProcess::LoadGraphicsOptions(&next, true);
    const std::string log = CapturedLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    // A file read with replaced values is not unreadable, so no copy of it is set aside.
    EXPECT_FALSE(fs::exists(home.SaveFolder() + "graphics_options.xml.unreadable"));
    // The rewritten file holds the values that were used, 1 and false, not the text the user
    // wrote.
    EXPECT_EQ(reread->m_resolution, 1);
    EXPECT_FALSE(reread->m_shadows);
    EXPECT_FALSE(reread->m_motion_blur);
}

// A key bound to two controls does both at every press: the file and the code are named, the
// bindings kept. The punch and the rocket punch share their button by design.
TEST_F(ParserOptions, AKeyBoundToTwoControlsIsNamed) {
    // Forward and Jump share 17. Punch and RocketPunch share 257, which is allowed. Left, LaserAlt
    // and Action1 share 30, and Action1 reads into LaserAlt.
    WriteSaveFile("keyboard_controls.xml",
                  Controls(Control("Forward", "17") + Control("Jump", "17") +
                           Control("Punch", "257") + Control("RocketPunch", "257") +
                           Control("Left", "30") + Control("LaserAlt", "30") +
                           Control("Action1", "30")));
    std::string log;
    // The duplicate is kept as bound: Jump still reads 17.
    EXPECT_EQ(ReadControls(log)->m_codes[CONTROL_JUMP], 17u);
    EXPECT_NE(log.find("keyboard_controls.xml: control code 17 is bound to both Forward and Jump"),
              std::string::npos)
        << log;
    // Action1 is LaserAlt's old name: one line for the key of Left and LaserAlt.
    EXPECT_NE(log.find("keyboard_controls.xml: control code 30 is bound to both Left and LaserAlt"),
              std::string::npos)
        << log;
    // Two lines: one for 17 and one for 30. Nothing for 257.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

TEST_F(ParserOptions, OldControlNamesAreReadIntoTheirBindings) {
    // LaserAlt 44 comes before Action1 45, so the later element wins for the same binding. Unknown
    // names and axis z are ignored.
    WriteSaveFile("keyboard_controls.xml",
                  Controls(Control("LaserAlt", "44") + Control("Action1", "45") +
                           Control("Charge", "46") + Control("Action2", "47") +
                           Control("Action5", "48") + Control("Unknown", "1") +
                           "<Sensitivity axis=\"x\" value=\"0.5\"/>"
                           "<Sensitivity axis=\"z\" value=\"9\"/>"));
    const KeyBindings* keys = ParserProcess::LoadKeyboardControls(&parser, false);
    EXPECT_EQ(keys->m_codes[CONTROL_LASER_ALT], 45u);
    EXPECT_EQ(keys->m_codes[CONTROL_CHARGE], 46u);
    EXPECT_EQ(keys->m_codes[CONTROL_ACTION2], 47u);
    EXPECT_EQ(keys->m_codes[CONTROL_ACTION5], 48u);
    EXPECT_EQ(keys->m_sensitivity_x, 0.5f);
    // The y sensitivity is left out and keeps the fresh copy's 0. No capture is running, so the
    // log here is not checked.
    EXPECT_EQ(keys->m_sensitivity_y, 0.0f);
}

TEST_F(ParserOptions, CachedCopiesAreServedUntilAReReadIsAskedFor) {
    WriteSaveFile("graphics_options.xml", Graphics("<OptionInt name=\"Resolution\" value=\"2\"/>"));
    // The first cached request reads the file. Later cached requests return the same pointer
    // without reading again.
    GraphicsOptions* first = ParserProcess::LoadGraphicsOptions(&parser, true);
    WriteSaveFile("graphics_options.xml", Graphics("<OptionInt name=\"Resolution\" value=\"3\"/>"));
    EXPECT_EQ(ParserProcess::LoadGraphicsOptions(&parser, true), first);
    EXPECT_EQ(first->m_resolution, 2);
    // A request with false reads the file again and takes the new value, 3.
    EXPECT_EQ(ParserProcess::LoadGraphicsOptions(&parser, false)->m_resolution, 3);

    // Complete bindings are cached; a movement or action control bound to 0 is not, so the
    // next cached request reads the file again.
    const std::string complete =
        Control("Forward", "17") + Control("Backward", "31") + Control("Left", "30") +
        Control("Right", "32") + Control("Jump", "57") + Control("RocketPunch", "19") +
        Control("GrabThrow", "256") + Control("Punch", "257") + Control("Laser", "18");
    // The later Forward 0 overrides 17. A binding of 0 makes the set incomplete, so it is returned
    // but not cached.
    WriteSaveFile("keyboard_controls.xml", Controls(complete + Control("Forward", "0")));
    EXPECT_EQ(ParserProcess::LoadKeyboardControls(&parser, true)->m_codes[CONTROL_FORWARD], 0u);
    WriteSaveFile("keyboard_controls.xml", Controls(complete));
    // Because nothing was cached, this request reads the complete file and caches it.
    EXPECT_EQ(ParserProcess::LoadKeyboardControls(&parser, true)->m_codes[CONTROL_FORWARD], 17u);
    WriteSaveFile("keyboard_controls.xml", Controls(complete + Control("Forward", "5")));
    // Served from the cache: the Forward 5 written in the file is not read.
    EXPECT_EQ(ParserProcess::LoadKeyboardControls(&parser, true)->m_codes[CONTROL_FORWARD], 17u);
}

// A file the game could not read is still the player's: when a setting changes it is kept
// beside the new file as "<file>.unreadable", with a line saying so, never written over.
TEST_F(ParserOptions, AnUnreadableFileIsKeptBesideTheOneWrittenAnew) {
    // No closing tag makes the file unreadable. It is written without the XML declaration so the
    // kept copy can be compared byte for byte.
    const std::string broken = "<GraphicsOptions><OptionInt name=\"Resolution\" value=\"4\"/>";
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", broken);
    ::testing::internal::CaptureStdout();
    GraphicsOptions* g = ParserProcess::LoadGraphicsOptions(&parser, true);
    ASSERT_TRUE(ParserProcess::SaveGraphicsOptions(&parser));
    // A save with nothing changed leaves even an unreadable file alone.
    EXPECT_EQ(ReadSaveFile("graphics_options.xml"), broken) << "nothing changed: nothing written";
    g->m_shadows = false;
    ASSERT_TRUE(ParserProcess::SaveGraphicsOptions(&parser));
    const std::string log = CapturedLines();
    // Changing a setting moves the broken text aside under the .unreadable name and logs where it
    // went.
    EXPECT_EQ(ReadSaveFile("graphics_options.xml.unreadable"), broken);
    EXPECT_NE(log.find("graphics_options.xml: could not be read whole; it is kept as " +
                       home.SaveFolder() + "graphics_options.xml.unreadable"),
              std::string::npos)
        << log;
    ParserProcess next;
    // The new file reads back with the change.
    EXPECT_FALSE(ParserProcess::LoadGraphicsOptions(&next, true)->m_shadows);
}

TEST_F(ParserOptions, AFailedSaveLeavesTheOldFile) {
    ::testing::internal::CaptureStdout();
    ParserProcess::LoadGraphicsOptions(&parser, true);
    // Creates the file the failed save must leave intact.
    ASSERT_TRUE(ParserProcess::SaveGraphicsOptions(&parser));
    const std::string before = ReadSaveFile("graphics_options.xml");
    parser.m_graphics.m_resolution = 5;
    bool saved = true;
    {
        // The limit lasts only inside this block and is lifted before the file is read back.
        const ScopedFileSizeLimit limit(before.size() / 2);
        saved = ParserProcess::SaveGraphicsOptions(&parser);
    }
    const std::string log = CapturedLines();
    EXPECT_FALSE(saved);
    EXPECT_NE(log.find("graphics_options.xml"), std::string::npos) << log;
    EXPECT_EQ(ReadSaveFile("graphics_options.xml"), before);
    // Only the original file remains, so the failed save leaves no partial or temporary file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.SaveFolder()), fs::directory_iterator()),
              1);
}

TEST_F(ParserOptions, SaveFolderFallsBackToTheWorkingDirectory) {
    ::testing::internal::CaptureStdout();
    // A documents folder on a network share: files go to "./".
    home.WriteFile(home.Path() + "/.config/user-dirs.dirs",
                   "XDG_DOCUMENTS_DIR=\"//server/docs\"\n");
    // A documents folder given as a network path is not used, and the save lands directly in the
    // home path.
    ParserProcess::LoadGraphicsOptions(&parser, true);
    ASSERT_TRUE(ParserProcess::SaveGraphicsOptions(&parser));
    EXPECT_TRUE(fs::exists(home.Path() + "/graphics_options.xml"));

    // No documents folder at all: "./save/", made on first use.
    ::unsetenv("HOME");
    // With HOME unset, this save goes to save/ under the home path. The folder is worked out again
    // at each save, not kept from the first one.
    ASSERT_TRUE(ParserProcess::SaveSoundOptions(&parser));
    EXPECT_TRUE(fs::exists(home.Path() + "/save/sound_options.xml"));
    // Only ends the capture. The log is not checked.
    CapturedLines();
}

// A file where the save folder's "My Games" should be sends the saves to "./save/" too, and
// the log says which path could not be made a folder, once.
TEST_F(ParserOptions, ASaveFolderThatIsAFileIsNamedAndTheSavesGoToTheWorkingDirectory) {
    // Puts a plain file where the My Games folder would be made.
    fs::remove_all(home.Path() + "/Documents/My Games");
    home.WriteFile(home.Path() + "/Documents/My Games", "not a folder");
    ::testing::internal::CaptureStdout();
    ParserProcess::LoadGraphicsOptions(&parser, true);
    ASSERT_TRUE(ParserProcess::SaveGraphicsOptions(&parser));
    ASSERT_TRUE(ParserProcess::SaveSoundOptions(&parser));
    const std::string log = CapturedLines();
    // Both saves fall back to save/ under the home path.
    EXPECT_TRUE(fs::exists(home.Path() + "/save/graphics_options.xml"));
    EXPECT_TRUE(fs::exists(home.Path() + "/save/sound_options.xml"));
    const std::string named = home.Path() + "/Documents/My Games: is no folder the game can make";
    EXPECT_NE(log.find(named), std::string::npos) << log;
    // The first and last matches are at the same position, so the path is named once across the
    // load and both saves.
    EXPECT_EQ(log.find(named), log.rfind(named)) << log;
}
