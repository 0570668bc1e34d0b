#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/crt_rand.h"
#include "platform/system/file_report.h"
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
