#pragma once
// The high-score table: names and scores paired by index, highest first, as highscores.xml
// in the save folder holds them.
#include <string>
#include <vector>

#include "core/types.h"

struct HighscoreTable {
    static constexpr std::size_t kMaxEntries = 10;
    static constexpr std::size_t kMaxNameLength = 3;

    // Appends the ten default entries (20000000 halving down to 39062.5).
    void AppendDefaults();

    // A name as the table keeps it: a name longer than three characters becomes "BLK".
    static std::string KeptName(const std::string& name);

    // Adds a finished game's score: a name longer than three characters becomes "BLK". The
    // score goes in after every entry with an equal or higher score when it beats the tenth
    // entry (any score does while the table has free places), and the table keeps ten
    // entries. Returns the new entry's place, or -1 when the score did not make the table.
    int Insert(const std::string& name, f64 score);

    bool operator==(const HighscoreTable&) const = default;

    std::vector<std::string> m_names;
    std::vector<f64> m_values;
};

// Empties the table and reads up to ten entries from the file. An entry that cannot be read
// is reported and replaced by the default entry of its place, and the table is kept highest
// first; a file that cannot be read at all gives the ten defaults. A name is read as the
// table keeps it (a longer one, reported, as "BLK"). False when anything was reported.
bool ReadHighscores(const std::string& path, HighscoreTable& table);
// Writes at most the first ten entries; a failure is reported and leaves the old file.
bool WriteHighscores(const std::string& path, const HighscoreTable& table);
