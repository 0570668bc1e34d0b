/*
 * Tests the sys file helpers. DocumentsFolder is resolved from user-dirs.dirs or HOME.
 * CreateFolder makes one folder level. WriteFileAtomic and WriteNewFile write and must leave no
 * temporary files. ReadFile and OpenFileToRead read only regular files of a bounded size. Each
 * test works under a fresh ScopedTempHome with relative paths, and failures are checked for the
 * reason and path they report as well as for the false result.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/system/files.h"
#include "support/fifo_fixture.h"
#include "support/scoped_file_size_limit.h"
#include "support/scoped_temp_home.h"

namespace fs = std::filesystem;

namespace {

// The folder "out" holds exactly a.xml with these contents: no temporary file is left.
void ExpectOnlyFile(const std::string& contents) {
    // The contents are read back through sys::ReadFile. A count of exactly one entry in "out"
    // shows that no temporary file was left beside a.xml.
    std::string read;
    ASSERT_TRUE(sys::ReadFile("out/a.xml", read));
    EXPECT_EQ(read, contents);
    EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 1);
}

} // namespace

TEST(DocumentsFolder, ComesFromUserDirsOrHomeDocuments) {
    struct Case {
        const char* userDirs; // null: no user-dirs.dirs
        std::string expected; // "~" stands for HOME
    };
    // The cases show the rules. With no file, the result is ~/Documents. $HOME is expanded.
    // Comment lines and other keys are skipped, and leading blanks are allowed. A trailing slash
    // is dropped. The last of two entries wins. A relative path, or $HOMEWORK, which is not $HOME,
    // falls back to ~/Documents. Escaped quotes are unescaped.
    const Case cases[] = {
        {nullptr, "~/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "~/Dokumente"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n  XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n",
         "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", "~/B"},
        {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", "~/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", "~/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", "~/My \"Docs\""},
    };
    // Each case gets its own temporary home, so no user-dirs.dirs from an earlier case is seen.
    for (const Case& c : cases) {
        ScopedTempHome home;
        if (c.userDirs != nullptr) {
            home.WriteFile(home.Path() + "/.config/user-dirs.dirs", c.userDirs);
        }
        std::string expected = c.expected;
        // Every expected value is non-empty, so reading expected[0] is in range.
        if (expected[0] == '~') {
            expected = home.Path() + expected.substr(1);
        }
        EXPECT_EQ(sys::DocumentsFolder(), expected) << (c.userDirs ? c.userDirs : "(none)");
    }
}

TEST(DocumentsFolder, HonoursXdgConfigHomeAndNeedsHome) {
    ScopedTempHome home;
    // The file is placed where only XDG_CONFIG_HOME points, not in ~/.config, so a result of Else
    // proves that variable is used.
    home.WriteFile(home.Path() + "/elsewhere/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Else\"\n");
    ::setenv("XDG_CONFIG_HOME", (home.Path() + "/elsewhere").c_str(), 1);
    EXPECT_EQ(sys::DocumentsFolder(), home.Path() + "/Else");

    ::unsetenv("HOME");
    // Without HOME, the result is an empty string, not a guessed folder.
    EXPECT_EQ(sys::DocumentsFolder(), "");
}

TEST(CreateFolder, MakesOneLevelAndAcceptsAnExistingFolder) {
    ScopedTempHome home;
    // Calling it a second time on the same name still succeeds, because an existing folder counts
    // as success.
    EXPECT_TRUE(sys::CreateFolder("a"));
    EXPECT_TRUE(sys::CreateFolder("a"));
    EXPECT_TRUE(fs::is_directory("a"));
    // The parent is not created, so a missing parent fails. A name already held by a regular file
    // also fails.
    EXPECT_FALSE(sys::CreateFolder("missing/b"));
    home.WriteFile("file", "x");
    EXPECT_FALSE(sys::CreateFolder("file"));
}

TEST(WriteFileAtomic, CreatesAndReplacesWithoutLeavingTemporaryFiles) {
    ScopedTempHome home;
    fs::create_directory("out");
    ASSERT_TRUE(sys::WriteFileAtomic("out/a.xml", "first"));
    // The longer second write replaces the first whole, and ExpectOnlyFile checks the result.
    ASSERT_TRUE(sys::WriteFileAtomic("out/a.xml", "second, longer"));
    ExpectOnlyFile("second, longer");
}

TEST(WriteFileAtomic, FullDiskKeepsTheOldFile) {
    ScopedTempHome home;
    fs::create_directory("out");
    ASSERT_TRUE(sys::WriteFileAtomic("out/a.xml", "old contents"));

    std::string error;
    bool written = true;
    {
        // The file size limit makes the 5000-byte write fail, like a full disk. It is lifted at
        // the end of the block, before the old file is read back.
        const ScopedFileSizeLimit limit(100);
        written = sys::WriteFileAtomic("out/a.xml", std::string(5000, 'x'), &error);
    }
    EXPECT_FALSE(written);
    // The error names the file that could not be written.
    EXPECT_NE(error.find("out/a.xml"), std::string::npos) << error;
    ExpectOnlyFile("old contents");
}

TEST(WriteFileAtomic, MissingFolderFailsWithReason) {
    ScopedTempHome home;
    std::string error;
    EXPECT_FALSE(sys::WriteFileAtomic("nowhere/a.xml", "x", &error));
    EXPECT_NE(error.find("nowhere/a.xml"), std::string::npos) << error;
    std::string contents;
    EXPECT_FALSE(sys::ReadFile("nowhere/a.xml", contents, &error));
    // Deleting a file that does not exist returns false.
    EXPECT_FALSE(sys::DeleteFile("nowhere/a.xml"));
    ASSERT_TRUE(sys::WriteFileAtomic("a.xml", "x"));
    EXPECT_TRUE(sys::DeleteFile("a.xml"));
    EXPECT_FALSE(fs::exists("a.xml"));
}

TEST(WriteNewFile, CreatesButNeverReplacesAndSaysWhenTheNameIsTaken) {
    ScopedTempHome home;
    fs::create_directory("out");
    bool taken = true;
    // The error pointer may be null. taken starts at true so the test sees the call clear it.
    ASSERT_TRUE(sys::WriteNewFile("out/a.xml", "first", nullptr, &taken));
    EXPECT_FALSE(taken);
    std::string error;
    EXPECT_FALSE(sys::WriteNewFile("out/a.xml", "second", &error, &taken));
    EXPECT_TRUE(taken);
    EXPECT_NE(error.find("out/a.xml"), std::string::npos) << error;
    ExpectOnlyFile("first");

    // A missing folder is a failure, not a taken name.
    EXPECT_FALSE(sys::WriteNewFile("nowhere/a.xml", "x", &error, &taken));
    EXPECT_FALSE(taken);
    // The failed write does not create the missing folder.
    EXPECT_FALSE(fs::exists("nowhere"));
}

// What a player or a testing aid names is read only when it is a regular file of a bounded
// size: a FIFO without a writer would hold the reader for good and /dev/zero never ends, so
// both are refused at once, as are a folder and a larger file, each with its reason.
TEST(ReadFile, TakesRegularFilesOfABoundedSizeOnly) {
    ScopedTempHome home;
    fs::create_directory("folder");
    ASSERT_TRUE(sys::WriteFileAtomic("small.txt", "twelve bytes"));
    const fifo_fixture::Fifo fifo("pipe");
    ASSERT_TRUE(fifo.Made());
    // A maxBytes of 12 equals the file's size and is read, while 11 is refused. missing is true
    // only when the path or its parent does not exist.
    const struct {
        const char* path;
        std::uint64_t maxBytes;
        bool read;
        bool missing;
        const char* reason; // in the error, after the file's name
    } rows[] = {
        {"small.txt", 12, true, false, ""},
        {"small.txt", 11, false, false, "': 12 bytes long, more than the 11 it may be"},
        {"folder", sys::kReadLimit, false, false, "': a folder, not a file"},
        {"pipe", sys::kReadLimit, false, false, "': a FIFO (named pipe), not a file"},
        {"/dev/zero", sys::kReadLimit, false, false, "': a device, not a file"},
        {"nowhere.txt", sys::kReadLimit, false, true, "': No such file or directory"},
        {"nowhere/a.txt", sys::kReadLimit, false, true, "': No such file or directory"},
    };
    for (const auto& row : rows) {
        // A failed read must leave contents as it was.
        std::string contents = "untouched";
        std::string error;
        // missing starts at the opposite of the expected value, so the test proves that ReadFile
        // set it.
        bool missing = !row.missing;
        bool read = false;
        // Stopped at the first reader that waits: the next would be /dev/zero's, which never
        // ends.
        ASSERT_TRUE(fifo.ReturnsWithoutAWriter([&] {
            read = sys::ReadFile(row.path, contents, &error, row.maxBytes, &missing);
        })) << row.path;
        EXPECT_EQ(read, row.read) << row.path;
        EXPECT_EQ(missing, row.missing) << row.path;
        if (row.read) {
            EXPECT_EQ(contents, "twelve bytes");
        } else {
            EXPECT_EQ(contents, "untouched") << row.path;
            // Every refusal reads "Cannot open '" followed by the path and the row's reason.
            EXPECT_EQ(error, std::string("Cannot open '") + row.path + row.reason) << row.path;
        }
    }
}

TEST(OpenFileToRead, GivesADescriptorAndTheSizeOfARegularFile) {
    ScopedTempHome home;
    ASSERT_TRUE(sys::WriteFileAtomic("small.txt", "twelve bytes"));
    std::uint64_t size = 0;
    // The second argument is the byte limit and the error pointer may be null. The descriptor
    // belongs to the caller, who closes it below.
    const int fd = sys::OpenFileToRead("small.txt", 100, nullptr, &size);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(size, 12u);
    char first = 0;
    EXPECT_EQ(::read(fd, &first, 1), 1);
    EXPECT_EQ(first, 't');
    ::close(fd);
}
