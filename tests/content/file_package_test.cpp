/*
 * Tests FilePackage, the reader for .kzp packages. Packages are built in memory with
 * kzp::BuildPackage, optionally scrambled with a direction and key, and written to a scratch
 * folder. They are then opened directly through Open or through the FilePackage::Get registry,
 * which hands out one shared instance per path string. GetFile lowercases the name asked for and
 * searches a directory sorted by unsigned bytes; a failure returns null with size 0 and one log
 * line shaped like FailureLine. Other tests patch header and entry fields by offset to check that
 * damaged packages open empty and out-of-range entries are refused, and that threads can share one
 * package.
 */
#include "content/file_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "content/package_format.h"
#include "platform/system/log.h"
#include "support/fifo_fixture.h"
#include "support/package_fixture.h"

namespace {

namespace fs = std::filesystem;
using package_fixture::ReadFile;
using package_fixture::ScratchFolder;
using package_fixture::WriteFile;

std::vector<u8> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A build failure is recorded as a test failure with the builder's error, and the buffer is
// returned anyway.
std::vector<u8> BuildRaw(const std::vector<kzp::PackageFile>& files,
                         const kzp::Scrambling& scrambling = {}) {
    std::vector<u8> package;
    std::string error;
    EXPECT_TRUE(kzp::BuildPackage(files, scrambling, package, error)) << error;
    return package;
}

// The file's bytes, or "<null>" after a failed GetFile; the log lines written meanwhile
// land in `log`.
std::string Fetch(const FilePackage& package, const std::string& name, std::string* log = nullptr) {
    testing::internal::CaptureStdout();
    // size starts non-zero so that a failed call is seen to reset it to 0.
    u32 size = 12345;
    const std::unique_ptr<u8[]> bytes = package.GetFile(name, size);
    const std::string written = testing::internal::GetCapturedStdout();
    if (log != nullptr) {
        *log = written;
    }
    if (!bytes) {
        EXPECT_EQ(size, 0u);
        return "<null>";
    }
    // The buffer carries no length of its own; the size set by GetFile bounds the copy.
    return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

// The one line of a failed GetFile: what failed, the file asked for (lowercased) and the
// package.
// As the log writes it: a byte of no UTF-8 character in the name escaped.
std::string FailureLine(const std::string& what, const std::string& name, const fs::path& package) {
    // The expected line ends in exactly one newline, and callers compare it with the whole
    // captured log, so any extra output fails the test.
    return sys::EscapeControlBytes("FilePackage: " + what + ": " + kzp::LowerCase(name) + " in " +
                                   package.string()) +
           "\n";
}

// Each test gets its own ScratchFolder, so package paths differ from test to test, and the
// registry, keyed on the path, never hands one test another test's instance.
class FilePackageTest : public testing::Test {
  protected:
    // Writes the package and opens it through the registry, as the game does.
    FilePackage* Install(const std::string& name, const std::vector<u8>& bytes) {
        const fs::path path = m_folder / name;
        WriteFile(path, bytes);
        // Installing the same name twice would return the instance opened first, since the
        // registry does not reopen a path.
        return FilePackage::Get(path.string());
    }

    ScratchFolder m_folder;
};

TEST(FilePackageSplitPath, KeepsThePartAfterTheLastSlash) {
    // Only '/' separates: a backslash-only path comes back whole, and in a mixed path the part
    // after the last '/' keeps its backslash. A trailing slash gives an empty name.
    const std::pair<std::string, std::string> cases[] = {
        {"./assets/levels/ubergold.lua", "ubergold.lua"},
        {"graphics/shaders/sky.fxo", "sky.fxo"},
        {"plain.x", "plain.x"},
        {"/rooted", "rooted"},
        {"folder/", ""},
        {"", ""},
        {"windows\\style\\name.dds", "windows\\style\\name.dds"},
        {"mixed\\a/b\\c.dds", "b\\c.dds"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(FilePackage::SplitPath(path), expected) << path;
    }
}

TEST_F(FilePackageTest, LookupIgnoresLetterCaseAndFolders) {
    FilePackage* const package = Install(
        "levels.kzp",
        BuildRaw({{"ubergold.lua", Bytes("print(1)")}, {"game_objects.xml", Bytes("<Objects/>")}}));
    // Three spellings of one lowercase stored name all match, so the asked name's case is folded
    // before the search.
    for (const std::string asked : {"ubergold.lua", "UberGold.LUA", "UBERGOLD.LUA"}) {
        EXPECT_EQ(Fetch(*package, asked), "print(1)") << asked;
    }
    // Folders are dropped with SplitPath before asking, since entries are stored by bare name.
    EXPECT_EQ(Fetch(*package, FilePackage::SplitPath("./assets/levels/UberGold.lua")), "print(1)");
    EXPECT_EQ(Fetch(*package, "Game_Objects.XML"), "<Objects/>");
}

TEST_F(FilePackageTest, StoredUpperCaseNameIsNeverFound) {
    FilePackage* const package =
        Install("art.kzp", BuildRaw({{"Tank.x", Bytes("mesh")}, {"jeep.x", Bytes("jeep")}}));
    // Tank.x is stored with a capital. Every spelling, even the exact one, is lowered before the
    // search and misses, while jeep.x, stored lowercase, is found from 'Jeep.X'.
    for (const std::string asked : {"Tank.x", "tank.x", "TANK.X"}) {
        std::string log;
        EXPECT_EQ(Fetch(*package, asked, &log), "<null>") << asked;
        EXPECT_EQ(log, FailureLine("file not found in package", asked, m_folder / "art.kzp"));
    }
    EXPECT_EQ(Fetch(*package, "Jeep.X"), "jeep");
}

TEST_F(FilePackageTest, FindsEveryEntryWhateverTheStoredOrder) {
    // Directories of 0, 1, 2 and more entries, stored out of order; every entry is found and
    // names next to the stored ones are not.
    const std::vector<std::vector<std::string>> directories = {
        {},
        {"only.lua"},
        {"b.x", "a.x"},
        {"zeta.dds", "alpha.dds", "mid.dds", "alpha.dds2", "alph.dds", "\xe9t\xe9.wav", "0.x"},
    };
    int n = 0;
    for (const auto& names : directories) {
        std::vector<kzp::PackageFile> files;
        for (const std::string& name : names) {
            files.push_back({name, Bytes("contents of " + name)});
        }
        const std::string packageName = "p" + std::to_string(n++) + ".kzp";
        FilePackage* const package = Install(packageName, BuildRaw(files));
        // One entry per stored file.
        ASSERT_EQ(package->Entries().size(), names.size());
        for (const std::string& name : names) {
            EXPECT_EQ(Fetch(*package, name), "contents of " + name) << name;
        }
        // The absent names sit next to stored ones in sort order (a prefix, a longer name, a name
        // past the end, an empty name, a high byte), so a search that stops one place off would
        // find them.
        for (const std::string absent : {"", "a", "only", "only.lua2", "zzz", "b.x.x", "\xff"}) {
            // Skips any name the directory does hold, so it is never expected to be absent.
            if (std::find(names.begin(), names.end(), absent) == names.end()) {
                std::string log;
                EXPECT_EQ(Fetch(*package, absent, &log), "<null>") << absent;
                EXPECT_EQ(log,
                          FailureLine("file not found in package", absent, m_folder / packageName));
            }
        }
    }
}

TEST_F(FilePackageTest, EntriesAreSortedByUnsignedBytes) {
    FilePackage* const package = Install(
        "sorted.kzp", BuildRaw({{"\xe9.x", {}}, {"b.x", {}}, {"a.x", {}}, {"a", {}}, {"_", {}}}));
    std::vector<std::string> order;
    for (const FilePackage::Entry& entry : package->Entries()) {
        order.emplace_back(entry.m_name);
    }
    // '_' (0x5F) sorts before 'a', 'a' sorts before 'a.x' as its prefix, and 0xE9 sorts last,
    // where a signed char comparison would put it first.
    EXPECT_EQ(order, (std::vector<std::string>{"_", "a", "a.x", "b.x", "\xe9.x"}));
    // FindEntry gives the index in the sorted list, or -1 when absent, and matches case exactly:
    // unlike GetFile, it does not lower 'B.x'.
    EXPECT_EQ(package->FindEntry("b.x"), 3);
    EXPECT_EQ(package->FindEntry("B.x"), -1);
}

TEST_F(FilePackageTest, UnscramblingWrapsAroundInBothDirections) {
    std::vector<u8> every(256);
    for (int i = 0; i < 256; ++i) {
        every[i] = static_cast<u8>(i);
    }
    struct Case {
        u8 direction;
        u8 key;
    };
    // The cases cover both directions, key 0xFF, direction 0x80 (which behaves like 1, since only
    // 0 adds), key 0 and key 1.
    const Case cases[] = {{0, 0x20}, {1, 0x20}, {0x80, 0xFF}, {0, 0xFF}, {0, 0}, {1, 1}};
    int n = 0;
    for (const Case c : cases) {
        const kzp::Scrambling scrambling{true, c.direction, c.key};
        const std::vector<u8> raw =
            BuildRaw({{"every.bin", every}, {"name.txt", Bytes("x")}}, scrambling);
        const fs::path path = m_folder / ("scrambled" + std::to_string(n++) + ".kzp");
        WriteFile(path, raw);

        // The stored bytes are what the reader's rule turns into the plain ones: direction 0
        // adds the key, so plain 0x10 with key 0x20 is stored as 0xF0 and wraps back.
        const u32 dataOffset = kzp::kHeaderSize + 2 * kzp::kEntrySize;
        for (int i = 0; i < 256; ++i) {
            const u8 stored = raw[dataOffset + i];
            // Worked: with direction 1 and key 0x20, plain 0x10 is stored as 0x30 and restored as
            // 0x30 - 0x20 = 0x10. The +256 keeps the difference non-negative before the modulo.
            const int restored =
                c.direction == 0 ? (stored + c.key) % 256 : (stored - c.key + 256) % 256;
            ASSERT_EQ(restored, i) << "direction " << int{c.direction} << " key " << int{c.key};
        }
        FilePackage* const package = FilePackage::Get(path.string());
        ASSERT_EQ(package->Entries().size(), 2u);
        // Asked in upper case, which the lookup lowers.
        const std::string got = Fetch(*package, "EVERY.bin");
        EXPECT_EQ(std::vector<u8>(got.begin(), got.end()), every);
        EXPECT_EQ(Fetch(*package, "name.txt"), "x");
    }
}

TEST_F(FilePackageTest, ScrambledDirectoryIsNotPlainText) {
    const std::vector<u8> raw =
        BuildRaw({{"secret.lua", Bytes("hidden")}}, kzp::Scrambling{true, 0, 0x41});
    const std::string text(raw.begin(), raw.end());
    // With scrambling on, neither the name nor the contents appear as plain bytes, so the
    // directory is scrambled as well as the data.
    EXPECT_EQ(text.find("secret.lua"), std::string::npos);
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    FilePackage* const package = Install("secret.kzp", raw);
    EXPECT_EQ(Fetch(*package, "secret.lua"), "hidden");
}

TEST_F(FilePackageTest, ClearFlagIgnoresDirectionAndKey) {
    std::vector<u8> raw = BuildRaw({{"plain.txt", Bytes("as stored")}});
    // Direction and key bytes are set in a header whose scramble flag is clear; the data is still
    // read as stored.
    raw[kzp::kDirectionOffset] = 1;
    raw[kzp::kKeyOffset] = 0x55;
    FilePackage* const package = Install("plain.kzp", raw);
    EXPECT_FALSE(package->IsScrambled());
    EXPECT_EQ(Fetch(*package, "plain.txt"), "as stored");
}

TEST_F(FilePackageTest, MissingPackageStaysRegisteredAndEmpty) {
    const std::string path = (m_folder / "absent.kzp").string();
    testing::internal::CaptureStdout();
    FilePackage* const package = FilePackage::Get(path);
    const std::string openLog = testing::internal::GetCapturedStdout();
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(openLog, "FilePackage: cannot open package " + path + "\n");
    // Path() stays empty after the failed open, yet the failure lines below still name the path
    // the package was asked for.
    EXPECT_TRUE(package->Path().empty());
    for (int i = 0; i < 3; ++i) {
        std::string log;
        EXPECT_EQ(Fetch(*package, "anything.lua", &log), "<null>");
        EXPECT_EQ(log, FailureLine("file package not opened", "anything.lua", path));
    }
    // The registry never retries: the package stays empty after the file appears.
    WriteFile(path, BuildRaw({{"anything.lua", Bytes("late")}}));
    // Get hands back the same instance without opening it again, so the file written late is never
    // read.
    EXPECT_EQ(FilePackage::Get(path), package);
    EXPECT_EQ(Fetch(*package, "anything.lua"), "<null>");
}

// What stands under a package's name but is no file is named as such, not as a package too
// short; a FIFO is refused without waiting for a writer.
TEST_F(FilePackageTest, APackageThatIsNoFileIsNamedSo) {
    fs::create_directory(m_folder / "folder.kzp");
    const fifo_fixture::Fifo fifo(m_folder / "pipe.kzp");
    ASSERT_TRUE(fifo.Made());
    const struct {
        std::string path;
        const char* reason;
    } rows[] = {{(m_folder / "folder.kzp").string(), "a folder, not a file"},
                {fifo.Path(), "a FIFO (named pipe), not a file"}};
    for (const auto& row : rows) {
        // A local package is opened with Open directly, keeping these paths out of the registry.
        FilePackage package;
        bool opened = true;
        testing::internal::CaptureStdout();
        // Opening a FIFO for reading blocks until a writer appears, so the call is wrapped to
        // check it returns without one.
        EXPECT_TRUE(fifo.ReturnsWithoutAWriter([&] { opened = package.Open(row.path); }));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(opened);
        EXPECT_EQ(log, "FilePackage: " + row.path + ": " + row.reason + "\n");
    }
}

TEST_F(FilePackageTest, RegistryKeysOnThePathAsSpelled) {
    WriteFile(m_folder / "sounds.kzp", BuildRaw({{"boom.wav", Bytes("boom")}}));
    const std::string path = (m_folder / "sounds.kzp").string();
    const std::string respelled = (m_folder / "." / "sounds.kzp").string();
    FilePackage* const first = FilePackage::Get(path);
    EXPECT_EQ(FilePackage::Get(path), first);
    FilePackage* const second = FilePackage::Get(respelled);
    // The same file under a path spelled with '.' is a second instance, and it reads the same
    // bytes.
    EXPECT_NE(second, first);
    EXPECT_EQ(Fetch(*second, "boom.wav"), "boom");
}

TEST_F(FilePackageTest, PackageRemovedAfterOpenIsNotOpened) {
    FilePackage* const package = Install("gone.kzp", BuildRaw({{"a.txt", Bytes("a")}}));
    EXPECT_EQ(Fetch(*package, "a.txt"), "a");
    // After the file is removed the next fetch fails as not opened, so the file on disk is needed
    // at each GetFile, not only at open.
    fs::remove(m_folder / "gone.kzp");
    std::string log;
    EXPECT_EQ(Fetch(*package, "a.txt", &log), "<null>");
    EXPECT_EQ(log, FailureLine("file package not opened", "a.txt", m_folder / "gone.kzp"));
}

TEST_F(FilePackageTest, CorruptPackagesFailToOpenAndStayEmpty) {
    const std::vector<u8> good = BuildRaw({{"one.txt", Bytes("1")}, {"two.txt", Bytes("22")}});
    const std::vector<u8> scrambledGood =
        BuildRaw({{"one.txt", Bytes("1")}}, kzp::Scrambling{true, 1, 0x33});

    // withCount rewrites only the entry count, keeping the real two-entry directory and data.
    auto withCount = [&](u32 count) {
        std::vector<u8> raw = good;
        kzp::WriteU32(raw.data() + kzp::kCountOffset, count);
        return raw;
    };
    // unterminated fills one entry's whole name field with 'a', leaving no NUL. For a scrambled
    // package the filler is scrambled too, so it reads back as plain 'a's.
    auto unterminated = [](std::vector<u8> raw, u32 entry, const kzp::Scrambling& s) {
        u8* const name = raw.data() + kzp::kHeaderSize + entry * kzp::kEntrySize;
        std::fill(name, name + kzp::kNameFieldSize, u8{'a'});
        if (s.enabled) {
            kzp::Scramble(name, kzp::kNameFieldSize, s.direction, s.key);
        }
        return raw;
    };
    struct Case {
        std::string name;
        std::vector<u8> bytes;
        std::string log;
    };
    // Worked: oneEntryShort drops the 3 data bytes ('1' and '22') plus one entry's size, so the
    // file ends inside the second entry. In hugeCount, 0xFFFFFFFF times the entry size cannot fit
    // in 32 bits, yet the package is still reported as too short.
    const std::vector<Case> cases = {
        {"empty", {}, "is shorter than a package header"},
        {"header35", std::vector<u8>(good.begin(), good.begin() + 35),
         "is shorter than a package header"},
        {"headerOnly", std::vector<u8>(good.begin(), good.begin() + kzp::kHeaderSize),
         "lists 2 entries but is too short to hold their directory"},
        {"oneEntryShort", std::vector<u8>(good.begin(), good.end() - 3 - kzp::kEntrySize),
         "lists 2 entries but is too short to hold their directory"},
        {"hugeCount", withCount(0xFFFFFFFFu),
         "lists 4294967295 entries but is too short to hold their directory"},
        {"countTooBig", withCount(3), "lists 3 entries but is too short"},
        {"nameWithoutEnd", unterminated(good, 1, {}), "entry 1 of "},
        {"scrambledNameWithoutEnd", unterminated(scrambledGood, 0, kzp::Scrambling{true, 1, 0x33}),
         "entry 0 of "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = m_folder / (c.name + ".kzp");
        WriteFile(path, c.bytes);
        testing::internal::CaptureStdout();
        FilePackage* const package = FilePackage::Get(path.string());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        EXPECT_EQ(log.rfind("FilePackage: ", 0), 0u) << log;
        // A refused package has no entries and an empty Path, so every fetch reports it as not
        // opened.
        EXPECT_TRUE(package->Entries().empty());
        EXPECT_TRUE(package->Path().empty());
        std::string fetchLog;
        EXPECT_EQ(Fetch(*package, "one.txt", &fetchLog), "<null>");
        EXPECT_EQ(fetchLog, FailureLine("file package not opened", "one.txt", path));
    }
    // The counted directory exactly filling the file (no file bytes) still opens.
    std::vector<u8> exact(good.begin(), good.begin() + kzp::kHeaderSize + 2 * kzp::kEntrySize);
    FilePackage exactPackage;
    WriteFile(m_folder / "exact.kzp", exact);
    EXPECT_TRUE(exactPackage.Open((m_folder / "exact.kzp").string()));
}

TEST_F(FilePackageTest, EntryPastTheEndIsAnIncorrectRead) {
    const std::vector<u8> raw =
        BuildRaw({{"fine.txt", Bytes("fine")}, {"bad.txt", Bytes("12345678")}});
    // The package size in bytes; the case offsets are measured against it.
    const u32 fileLength = static_cast<u32>(raw.size());
    struct Case {
        std::string name;
        u32 size;
        u32 offset;
    };
    // bad.txt is stored second, and its bytes are the last of the file.
    const Case cases[] = {
        {"sizeOneTooMany", 9, fileLength - 8}, {"offsetAtEnd", 1, fileLength},
        {"offsetFarOut", 4, 0x7FFFFFF0u},      {"sizeHuge", 0xFFFFFFFFu, kzp::kHeaderSize},
        {"sumWrapsU32", 0x20, 0xFFFFFFF0u},
    };
    // bad.txt's 8 bytes end the file at fileLength - 8, so size 9 there reaches one byte past the
    // end. sumWrapsU32: 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, which a plain
    // sum-against-length check would pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> bytes = raw;
        u8* const entry = bytes.data() + kzp::kHeaderSize + kzp::kEntrySize;
        // The second directory entry must be bad.txt, so the patches land on the right entry; its
        // name field opens the entry.
        ASSERT_STREQ(reinterpret_cast<const char*>(entry), "bad.txt");
        kzp::WriteU32(entry + kzp::kEntrySizeOffset, c.size);
        kzp::WriteU32(entry + kzp::kEntryDataOffset, c.offset);
        FilePackage* const package = Install(c.name + ".kzp", bytes);
        std::string log;
        EXPECT_EQ(Fetch(*package, "bad.txt", &log), "<null>");
        // The line names the entry and the package, and says what did not fit.
        const std::string said =
            FailureLine("incorrect filesize read", "bad.txt", m_folder / (c.name + ".kzp"));
        // The log must start with the failure line, less its newline, followed by the detail in
        // parentheses.
        EXPECT_EQ(log.rfind(said.substr(0, said.size() - 1), 0), 0u) << log;
        EXPECT_NE(log.find(" (its entry has " + std::to_string(c.size) + " bytes at offset " +
                           std::to_string(c.offset) + "; the package has " +
                           std::to_string(fileLength) + ")\n"),
                  std::string::npos)
            << log;
        // The damaged entry does not stop other entries being read.
        EXPECT_EQ(Fetch(*package, "fine.txt"), "fine");
    }
    // Reaching exactly to the last byte is fine.
    std::vector<u8> bytes = raw;
    u8* const entry = bytes.data() + kzp::kHeaderSize + kzp::kEntrySize;
    kzp::WriteU32(entry + kzp::kEntrySizeOffset, 4);
    kzp::WriteU32(entry + kzp::kEntryDataOffset, fileLength - 4);
    // Offset fileLength - 4 with size 4 ends exactly at the file's last byte and reads '5678', the
    // last four bytes of '12345678'.
    EXPECT_EQ(Fetch(*Install("lastBytes.kzp", bytes), "bad.txt"), "5678");
}

// Files are found by name alone, so of two entries of one name only one is ever read: the
// package says so when it is opened, once, naming itself and the name.
TEST_F(FilePackageTest, EntriesSharingANameAreNamedWhenThePackageOpens) {
    const fs::path path = m_folder / "twice.kzp";
    WriteFile(path, BuildRaw({{"level.lua", Bytes("first")},
                              {"other.lua", Bytes("other")},
                              {"level.lua", Bytes("second")},
                              {"x.png", Bytes("1")},
                              {"x.png", Bytes("2")},
                              {"x.png", Bytes("3")}}));
    testing::internal::CaptureStdout();
    FilePackage* const package = FilePackage::Get(path.string());
    const std::string log = testing::internal::GetCapturedStdout();
    // One line for the whole package: it names the first shared name, level.lua, and counts the
    // others, so x.png is the '1 more'.
    EXPECT_EQ(log, "FilePackage: " + path.string() +
                       " holds several entries named level.lua (and 1 more names shared); of "
                       "each name only the entry stored first is read\n");
    // The copy stored first is served: 'first' and '1'.
    EXPECT_EQ(Fetch(*package, "level.lua"), "first");
    EXPECT_EQ(Fetch(*package, "x.png"), "1");
    testing::internal::CaptureStdout();
    // A package whose names are all distinct logs nothing on open.
    Install("once.kzp", BuildRaw({{"a.lua", Bytes("a")}, {"b.lua", Bytes("b")}}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(FilePackageTest, ZeroSizeEntryGivesAnEmptyBuffer) {
    for (const kzp::Scrambling scrambling : {kzp::Scrambling{}, kzp::Scrambling{true, 0, 9}}) {
        FilePackage* const package =
            Install(scrambling.enabled ? "zeroScrambled.kzp" : "zero.kzp",
                    BuildRaw({{"empty.txt", {}}, {"full.txt", Bytes("full")}}, scrambling));
        u32 size = 99;
        testing::internal::CaptureStdout();
        // Called directly rather than through Fetch, to see that a zero-size entry gives a
        // non-null buffer and no log line, unlike a failure.
        const std::unique_ptr<u8[]> bytes = package->GetFile("empty.txt", size);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_NE(bytes, nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(Fetch(*package, "full.txt"), "full");
    }
}

TEST_F(FilePackageTest, OpenAndCloseResetThePackage) {
    WriteFile(m_folder / "a.kzp", BuildRaw({{"a.txt", Bytes("a")}}, kzp::Scrambling{true, 1, 3}));
    WriteFile(m_folder / "b.kzp", BuildRaw({{"b.txt", Bytes("b")}}));
    FilePackage package;
    // An empty path fails to open.
    EXPECT_FALSE(package.Open(""));
    ASSERT_TRUE(package.Open((m_folder / "a.kzp").string()));
    EXPECT_TRUE(package.IsScrambled());
    // Opening a second package on the same object replaces the first: the scramble flag and the
    // directory come from b.kzp alone.
    ASSERT_TRUE(package.Open((m_folder / "b.kzp").string()));
    EXPECT_FALSE(package.IsScrambled());
    EXPECT_EQ(package.FindEntry("a.txt"), -1);
    EXPECT_EQ(Fetch(package, "b.txt"), "b");
    package.Close();
    // Close clears the path, after which fetches fail as not opened.
    EXPECT_TRUE(package.Path().empty());
    EXPECT_EQ(Fetch(package, "b.txt"), "<null>");
}

TEST_F(FilePackageTest, ThreadsShareOneRegisteredPackage) {
    std::vector<kzp::PackageFile> files;
    for (int i = 0; i < 64; ++i) {
        files.push_back(
            {"file" + std::to_string(i) + ".bin", Bytes(std::string(1000 + i, 'a' + i % 26))});
    }
    // 64 files of different lengths, each filled with one letter, in a scrambled package, so a
    // fetch that mixed up entries or unscrambled wrongly would show as a mismatch.
    WriteFile(m_folder / "shared.kzp", BuildRaw(files, kzp::Scrambling{true, 0, 77}));
    const std::string path = (m_folder / "shared.kzp").string();

    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    FilePackage* seen[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread spins until all have started, so the Get calls race for the first
            // registration.
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
            }
            seen[t] = FilePackage::Get(path);
            for (int i = 0; i < 64; ++i) {
                // Each thread starts at a different file (t * 8), so threads read different
                // entries at the same time.
                const int k = (i + t * 8) % 64;
                u32 size = 0;
                const std::unique_ptr<u8[]> bytes = seen[t]->GetFile(files[k].name, size);
                // Threads only count mismatches in an atomic; the checks run on the main thread
                // after the joins.
                if (!bytes || std::vector<u8>(bytes.get(), bytes.get() + size) != files[k].bytes) {
                    wrong.fetch_add(1);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    // Every thread got the same registered instance.
    for (FilePackage* const package : seen) {
        EXPECT_EQ(package, seen[0]);
    }
}

TEST(FilePackageBuild, GameFolderHoldsTheFivePackages) {
    for (const std::string name : {"art", "shaders", "particles", "sounds", "levels"}) {
        // The packages are looked for under GORVANE_ASSETS_DIR, so this checks the packages in the
        // assets folder rather than ones built by the test.
        const fs::path path = fs::path(GORVANE_ASSETS_DIR) / "packages" / (name + ".kzp");
        FilePackage package;
        EXPECT_TRUE(package.Open(path.string())) << path;
    }
    EXPECT_TRUE(fs::is_directory(fs::path(GORVANE_ASSETS_DIR) / "video"));
}

TEST(PackageFormat, RefusesWhatTheReaderCannotHold) {
    std::vector<u8> package;
    std::string error;
    // A name of exactly kMaxNameLength bytes builds. One byte more is refused with a message
    // giving 255 as the limit, and a name with an embedded NUL is refused, since directory names
    // are read up to their NUL.
    const std::string longest(kzp::kMaxNameLength, 'n');
    EXPECT_TRUE(kzp::BuildPackage({{longest, {}}}, {}, package, error)) << error;
    EXPECT_FALSE(kzp::BuildPackage({{longest + "n", {}}}, {}, package, error));
    EXPECT_NE(error.find("longer than 255 bytes"), std::string::npos) << error;
    EXPECT_FALSE(kzp::BuildPackage({{std::string("a\0b", 3), {}}}, {}, package, error));
    EXPECT_NE(error.find("NUL"), std::string::npos) << error;
}

} // namespace
