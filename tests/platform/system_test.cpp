#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/crt_rand.h"
#include "platform/system/file_report.h"
#include "platform/system/log.h"
#include "platform/system/message_box.h"
#include "platform/system/type_name.h"

namespace sample {
struct Widget {};
} // namespace sample

TEST(CrtRand, MatchesTheRuntimeSequenceAndIsPerThread) {
    // The first values after seeding with 1: s = s * 214013 + 2531011, (s >> 16) & 0x7FFF.
    crt::SeedRand(1);
    const std::vector<int> expected{41, 18467, 6334, 26500, 19169};
    for (int value : expected) {
        EXPECT_EQ(crt::Rand(), value);
    }
    int other = -1;
    std::thread([&] { other = crt::Rand(); }).join();
    EXPECT_EQ(other, 41); // a new thread starts at 1 whatever this one did
}

// One seed fixes every thread's draws: each thread that had not drawn starts from it, so what
// a thread draws does not depend on which thread ran first or how many draws the others took.
TEST(CrtRand, EveryThreadStartsFromTheThreadSeed) {
    crt::SetThreadSeed(1234);
    crt::SeedRand(1234);
    std::vector<int> mine;
    for (int i = 0; i < 4; ++i) {
        mine.push_back(crt::Rand());
    }
    std::vector<std::vector<int>> theirs(3);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < theirs.size(); ++t) {
        threads.emplace_back([&theirs, t] {
            // Threads that draw more or fewer numbers meanwhile do not move each other.
            for (std::size_t i = 0; i < 4 + t * 100; ++i) {
                theirs[t].push_back(crt::Rand());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::vector<int>& drawn : theirs) {
        EXPECT_EQ(std::vector<int>(drawn.begin(), drawn.begin() + 4), mine);
    }
    crt::SetThreadSeed(1);
    int other = -1;
    std::thread([&] { other = crt::Rand(); }).join();
    EXPECT_EQ(other, 41);
}

// A part with a generator of its own draws from it alone: however many numbers it takes, the
// thread's own sequence goes on where it stood.
TEST(CrtRand, AScopedStateKeepsItsDrawsApart) {
    crt::SeedRand(1);
    EXPECT_EQ(crt::Rand(), 41);
    crt::RandState own{1};
    {
        const crt::ScopedRandState scope(own);
        for (int i = 0; i < 10; ++i) {
            crt::Rand();
        }
        crt::RandState inner{1};
        const crt::ScopedRandState nested(inner);
        EXPECT_EQ(crt::Rand(), 41);
    }
    EXPECT_EQ(crt::Rand(), 18467);
    const crt::ScopedRandState again(own);
    crt::RandState fresh{1};
    for (int i = 0; i < 10; ++i) {
        const crt::ScopedRandState replay(fresh);
        crt::Rand();
    }
    EXPECT_EQ(own.state, fresh.state);
}

// A seed that cannot be read would leave a run meant to be repeatable to the clock: it is
// named, with what seeds the draws instead.
TEST(CrtRand, TheSeedAidReadsAWholeNumberOnlyAndNamesAnyOtherValue) {
    const struct {
        const char* text;
        std::optional<std::uint32_t> seed;
        bool named;
    } rows[] = {{"7", 7u, false},
                {"0", 0u, false},
                {"4294967295", 4294967295u, false},
                {"4294967296", {}, true},
                {"99999999999999999999", {}, true},
                {"-1", {}, true},
                {"+5", {}, true},
                {" 5", {}, true},
                {"12abc", {}, true},
                {"abc", {}, true},
                {"0.5", {}, true},
                {"", {}, false},
                {nullptr, {}, false}};
    for (const auto& row : rows) {
        const std::string shown = row.text != nullptr ? row.text : "unset";
        if (row.text != nullptr) {
            setenv(crt::kSeedVariable, row.text, 1);
        } else {
            unsetenv(crt::kSeedVariable);
        }
        std::vector<std::string> lines;
        {
            const sys::LogListener listener(
                [&lines](std::string_view line) { lines.emplace_back(line); });
            EXPECT_EQ(crt::SeedRequested(), row.seed) << shown;
        }
        if (row.named) {
            EXPECT_EQ(lines, std::vector<std::string>{
                                 "GORVANE_SEED: \"" + shown +
                                 "\" is no whole number from 0 to 4294967295; the clock seeds "
                                 "the draws instead, so the run is not repeatable"});
        } else {
            EXPECT_TRUE(lines.empty()) << shown;
        }
    }
    unsetenv(crt::kSeedVariable);
}

TEST(TypeName, DemangledWithoutPrefix) {
    EXPECT_EQ(sys::TypeName<sample::Widget>(), "sample::Widget");
    EXPECT_EQ(sys::TypeName<int>(), "int");
    EXPECT_EQ(sys::Demangle("not a mangled name"), "not a mangled name");
}

// A broken file is named once, however many readers ask for it from however many threads.
TEST(FileReport, AFileIsReportedOnceFromAnyThread) {
    sys::ForgetReportedFiles();
    testing::internal::CaptureStdout();
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([] {
            for (int i = 0; i < 50; ++i) {
                sys::ReportBrokenFile("assets/art/cut.png", "cut short");
                sys::ReportBrokenFileLine("blur.fxo", "blur.fxo:3: no technique");
            }
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sys::WasReported("assets/art/cut.png"));
    EXPECT_FALSE(sys::WasReported("assets/art/whole.png"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_NE(log.find("assets/art/cut.png: cut short\n"), std::string::npos) << log;
    EXPECT_NE(log.find("blur.fxo:3: no technique\n"), std::string::npos) << log;
    sys::ForgetReportedFiles();
    EXPECT_FALSE(sys::WasReported("assets/art/cut.png"));
}

// A broken file's bytes quoted in a line (a name, a script's error) could make two lines of
// one or send the terminal a command: they reach the log and the message box escaped.
TEST(Log, ControlBytesAreEscapedBeforeTheLogAndTheMessageBox) {
    const std::string text = std::string("a\nb\rc\x1B[2Jd\te\x7F") + "\xC2\x9B" + "\xC3\xA9" +
                             std::string(1, '\0') + "f";
    testing::internal::CaptureStdout();
    sys::LogLine(text);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "a\\x0Ab\\x0Dc\\x1B[2Jd\te\\x7F\\xC2\\x9B\xC3\xA9\\x00f\n");
    std::vector<sys::MessageBoxRequest> boxes;
    {
        const sys::ScopedMessageBoxSink sink(
            [&boxes](const sys::MessageBoxRequest& box) { boxes.push_back(box); });
        sys::ShowMessageBox("t\x1B", "first line\nsecond\x07 line");
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "t\\x1B");
    EXPECT_EQ(boxes[0].text, "first line\nsecond\\x07 line");
}

// A broken file's bytes that are no UTF-8 (a stray continuation byte, a cut, overlong or
// out-of-range form, a surrogate) are escaped one by one; whole characters stay as they are.
TEST(Log, BytesOfNoUtf8CharacterAreEscaped) {
    const struct {
        std::string text;
        std::string escaped;
    } rows[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a\x80"
         "b",
         "a\\x80b"},
        {"\xFF\xFE", "\\xFF\\xFE"},
        {"cut \xC3", "cut \\xC3"},
        {"cut \xE2\x82", "cut \\xE2\\x82"},
        {"\xE2\x82"
         "A",
         "\\xE2\\x82A"},
        {"overlong \xC0\xAF \xE0\x80\xAF", "overlong \\xC0\\xAF \\xE0\\x80\\xAF"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
        {"past \xF4\x90\x80\x80", "past \\xF4\\x90\\x80\\x80"},
        {"\xC2\x85 and \xC2\xA0", "\\xC2\\x85 and \xC2\xA0"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(sys::EscapeControlBytes(row.text), row.escaped) << row.escaped;
    }
}

// A quoted text is cut to its first bytes, never inside a character, with "..." when cut.
TEST(Log, AnExcerptIsCutBeforeACharacter) {
    EXPECT_EQ(sys::Excerpt("short"), "short");
    EXPECT_EQ(sys::Excerpt(std::string(sys::kExcerptBytes, 'x')),
              std::string(sys::kExcerptBytes, 'x'));
    EXPECT_EQ(sys::Excerpt(std::string(50'000'000, 'x')),
              std::string(sys::kExcerptBytes, 'x') + "...");
    EXPECT_EQ(sys::Excerpt("ab\xE2\x82\xAC", 3), "ab...");
    EXPECT_EQ(sys::Excerpt("ab\xE2\x82\xAC", 4), "ab...");
    EXPECT_EQ(sys::Excerpt("ab\xE2\x82\xAC"
                           "d",
                           5),
              "ab\xE2\x82\xAC...");
}

// A reader of the log that goes away (`gorvane | head -3`) must not end the game: the writes
// fail and the game goes on. A stream the game was started without is opened on /dev/null,
// so the next file opened does not take its number and receive the log.
TEST(LogDeathTest, ALostReaderOrAClosedStreamDoesNotEndTheGame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int ends[2];
            if (::pipe(ends) != 0) {
                std::_Exit(2);
            }
            ::close(ends[0]);
            ::dup2(ends[1], STDOUT_FILENO);
            ::dup2(ends[1], STDERR_FILENO);
            ::close(ends[1]);
            sys::GuardStandardStreams();
            for (int i = 0; i < 3; ++i) {
                sys::LogLine("nobody reads this");
                std::cerr << "nor this" << std::endl;
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            ::close(STDOUT_FILENO);
            sys::GuardStandardStreams();
            const int next = ::open("/dev/null", O_RDONLY);
            std::_Exit(next > STDERR_FILENO ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}
