/*
 * Checks how ParserProcess loads, ranks, adds and saves highscores, using a highscores.xml placed
 * in the save folder of a temporary home. The fixture writes the XML by hand. It loads the table
 * with stdout captured, so a test can check both the table and the lines logged about the file.
 * The same parser then takes AddHighscore and SaveHighscores, and a later Load reads back what
 * they wrote. The tests cover a missing file, more than ten entries, broken entries, ties at the
 * tenth place, short tables, the cache, and overlong names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/parser_process.h"
#include "support/scoped_temp_home.h"

namespace {

class Highscores : public ::testing::Test {
  protected:
    // Builds the whole file as one string. An empty value leaves out the value attribute entirely,
    // which is how a test writes an entry that has no value. Names and values go in unescaped.
    void WriteScores(const std::vector<std::pair<std::string, std::string>>& scores) {
        std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Highscores>";
        for (const auto& [name, value] : scores) {
            body += "<Score name=\"" + name + "\"" +
                    (value.empty() ? "" : " value=\"" + value + "\"") + "/>";
        }
        home.WriteFile(home.SaveFolder() + "highscores.xml", body + "</Highscores>");
    }
    // The log holds only what this one load printed. With useCache true the parser may return the
    // table it already holds, and with false it reads the file again, as
    // CachedTableIsServedUntilAReReadIsAskedFor shows.
    HighscoreTable* Load(bool useCache = false) {
        ::testing::internal::CaptureStdout();
        HighscoreTable* table = ParserProcess::LoadHighscores(&parser, useCache);
        log = ::testing::internal::GetCapturedStdout();
        return table;
    }

    ScopedTempHome home;
    ParserProcess parser;
    std::string log;
};

// Each default is half the one before it, so the tenth is 39,062.5. f64 keeps that half exactly.
const std::vector<f64> kDefaultValues = {20000000, 10000000, 5000000, 2500000, 1250000,
                                         625000,   312500,   156250,  78125,   39062.5};

// Checks the names from index from onward against the shape of generated defaults: exactly three
// characters, each A-Z or 0-9. ASSERT_EQ leaves the helper on a wrong length, so the character
// loop never runs over such a name.
void ExpectDefaultNames(const std::vector<std::string>& names, std::size_t from) {
    for (std::size_t i = from; i < names.size(); ++i) {
        ASSERT_EQ(names[i].size(), 3u) << names[i];
        for (const char c : names[i]) {
            EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << names[i];
        }
    }
}

} // namespace

TEST_F(Highscores, AMissingFileGivesExactlyTheTenDefaults) {
    const HighscoreTable* table = Load();
    EXPECT_EQ(table->m_values, kDefaultValues);
    EXPECT_EQ(table->m_names.size(), 10u);
    ExpectDefaultNames(table->m_names, 0);
    EXPECT_NE(log.find("highscores.xml"), std::string::npos) << log;
}

// Twelve entries, from P12 (1200) down to P1 (100). Only the first ten are kept, so the tenth is
// P3 at 300, and the two dropped entries are not logged.
TEST_F(Highscores, AtMostTenEntriesAreRead) {
    std::vector<std::pair<std::string, std::string>> scores;
    for (int i = 12; i > 0; --i) {
        scores.emplace_back("P" + std::to_string(i), std::to_string(i * 100));
    }
    WriteScores(scores);
    const HighscoreTable* table = Load();
    ASSERT_EQ(table->m_values.size(), 10u);
    EXPECT_EQ(table->m_names.front(), "P12");
    EXPECT_EQ(table->m_values.back(), 300.0);
    EXPECT_TRUE(log.empty()) << log;
}

// An entry that cannot be read takes the default entry of its place alone; the others are
// kept, the table stays highest first, and the file is left as it was until a score enters.
TEST_F(Highscores, ABrokenEntryTakesItsPlacesDefaultAndTheOthersAreKept) {
    // BAD has no value and 1e999 overflows a double, so places 3 and 4 take defaults [2] =
    // 5,000,000 and [3] = 2,500,000. Sorted, this gives TWO 20M, the two defaults, ONE 900, FIV
    // 100.
    WriteScores({{"ONE", "900"}, {"TWO", "2e+07"}, {"BAD", ""}, {"FOU", "1e999"}, {"FIV", "100"}});
    // Kept to show that neither loading nor a save with nothing new rewrites the file.
    const std::string before = home.ReadFile(home.SaveFolder() + "highscores.xml");
    HighscoreTable* table = Load();
    EXPECT_EQ(table->m_names, (std::vector<std::string>{"TWO", table->m_names[1], table->m_names[2],
                                                        "ONE", "FIV"}));
    EXPECT_EQ(table->m_values,
              (std::vector<f64>{20000000.0, kDefaultValues[2], kDefaultValues[3], 900, 100}));
    EXPECT_NE(log.find("'value'"), std::string::npos) << log;
    EXPECT_NE(log.find("1e999"), std::string::npos) << log;
    EXPECT_NE(log.find("highscores.xml: "), std::string::npos) << log;

    ASSERT_TRUE(ParserProcess::SaveHighscores(&parser));
    EXPECT_EQ(home.ReadFile(home.SaveFolder() + "highscores.xml"), before);
    // 5000 falls below 2,500,000 and above 900, so it takes index 3. The table is then written
    // back with six entries.
    EXPECT_EQ(ParserProcess::AddHighscore(&parser, "NEW", 5000), 3);
    const HighscoreTable* saved = Load();
    ASSERT_EQ(saved->m_values.size(), 6u);
    EXPECT_EQ(saved->m_names[3], "NEW");
    EXPECT_EQ(saved->m_values[4], 900.0);
}

// 1,250,000 ties the fifth default at index 4, so the new score goes after it to index 5. The
// table stays at ten, which drops 39,062.5.
TEST_F(Highscores, ANewScoreGoesAfterEqualScoresAndMustBeatTheTenth) {
    const std::string fifth = Load()->m_names[4];
    EXPECT_EQ(ParserProcess::AddHighscore(&parser, "EQL", 1250000), 5);
    EXPECT_EQ(parser.m_highscores.m_names[4], fifth);
    EXPECT_EQ(parser.m_highscores.m_names[5], "EQL");
    EXPECT_EQ(parser.m_highscores.m_values.size(), 10u);
    // The tenth entry is now 78125.
    EXPECT_EQ(ParserProcess::AddHighscore(&parser, "LOW", 78125), -1);
    EXPECT_EQ(ParserProcess::AddHighscore(&parser, "TOP", 1e9), 0);
    // After TOP is added, 1,234,567 lies between 1,250,000 and 625,000, so it lands at index 7.
    // Its eight-character name is stored as BLK.
    EXPECT_EQ(ParserProcess::AddHighscore(&parser, "LONGNAME", 1234567), 7);
    EXPECT_EQ(parser.m_highscores.m_names[7], "BLK");

    // Saved with every digit: 1,234,567 does not come back as 1,234,570.
    const HighscoreTable* reread = Load();
    EXPECT_EQ(reread->m_names[0], "TOP");
    // EQL moved from index 5 to index 6 because TOP went in above it.
    EXPECT_EQ(reread->m_names[6], "EQL");
    EXPECT_EQ(reread->m_values[7], 1234567.0);
    EXPECT_EQ(reread->m_values.size(), 10u);
}

// With only two entries the table is not full, so even a score of 1 enters at index 2. The reload
// shows that the score was saved.
TEST_F(Highscores, AShortTableTakesAnyScore) {
    WriteScores({{"ONE", "500"}, {"TWO", "400"}});
    Load();
    EXPECT_EQ(ParserProcess::AddHighscore(&parser, "NEW", 1), 2);
    EXPECT_EQ(Load()->m_values, (std::vector<f64>{500, 400, 1}));
}

// The second cached load returns the same pointer and the old contents even though the file
// changed. Only Load(false) sees TWO.
TEST_F(Highscores, CachedTableIsServedUntilAReReadIsAskedFor) {
    WriteScores({{"ONE", "500"}});
    HighscoreTable* first = Load(true);
    WriteScores({{"TWO", "400"}});
    EXPECT_EQ(Load(true), first);
    EXPECT_EQ(first->m_names, std::vector<std::string>{"ONE"});
    EXPECT_EQ(Load(false)->m_names, std::vector<std::string>{"TWO"});
}

// The screen makes a sprite of every letter of a name, so a name of a megabyte froze it (a
// file that large is refused whole now; one of 200,000 letters still fits). A name is read as
// the writer writes it: three characters at most, a longer one as "BLK", with a line naming
// the file and the entry.
TEST_F(Highscores, NamesAreReadAsTheyAreWrittenThreeCharactersAtMost) {
    // Entries are numbered from 1 in the log. The 200,000-letter name must not be echoed, so the
    // whole log stays under 1000 characters.
    WriteScores({{"ABC", "300"}, {"ABCD", "200"}, {std::string(200000, 'W'), "100"}});
    const HighscoreTable* table = Load();
    EXPECT_EQ(table->m_names, (std::vector<std::string>{"ABC", "BLK", "BLK"}));
    EXPECT_EQ(table->m_values, (std::vector<f64>{300, 200, 100}));
    EXPECT_NE(log.find("highscores.xml: the name of entry 2 is 4 characters long"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("highscores.xml: the name of entry 3 is 200000 characters long"),
              std::string::npos)
        << log.substr(0, 2000);
    EXPECT_LT(log.size(), 1000u) << "the long name itself is not written to the log";
}
