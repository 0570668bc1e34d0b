// The size check, run over small fixture trees: a file over 800 lines or a function over 120
// fails it, what only looks like a long function (braces in comments and literals, a long
// class or namespace, a long table) does not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tools/fixture_tree.h"

namespace {

// Lines of plain statements.
std::string Statements(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "    x += " + std::to_string(i) + ";\n";
    }
    return text;
}

// A function of `lines` lines from its head to its closing brace.
std::string Function(const std::string& head, int lines) {
    return head + " {\n" + Statements(lines - 2) + "}\n";
}

TEST(CheckSizes, FunctionsAtAndOverTheLimit) {
    struct Case {
        const char* what;
        std::string text;
        int status;
    };
    const Case cases[] = {
        {"a function of 120 lines", Function("int F(int x)", 120), 0},
        {"a function of 121 lines", Function("int F(int x)", 121), 1},
        {"a const member over the limit", Function("int A::F(int x) const", 121), 1},
        {"a trailing return type over the limit", Function("auto F(int x) -> int", 121), 1},
        {"a constructor's initialisers over the limit",
         Function("A::A(int x)\n    : m_x(x), m_y(0)", 121), 1},
        {"an inline method in a class over the limit",
         "class A {\n  public:\n" + Function("    int F(int x) override", 121) + "};\n", 1},
        {"a lambda counts toward its function",
         "int F(int x) {\n    auto g = [&]() {\n" + Statements(118) + "    };\n}\n", 1},
        {"a long namespace of short functions",
         "namespace n {\n" + Function("int F(int x)", 100) + Function("int G(int x)", 100) + "}\n",
         0},
        {"a long class of short methods",
         "class A {\n" + Function("    int F(int x)", 100) + Function("    int G(int x)", 100) +
             "};\n",
         0},
        {"a long table", "const int kTable[] = {\n" + Statements(200) + "};\n", 0},
        {"braces in comments and literals",
         "int F(int x) {\n    // }\n    const char* s = \"}\";\n    char c = '}';\n"
         "    /* } */\n}\n" +
             Function("int G(int x)", 119),
         0},
    };
    for (const Case& c : cases) {
        FixtureTree tree({{"src/core/file.cpp", c.text}});
        EXPECT_EQ(tree.Check("check-sizes"), c.status) << c.what;
    }
}

TEST(CheckSizes, FilesAtAndOverTheLimit) {
    const std::string lines800 = Statements(800);
    EXPECT_EQ(FixtureTree({{"src/core/long.h", lines800}}).Check("check-sizes"), 0);
    EXPECT_EQ(FixtureTree({{"src/core/long.h", lines800 + "int y;\n"}}).Check("check-sizes"), 1);
    // Only the game's sources are held to it.
    EXPECT_EQ(
        FixtureTree({{"tests/core/long_test.cpp", lines800 + "int y;\n"}}).Check("check-sizes"), 0);
}

TEST(CheckSizes, ThisRepositoryKeepsTheLimits) {
    const std::string command =
        std::string(GORVANE_SOURCE_DIR) + "/scripts/check-sizes '" GORVANE_SOURCE_DIR "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace
