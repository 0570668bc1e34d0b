#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

TEST(CrtRand, TheSeedAidReadsAWholeNumberOnly) {
    const struct {
        const char* text;
        std::optional<std::uint32_t> seed;
    } rows[] = {{"7", 7u},          {"0", 0u},   {"4294967295", 4294967295u},
                {"4294967296", {}}, {"-1", {}},  {"12abc", {}},
                {"", {}},           {"0.5", {}}, {nullptr, {}}};
    for (const auto& row : rows) {
        if (row.text != nullptr) {
            setenv(crt::kSeedVariable, row.text, 1);
        } else {
            unsetenv(crt::kSeedVariable);
        }
        EXPECT_EQ(crt::SeedRequested(), row.seed) << (row.text != nullptr ? row.text : "unset");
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
