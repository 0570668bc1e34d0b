#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/input/input_script.h"
#include "platform/input/keys.h"
#include "platform/system/game_clock.h"
#include "platform/system/log.h"
#include "platform/system/sleep.h"
#include "platform/window/window.h"
#include "support/fifo_fixture.h"
#include "support/package_fixture.h"

namespace {

using input::InputScript;
using Action = InputScript::Action;

class InputScriptTest : public ::testing::Test {
  protected:
    void Append(const std::string& text) const { std::ofstream(m_path, std::ios::app) << text; }

    // "tap:<code>" per event.
    static std::vector<std::string> Names(const std::vector<InputScript::Event>& events) {
        std::vector<std::string> names;
        for (const InputScript::Event& e : events) {
            const char* action = e.action == Action::Tap    ? "tap"
                                 : e.action == Action::Down ? "down"
                                                            : "up";
            names.push_back(std::string(action) + ":" + std::to_string(e.code));
        }
        return names;
    }

    package_fixture::ScratchFolder m_scratch;
    const std::string m_path = (m_scratch / "keys.txt").string();
};

TEST_F(InputScriptTest, ReadsDelayActionAndKeyName) {
    struct Row {
        const char* line;
        bool event;
        double delay;
        Action action;
        u8 code;
    };
    const Row rows[] = {
        {"0 tap Return", true, 0.0, Action::Tap, input::key::Enter},
        {"1.5 down Left Shift", true, 1.5, Action::Down, input::key::LeftShift},
        {"  2   up   Escape  \r", true, 2.0, Action::Up, input::key::Escape},
        {"0 tap F1", true, 0.0, Action::Tap, input::key::F1},
    };
    for (const Row& row : rows) {
        InputScript::Event event;
        std::string error;
        ASSERT_TRUE(InputScript::ParseLine(row.line, event, error)) << row.line << ": " << error;
        EXPECT_DOUBLE_EQ(event.delay, row.delay) << row.line;
        EXPECT_EQ(event.action, row.action) << row.line;
        EXPECT_EQ(event.code, row.code) << row.line;
    }
}

TEST_F(InputScriptTest, SkipsCommentsAndBlankLinesQuietlyAndReportsFaultyOnes) {
    const std::vector<std::pair<std::string, bool>> lines = {{"", false},
                                                             {"   ", false},
                                                             {"# Escape later", false},
                                                             {"soon tap Q", true},
                                                             {"-1 tap Q", true},
                                                             {"nan tap Q", true},
                                                             {"inf tap Q", true},
                                                             {"1e999 tap Q", true},
                                                             {"1 press Q", true},
                                                             {"1 tap", true},
                                                             {"1 tap NoSuchKey", true},
                                                             {"1s tap Q", true},
                                                             {"await", true},
                                                             {"await  \r", true},
                                                             {"wait", true}};
    for (const auto& [line, faulty] : lines) {
        InputScript::Event event;
        std::string error;
        EXPECT_FALSE(InputScript::ParseLine(line, event, error)) << line;
        EXPECT_EQ(!error.empty(), faulty) << line << ": " << error;
    }
}

TEST_F(InputScriptTest, ReadsMouseButtonsCursorPlacesAndMotion) {
    InputScript::Event event;
    std::string error;
    ASSERT_TRUE(InputScript::ParseLine("0.5 down Mouse Right", event, error)) << error;
    EXPECT_TRUE(event.mouseButton);
    EXPECT_EQ(event.code, 1);
    EXPECT_EQ(event.action, Action::Down);
    ASSERT_TRUE(InputScript::ParseLine("1 cursor 512 -3", event, error)) << error;
    EXPECT_EQ(event.action, Action::Cursor);
    EXPECT_EQ(event.x, 512);
    EXPECT_EQ(event.y, -3);
    ASSERT_TRUE(InputScript::ParseLine("0 move -4 7", event, error)) << error;
    EXPECT_EQ(event.action, Action::Move);
    EXPECT_EQ(event.x, -4);
    EXPECT_EQ(event.y, 7);
    for (const char* faulty : {"1 cursor 5", "1 move x y"}) {
        EXPECT_FALSE(InputScript::ParseLine(faulty, event, error)) << faulty;
        EXPECT_FALSE(error.empty()) << faulty;
    }
}

TEST_F(InputScriptTest, EventsComeDueTheirDelayAfterThePreviousOne) {
    Append("0.5 tap Q\n0 down W\n1 up W\n");
    InputScript script(m_path);
    EXPECT_TRUE(script.TakeDue(0.0).empty());
    EXPECT_TRUE(script.TakeDue(0.4).empty());
    EXPECT_EQ(Names(script.TakeDue(0.6)),
              (std::vector<std::string>{"tap:" + std::to_string(input::key::Q),
                                        "down:" + std::to_string(input::key::W)}));
    // Counted from when the previous event fired, not from when it was due.
    EXPECT_TRUE(script.TakeDue(1.5).empty());
    EXPECT_EQ(Names(script.TakeDue(1.6)),
              std::vector<std::string>{"up:" + std::to_string(input::key::W)});
    EXPECT_TRUE(script.TakeDue(10.0).empty());
}

TEST_F(InputScriptTest, FollowsTheFileAsItGrowsAndWaitsForWholeLines) {
    InputScript script(m_path);
    // No file yet: nothing, said once, and it is looked for again.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(script.TakeDue(0.5).empty());
    EXPECT_TRUE(script.TakeDue(1.0).empty());
    const std::string missing = testing::internal::GetCapturedStdout();
    EXPECT_EQ(missing, "input script " + m_path +
                           ": No such file or directory; it is looked for again at every "
                           "reading\n");
    Append("# written while the game runs\n1 tap E\n0 tap ");
    EXPECT_TRUE(script.TakeDue(2.0).empty());
    EXPECT_EQ(script.TakeDue(3.0).size(), 1u);
    EXPECT_TRUE(script.TakeDue(4.0).empty());
    Append("R\nbad line\n0 tap T\n");
    testing::internal::CaptureStdout();
    const auto due = script.TakeDue(5.0);
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Names(due), (std::vector<std::string>{"tap:" + std::to_string(input::key::R),
                                                    "tap:" + std::to_string(input::key::T)}));
    EXPECT_NE(report.find(m_path + ":4:"), std::string::npos) << report;
}

TEST_F(InputScriptTest, DeviceWithAScriptSeesTheKeysOnlyWhenTheVariableIsSet) {
    unsetenv(InputScript::kVariable);
    const auto plain = std::make_shared<input::EventDevice>();
    EXPECT_EQ(input::WithInputScript(plain), plain);

    Append("0 tap Return\n");
    setenv(InputScript::kVariable, m_path.c_str(), 1);
    const auto device = input::WithInputScript(std::make_shared<input::EventDevice>());
    unsetenv(InputScript::kVariable);
    input::KeyArray keys{};
    ASSERT_TRUE(device->ReadKeyboard(keys));
    // A tap reads as down once, then up.
    EXPECT_EQ(keys[input::key::Enter], input::kDown);
    ASSERT_TRUE(device->ReadKeyboard(keys));
    EXPECT_EQ(keys[input::key::Enter], 0);
}

// An await holds the lines after it until a log line written after the line before it took
// effect holds its text; their delays count from there.
TEST_F(InputScriptTest, AnAwaitHoldsTheLinesAfterItUntilTheLogSaysItsText) {
    InputScript::Event event;
    std::string error;
    ASSERT_TRUE(InputScript::ParseLine("0.5 wait", event, error)) << error;
    EXPECT_EQ(event.action, Action::Wait);
    EXPECT_DOUBLE_EQ(event.delay, 0.5);
    ASSERT_TRUE(InputScript::ParseLine("await PlayerComponent: fires a quick ", event, error));
    EXPECT_EQ(event.action, Action::Await);
    EXPECT_EQ(event.text, "PlayerComponent: fires a quick");

    Append("0 tap R\nawait the meter drops\n0.5 tap T\nawait ends\n0 tap Y\n");
    InputScript script(m_path);
    const auto r = "tap:" + std::to_string(input::key::R);
    const auto t = "tap:" + std::to_string(input::key::T);
    const auto y = "tap:" + std::to_string(input::key::Y);
    // Lines written before R took effect do not count, nor any without the text.
    EXPECT_EQ(Names(script.TakeDue(0.0, {"the meter drops to 6"})), std::vector<std::string>{r});
    EXPECT_TRUE(script.TakeDue(1.0, {"the meter holds"}).empty());
    // The await ends with the line that holds its text.
    const auto ended = script.TakeDue(2.0, {"x", "so the meter drops to 5", "the ends"});
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].action, Action::Await);
    EXPECT_EQ(ended[0].text, "so the meter drops to 5");
    EXPECT_TRUE(script.TakeDue(2.4, {"ends"}).empty());
    // T half a second after the frame that saw the text; the next await waits for lines after.
    EXPECT_EQ(Names(script.TakeDue(2.5)), std::vector<std::string>{t});
    EXPECT_TRUE(script.TakeDue(3.0).empty());
    const auto last = script.TakeDue(3.1, {"it ends"});
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(Names({last[1]}), std::vector<std::string>{y});
}

// A hold stops the script at its place until a line after it is appended; the lines after it
// count from where the game stood.
TEST_F(InputScriptTest, AHoldWaitsForTheNextLineAppended) {
    Append("0 tap R\nhold\n");
    InputScript script(m_path);
    EXPECT_EQ(script.TakeDue(0.0).size(), 1u);
    EXPECT_TRUE(script.Holding());
    EXPECT_TRUE(script.TakeDue(0.0).empty());
    Append("0.5 tap T\n");
    EXPECT_TRUE(script.TakeDue(1.0).empty());
    EXPECT_FALSE(script.Holding());
    EXPECT_TRUE(script.TakeDue(1.4).empty());
    EXPECT_EQ(script.TakeDue(1.5).size(), 1u);
}

// The scripted device holds the frame that reads it while the script holds: the key appended
// by another hand meanwhile is read in that same frame. Closing the game ends a hold.
TEST_F(InputScriptTest, TheDeviceHoldsTheFrameUntilTheNextLineOrTheClose) {
    Append("hold\n");
    setenv(InputScript::kVariable, m_path.c_str(), 1);
    const auto device = input::WithInputScript(std::make_shared<input::EventDevice>());
    unsetenv(InputScript::kVariable);
    std::thread writer([this] {
        sys::Sleep(50);
        Append("0 tap Return\n");
    });
    input::KeyArray keys{};
    testing::internal::CaptureStdout();
    ASSERT_TRUE(device->ReadKeyboard(keys));
    writer.join();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(keys[input::key::Enter], input::kDown);
    // The script says when it stops the game, counting its holds.
    EXPECT_NE(said.find("InputScript: hold 1 begins\n"), std::string::npos) << said;
    Append("hold\n");
    window::g_quit = true;
    EXPECT_TRUE(device->ReadKeyboard(keys));
    window::g_quit = false;
}

// The scripted device sees the game's own log: an await ends on a line the game writes.
TEST_F(InputScriptTest, TheDeviceAwaitsTheGamesLogLines) {
    Append("await Game::PushState: Menu\n0 tap Return\n");
    setenv(InputScript::kVariable, m_path.c_str(), 1);
    const auto device = input::WithInputScript(std::make_shared<input::EventDevice>());
    unsetenv(InputScript::kVariable);
    input::KeyArray keys{};
    ASSERT_TRUE(device->ReadKeyboard(keys));
    sys::LogLine("Game::PushState: Logo");
    ASSERT_TRUE(device->ReadKeyboard(keys));
    EXPECT_EQ(keys[input::key::Enter], 0);
    testing::internal::CaptureStdout();
    sys::LogLine("Game::PushState: Menu");
    ASSERT_TRUE(device->ReadKeyboard(keys));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(keys[input::key::Enter], input::kDown);
    EXPECT_EQ(said.find("InputScript: "), std::string::npos) << said;
}

// Under the game's fixed step a delay is game seconds: the key comes in the frame that
// reaches it, however long the frames took on the wall clock.
TEST_F(InputScriptTest, UnderTheFixedStepDelaysCountTheFramesGameSeconds) {
    sys::SetFixedStep(0.1);
    Append("0.45 down Return\n0.2 up Return\n");
    setenv(InputScript::kVariable, m_path.c_str(), 1);
    const auto device = input::WithInputScript(std::make_shared<input::EventDevice>());
    unsetenv(InputScript::kVariable);
    std::vector<int> downFrames;
    for (int frame = 0; frame <= 10; ++frame) {
        if (frame > 0) {
            sys::AdvanceGameClock();
        }
        if (frame == 2) {
            // A frame that takes long on the wall clock is still one step of the game's.
            sys::Sleep(600);
        }
        input::KeyArray keys{};
        ASSERT_TRUE(device->ReadKeyboard(keys));
        if (keys[input::key::Enter] == input::kDown) {
            downFrames.push_back(frame);
        }
    }
    sys::SetFixedStep(0.0);
    // Down at 0.5 s (frame 5), up 0.2 s later (frame 7).
    EXPECT_EQ(downFrames, (std::vector<int>{5, 6}));
}

// Under the fixed step the clock reads frames x step less the frame the script began at, so a
// delay of whole frames lands on a frame's reading give or take the rounding of those products,
// which depends on how many frames came before (a menu's, however long the player took there).
// Such a delay comes due on its frame whatever came before: a key held 1.5 s is held 15 frames
// of 0.1 s.
TEST_F(InputScriptTest, ADelayOfWholeFramesEndsOnItsFrameHoweverManyFramesCameBefore) {
    Append("0 down W\n1.5 up W\n0.3 tap Q\n");
    const double step = 0.1;
    std::vector<int> missed;
    for (int before = 0; before < 3000; before += 7) {
        const int start = before / 3;
        const auto now = [&](int frame) { return frame * step - start * step; };
        InputScript script(m_path);
        ASSERT_EQ(script.TakeDue(now(before)).size(), 1u);
        std::vector<int> due;
        for (int frame = 1; frame <= 20; ++frame) {
            if (!script.TakeDue(now(before + frame)).empty()) {
                due.push_back(frame);
            }
        }
        if (due != std::vector<int>{15, 18}) {
            missed.push_back(before);
        }
    }
    EXPECT_TRUE(missed.empty()) << missed.size() << " starts missed, the first after "
                                << missed.front() << " frames";
}

// A script that is no file to read (a FIFO that would hold the game before its menu, a device
// that never ends, a folder) or one larger than a script may be is named once and never read;
// the reading returns at once.
TEST_F(InputScriptTest, AScriptThatIsNoFileToReadIsNamedOnceAndNotRead) {
    const fifo_fixture::Fifo fifo(m_scratch / "pipe");
    ASSERT_TRUE(fifo.Made());
    std::filesystem::create_directory(m_scratch / "folder");
    const std::string large = (m_scratch / "large.txt").string();
    std::ofstream(large) << std::string(InputScript::kMaxBytes + 1, '#');
    const struct {
        std::string path;
        std::string reason;
    } rows[] = {
        {fifo.Path(), "a FIFO (named pipe), not a file"},
        {"/dev/zero", "a device, not a file"},
        {(m_scratch / "folder").string(), "a folder, not a file"},
        {large, std::to_string(InputScript::kMaxBytes + 1) + " bytes long, more than the " +
                    std::to_string(InputScript::kMaxBytes) + " it may be"},
    };
    for (const auto& row : rows) {
        InputScript script(row.path);
        std::vector<std::string> lines;
        const sys::LogListener listener(
            [&lines](std::string_view line) { lines.emplace_back(line); });
        // Stopped at the first reading that waits: the next would be /dev/zero's, which never
        // ends.
        ASSERT_TRUE(fifo.ReturnsWithoutAWriter([&script] {
            for (int reading = 0; reading < 3; ++reading) {
                EXPECT_TRUE(script.TakeDue(reading).empty());
            }
        })) << row.path;
        EXPECT_EQ(lines, std::vector<std::string>{"input script " + row.path + ": " + row.reason +
                                                  "; no keys are read from it"});
    }
}

// A line that cannot be read is quoted in the log by the start of its words, escaped: a file
// of random bytes sends no control byte to the terminal, a line of megabytes is named in a
// short line and never held whole, and the lines after it are read as before.
TEST_F(InputScriptTest, AFaultyLineIsNamedEscapedAndCut) {
    Append("\x1B[2J\x07\xFF tap Q\n");
    Append("0 tap Q\x1B]0;title\x07\n");
    Append(std::string(3 * InputScript::kMaxLineBytes, 'x') + " tap Q\n");
    Append("0 " + std::string(50'000, 'y') + "\n");
    Append("0 tap T\n");
    InputScript script(m_path);
    std::vector<std::string> lines;
    const sys::LogListener listener([&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(Names(script.TakeDue(0.0)),
              std::vector<std::string>{"tap:" + std::to_string(input::key::T)});
    const std::string at = "input script " + m_path + ":";
    const std::string cut = std::string(sys::kExcerptBytes, 'x') + "...";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         at + "1: '\\x1B[2J\\x07\\xFF' is no delay in seconds; line skipped",
                         at + "2: 'Q\\x1B]0;title\\x07' is no key the game reads; line skipped",
                         at + "3: longer than " + std::to_string(InputScript::kMaxLineBytes) +
                             " bytes (\"" + cut + "\"); line skipped",
                         at + "4: longer than " + std::to_string(InputScript::kMaxLineBytes) +
                             " bytes (\"0 " + std::string(sys::kExcerptBytes - 2, 'y') +
                             "...\"); line skipped"}));
}

// A file of nothing but faulty lines fills no log: the first few are named, then that the rest
// go unnamed.
TEST_F(InputScriptTest, FaultyLinesPastTheFirstFewAreSkippedWithoutAWord) {
    for (u32 i = 0; i < 3 * InputScript::kReportedLines; ++i) {
        Append("bad line\n");
    }
    Append("0 tap T\n");
    InputScript script(m_path);
    std::vector<std::string> lines;
    const sys::LogListener listener([&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(script.TakeDue(0.0).size(), 1u);
    ASSERT_EQ(lines.size(), InputScript::kReportedLines + 1);
    EXPECT_EQ(lines.back(), "input script " + m_path + ": " +
                                std::to_string(InputScript::kReportedLines) +
                                " lines skipped; any more are skipped without a word");
}

// A script that grows past the most a script may hold is read no further.
TEST_F(InputScriptTest, NothingPastTheLargestScriptIsRead) {
    InputScript script(m_path);
    // Comment lines up to 8 bytes short of the most, then 8 bytes of a key.
    std::string full;
    while (full.size() < InputScript::kMaxBytes - 8) {
        const std::size_t line =
            std::min<std::size_t>(1000, InputScript::kMaxBytes - 8 - full.size());
        full += "#" + std::string(line - 2, 'x') + "\n";
    }
    Append(full + "0 tap R\n");
    std::vector<std::string> lines;
    const sys::LogListener listener([&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(script.TakeDue(0.0).size(), 1u);
    Append("0 tap T\n");
    EXPECT_TRUE(script.TakeDue(1.0).empty());
    EXPECT_TRUE(script.TakeDue(2.0).empty());
    EXPECT_EQ(lines,
              std::vector<std::string>{"input script " + m_path + ": nothing past its first " +
                                       std::to_string(InputScript::kMaxBytes) + " bytes is read"});
}

} // namespace
