/*
 * Keeps names and scores as two parallel vectors that the functions here grow, trim and reorder
 * together, so index i pairs across both. ReadHighscores fills the table entry by entry from XML
 * and falls back to AppendDefaults per entry or for the whole file. When it had to substitute, it
 * restores highest-first order with SortHighestFirst. WriteHighscores writes the entries back as
 * Score elements, and Insert places a score in the ordered table and cuts it to ten.
 */
#include "content/highscore_table.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "content/ticpp.h"
#include "content/xml_failure.h"

namespace {

// A default entry put in the place of one that could not be read may stand above scores read
// after it: the table is ordered again, equal scores keeping their order.
void SortHighestFirst(HighscoreTable& table) {
    // Sorting indices lets names and values move as pairs, and stable_sort keeps equal scores in
    // file order. For example, scores 500, 10000000 (a default in place 2) and 300 become
    // 10000000, 500, 300.
    std::vector<std::size_t> order(table.m_values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&table](std::size_t a, std::size_t b) {
        return table.m_values[a] > table.m_values[b];
    });
    HighscoreTable sorted;
    for (const std::size_t i : order) {
        sorted.m_names.push_back(table.m_names[i]);
        sorted.m_values.push_back(table.m_values[i]);
    }
    table = std::move(sorted);
}

} // namespace

void HighscoreTable::AppendDefaults() {
    static const char* const kNames[kMaxEntries] = {"VAN", "GRV", "TRL", "MCH", "BOT",
                                                    "RKT", "LSR", "ZAP", "UFO", "AAA"};
    f64 score = 20000000.0;
    for (const char* name : kNames) {
        m_names.emplace_back(name);
        m_values.push_back(score);
        score /= 2.0;
    }
}

std::string HighscoreTable::KeptName(const std::string& name) {
    return name.size() > kMaxNameLength ? std::string("BLK") : name;
}

int HighscoreTable::Insert(const std::string& name, f64 score) {
    const std::size_t count = std::min(m_names.size(), m_values.size());
    // A full table takes only a score above the tenth. One equal to it is refused, and so is NaN,
    // because every comparison with it is false.
    if (count >= kMaxEntries && !(score > m_values[kMaxEntries - 1])) {
        return -1;
    }
    // Finds the first entry strictly below the score. With 300, 200, 200, 100, a new 200 goes to
    // place 3, after both equal entries.
    const auto place = static_cast<std::size_t>(
        std::find_if(m_values.begin(), m_values.begin() + static_cast<std::ptrdiff_t>(count),
                     [score](f64 value) { return value < score; }) -
        m_values.begin());
    m_names.insert(m_names.begin() + static_cast<std::ptrdiff_t>(place), KeptName(name));
    m_values.insert(m_values.begin() + static_cast<std::ptrdiff_t>(place), score);
    // Inserting into a full table makes eleven entries, and cutting back drops the old tenth.
    if (m_names.size() > kMaxEntries) {
        m_names.resize(kMaxEntries);
    }
    if (m_values.size() > kMaxEntries) {
        m_values.resize(kMaxEntries);
    }
    return static_cast<int>(place);
}

bool ReadHighscores(const std::string& path, HighscoreTable& table) {
    table.m_names.clear();
    table.m_values.clear();
    if (ReportNotYetSaved(path)) {
        table.AppendDefaults();
        return false;
    }
    try {
        ticpp::Document document;
        document.LoadFile(path, ticpp::kSaveFileLimits);
        // With false, a missing Score gives an empty element instead of an exception, which ends
        // the loop at once.
        ticpp::Element score =
            document.FirstChildElement("Highscores").FirstChildElement("Score", false);
        HighscoreTable defaults;
        defaults.AppendDefaults();
        bool clean = true;
        for (std::size_t n = 0; score && n < HighscoreTable::kMaxEntries; ++n) {
            std::string name;
            f64 value = 0.0;
            try {
                score.GetAttribute("name", &name);
                score.GetAttribute("value", &value);
                // A non-finite value is thrown as a ticpp exception, so it takes the same default
                // path as an attribute that could not be read.
                if (!std::isfinite(value)) {
                    throw ticpp::Exception("score " + score.GetAttribute("value") +
                                           " is not a number");
                }
                // The screen makes a sprite of every letter: a name of a megabyte froze it.
                if (name != HighscoreTable::KeptName(name)) {
                    sys::LogLine(path + ": the name of entry " + std::to_string(n + 1) + " is " +
                                 std::to_string(name.size()) +
                                 " characters long, more than three; it reads as BLK");
                    name = HighscoreTable::KeptName(name);
                    clean = false;
                }
            } catch (const ticpp::Exception& failure) {
                sys::LogLine(path + ": " + failure.what() + "; entry " + std::to_string(n + 1) +
                             " keeps its default");
                // Uses the default of the same place, so a failure at entry 3 gives TRL with
                // 5000000.
                name = defaults.m_names[n];
                value = defaults.m_values[n];
                clean = false;
            }
            table.m_names.push_back(name);
            table.m_values.push_back(value);
            // Entries past the tenth are never read, because n stops the loop at kMaxEntries.
            score = score.NextSiblingElement("Score", false);
        }
        if (!clean) {
            SortHighestFirst(table);
        }
        return clean;
    } catch (const ticpp::Exception& failure) {
        // A failure outside a single entry, such as the file not loading, discards the entries
        // read so far and leaves the ten defaults.
        ReportXmlFailure(failure);
        table.m_names.clear();
        table.m_values.clear();
        table.AppendDefaults();
        return false;
    }
}

bool WriteHighscores(const std::string& path, const HighscoreTable& table) {
    try {
        ticpp::Document document;
        ticpp::Element root = document.Create("Highscores");
        const std::size_t count =
            std::min({table.m_names.size(), table.m_values.size(), HighscoreTable::kMaxEntries});
        for (std::size_t i = 0; i < count; ++i) {
            ticpp::Element score = root.InsertEndChild("Score");
            score.SetAttribute("name", table.m_names[i]);
            score.SetAttribute("value", table.m_values[i]);
        }
        document.SaveFile(path);
        return true;
    } catch (const ticpp::Exception& failure) {
        ReportXmlFailure(failure);
        return false;
    }
}
