#pragma once
// A small source tree under a fresh temporary folder, for the checks of scripts/ that read a
// repository: written at construction, removed again at the end of the test.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

class FixtureTree {
  public:
    // Paths relative to the tree's root, with their text.
    using Files = std::vector<std::pair<std::string, std::string>>;

    explicit FixtureTree(const Files& files)
        : m_root(std::filesystem::temp_directory_path() /
                 ("gorvane_fixture_tree_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(m_root);
        for (const auto& [path, text] : files) {
            const std::filesystem::path file = m_root / path;
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << text;
        }
    }
    ~FixtureTree() { std::filesystem::remove_all(m_root); }
    FixtureTree(const FixtureTree&) = delete;
    FixtureTree& operator=(const FixtureTree&) = delete;

    // The exit status of scripts/<script> run over this tree.
    int Check(const std::string& script) const {
        const std::string command = std::string(GORVANE_SOURCE_DIR) + "/scripts/" + script + " '" +
                                    m_root.string() + "' > /dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    std::filesystem::path m_root;
};
