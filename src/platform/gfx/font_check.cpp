// The check of a TrueType file before stb_truetype reads it. The reader trusts every count
// and offset it finds, so what it will read to bake the printable glyphs (the table
// directory, the character map it picks, the glyphs the printable characters reach, their
// parts and their metrics) is walked here first, every read held to the file.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <set>

#include "platform/gfx/font.h"

namespace gfx {

namespace {

// A composite glyph's parts may be composites themselves; deeper than this no font nests.
constexpr int kMostNesting = 8;
// Points of a glyph once its parts are laid out, composites counted whole.
constexpr u64 kMostPoints = 1u << 16;
// The outline's coordinates are 16-bit once a part is placed.
constexpr double kMostCoordinate = 32767.0;

// Where one table lies in the file, from its directory record; found stays false until a record
// with that tag is seen, and CheckDirectory uses it so the first record of a tag wins.
struct Table {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool found = false;
};

// Big-endian reads inside one span of the file; a read that does not fit fails.
class Span {
  public:
    // Each caller passes an offset and length that CheckDirectory has already held to the file, or
    // the whole file, so a span never reaches past the bytes.
    Span(const std::vector<u8>& bytes, std::size_t offset, std::size_t length)
        : m_bytes(bytes.data() + offset), m_length(length) {}

    // Tests count against m_length - at only after at <= m_length, so at + count is never formed
    // and cannot wrap; with length 10, at 8 and count 3 it fails because 3 > 2.
    bool Has(u64 at, u64 count) const { return at <= m_length && count <= m_length - at; }
    bool U8(u64 at, u32& value) const {
        if (!Has(at, 1)) {
            return false;
        }
        value = m_bytes[at];
        return true;
    }
    bool U16(u64 at, u32& value) const {
        if (!Has(at, 2)) {
            return false;
        }
        // Most significant byte first: bytes 0x01 0x02 read as 0x0102, which is 258.
        value = static_cast<u32>(m_bytes[at]) << 8 | m_bytes[at + 1];
        return true;
    }
    bool S16(u64 at, i32& value) const {
        u32 raw = 0;
        if (!U16(at, raw)) {
            return false;
        }
        // Going through u16 and then i16 makes the value signed, so raw 0xFFFE becomes -2.
        value = static_cast<i16>(static_cast<u16>(raw));
        return true;
    }
    bool U32(u64 at, u32& value) const {
        u32 high = 0;
        u32 low = 0;
        if (!U16(at, high) || !U16(at + 2, low)) {
            return false;
        }
        // The high word comes first, so 0x0001 followed by 0x0000 gives 0x00010000.
        value = high << 16 | low;
        return true;
    }
    // Does no bounds check of its own; each caller here first holds at and length inside this
    // span, through Has, Length or the checked glyph locations.
    Span Sub(std::size_t at, std::size_t length) const { return Span(m_bytes + at, length); }
    std::size_t Length() const { return m_length; }

  private:
    // Builds a span from a raw pointer; only Sub uses it.
    Span(const u8* bytes, std::size_t length) : m_bytes(bytes), m_length(length) {}
    const u8* m_bytes;
    std::size_t m_length;
};

// The seven tables the reader needs; CheckDirectory fills them and refuses a font that lacks any
// of them.
struct Tables {
    Table cmap, head, hhea, hmtx, loca, glyf, maxp;
};

// The glyph a character maps to through the subtable the reader picked, read as the reader
// reads it; false when a read falls outside the subtable.
bool MapFormat4(const Span& map, u32 code, u64& glyph) {
    // Header fields at 6, 8, 10 and 12: twice the segment count, the search range, the entry
    // selector and the range shift. These are taken as given and never checked against each other,
    // so every read that follows is held to the subtable instead.
    u32 segX2 = 0, range = 0, selector = 0, shift = 0;
    if (!map.U16(6, segX2) || !map.U16(8, range) || !map.U16(10, selector) || !map.U16(12, shift)) {
        return false;
    }
    const u64 segments = segX2 >> 1;
    range >>= 1;
    shift >>= 1;
    // The reader's binary search over the segments' end codes, from the header's numbers.
    const u64 ends = 14;
    i64 search = static_cast<i64>(ends);
    u32 end = 0;
    // The first probe skips past the range shift's worth of end codes when the code is at or above
    // the end code there; the power-of-two steps that follow then cover what is left.
    if (!map.U16(static_cast<u64>(search) + 2u * shift, end)) {
        return false;
    }
    if (code >= end) {
        search += 2 * static_cast<i64>(shift);
    }
    search -= 2;
    for (; selector > 0; --selector) {
        range >>= 1;
        const i64 at = search + 2 * static_cast<i64>(range);
        if (at < 0 || !map.U16(static_cast<u64>(at), end)) {
            return false;
        }
        if (code > end) {
            search = at;
        }
    }
    search += 2;
    if (search < static_cast<i64>(ends)) {
        return false;
    }
    // The index of the segment that was found, kept to 16 bits; for example, search 20 gives (20 -
    // 14) >> 1 = 3, which is the fourth segment.
    const u64 item = static_cast<u64>(search - static_cast<i64>(ends)) >> 1 & 0xFFFF;
    u32 start = 0, last = 0, offset = 0;
    // The end codes start at 14, then come 2 padding bytes, then the start codes, the deltas and
    // the range offsets, each 2 * segments long. With 4 segments the start codes are at 24, the
    // deltas at 32 and the range offsets at 40.
    if (!map.U16(ends + segments * 2 + 2 + 2 * item, start) || !map.U16(ends + 2 * item, last)) {
        return false;
    }
    glyph = 0;
    // A code outside the segment maps to glyph 0. This counts as a fit, not a failure.
    if (code < start || code > last) {
        return true;
    }
    const u64 offsets = ends + segments * 6 + 2 + 2 * item;
    i32 delta = 0;
    if (!map.U16(offsets, offset) || !map.S16(ends + segments * 4 + 2 + 2 * item, delta)) {
        return false;
    }
    if (offset == 0) {
        // The delta is added modulo 65536, so code 65 with delta -29 gives glyph 36.
        glyph = static_cast<u16>(code + static_cast<u32>(delta));
        return true;
    }
    u32 value = 0;
    // A range offset counts bytes from its own slot, so the glyph entry lies that many bytes past
    // the slot plus two bytes per code past the start.
    if (!map.U16(offsets + offset + 2 * (code - start), value)) {
        return false;
    }
    glyph = value;
    return true;
}

// Groups are 12 bytes each from offset 16. The whole array is held to the map once, so the
// unchecked reads in the search cannot fail. Format 12 counts up from the group's start glyph:
// group 32..126 starting at 3 maps code 65 to 36. Format 13 gives every code in a group the start
// glyph.
bool MapFormat12(const Span& map, u32 format, u32 code, u64& glyph) {
    u32 groups = 0;
    if (!map.U32(12, groups) || !map.Has(16, 12 * static_cast<u64>(groups))) {
        return false;
    }
    glyph = 0;
    i64 low = 0;
    i64 high = groups;
    while (low < high) {
        const i64 mid = low + ((high - low) >> 1);
        u32 first = 0, last = 0, start = 0;
        map.U32(16 + static_cast<u64>(mid) * 12, first);
        map.U32(16 + static_cast<u64>(mid) * 12 + 4, last);
        map.U32(16 + static_cast<u64>(mid) * 12 + 8, start);
        if (code < first) {
            high = mid;
        } else if (code > last) {
            low = mid + 1;
        } else {
            glyph = format == 12 ? u64{start} + code - first : start;
            return true;
        }
    }
    // When no group holds the code, glyph stays 0 and the map still counts as whole.
    return true;
}

// "" and the glyph when the character maps within the subtable, else why not.
std::string MapCharacter(const Span& map, u32 code, u64& glyph) {
    // If this read fails, format stays 0; the length read for format 0 then fails as well, and the
    // map is reported cut short.
    u32 format = 0;
    map.U16(0, format);
    bool fits = false;
    glyph = 0;
    u32 value = 0;
    if (format == 0) {
        u32 length = 0;
        fits = map.U16(2, length);
        // The format 0 byte array starts at 6 and is held to the declared length, so code 65 reads
        // byte 71. A code past the length leaves glyph 0 and still fits.
        if (fits && code + 6 < length) {
            fits = map.U8(6 + code, value);
            glyph = value;
        }
    } else if (format == 6) {
        u32 first = 0, count = 0;
        fits = map.U16(6, first) && map.U16(8, count);
        // Format 6 holds one run of glyph numbers from code first, stored at 10 onward, two bytes
        // per code.
        if (fits && code >= first && code < first + count) {
            fits = map.U16(10 + 2 * (code - first), value);
            glyph = value;
        }
    } else if (format == 4) {
        fits = MapFormat4(map, code, glyph);
    } else if (format == 12 || format == 13) {
        fits = MapFormat12(map, format, code, glyph);
    } else {
        return "its character map is of format " + std::to_string(format) +
               ", which the reader does not know";
    }
    return fits ? "" : "its character map is cut short";
}

class GlyphCheck {
  public:
    // Reads the location format at head offset 50: 0 means short, halved offsets, and anything
    // else means 32-bit ones. CheckTables has already required head to be at least 54 bytes long.
    GlyphCheck(const std::vector<u8>& ttf, const Tables& tables, u32 glyphs)
        : m_glyf(ttf, tables.glyf.offset, tables.glyf.length),
          m_loca(ttf, tables.loca.offset, tables.loca.length), m_glyphs(glyphs) {
        u32 format = 0;
        Span(ttf, tables.head.offset, tables.head.length).U16(50, format);
        m_long_offsets = format != 0;
    }

    // "" when the glyph and its parts read whole, else why not.
    std::string Check(u32 glyph) {
        u64 points = 0;
        double reach = 0.0;
        return Check(glyph, 0, points, reach);
    }

  private:
    // Calls itself for composite parts. The points count is shared by the whole tree of parts,
    // while reach returns the largest absolute coordinate of this glyph alone.
    std::string Check(u32 glyph, int depth, u64& points, double& reach) {
        const std::string name = "glyph " + std::to_string(glyph);
        // Parts can name glyph numbers past the count, which the characters themselves never
        // reach.
        if (glyph >= m_glyphs) {
            return ""; // the reader draws nothing for it
        }
        u32 from = 0, to = 0;
        // These reads stay inside loca because CheckTables held glyphs + 1 entries to its length
        // and glyph is below that count here.
        if (m_long_offsets) {
            m_loca.U32(4u * glyph, from);
            m_loca.U32(4u * glyph + 4, to);
        } else {
            m_loca.U16(2u * glyph, from);
            m_loca.U16(2u * glyph + 2, to);
            // Short entries store half the byte offset, so entry 50 means byte 100.
            from *= 2;
            to *= 2;
        }
        // Equal offsets mean an empty glyph with no outline to read, such as a space.
        if (from == to) {
            return "";
        }
        // CheckTables checked the locations to be in order and within glyf, so from <= to and the
        // sub-span stays inside glyf.
        const Span data = m_glyf.Sub(from, to - from);
        i32 contours = 0, box[4] = {};
        if (!data.S16(0, contours) || !data.S16(2, box[0]) || !data.S16(4, box[1]) ||
            !data.S16(6, box[2]) || !data.S16(8, box[3])) {
            return name + " is cut short";
        }
        if (box[0] > box[2] || box[1] > box[3]) {
            return name + " has a box turned inside out";
        }
        // A positive contour count means a simple outline, a negative one means a composite, and
        // zero means nothing to draw.
        if (contours > 0) {
            return CheckOutline(data, static_cast<u32>(contours), name, points, reach);
        }
        if (contours < 0) {
            if (depth >= kMostNesting) {
                return name + " nests its parts too deep";
            }
            return CheckParts(data, depth, name, points, reach);
        }
        return "";
    }

    std::string CheckOutline(const Span& data, u32 contours, const std::string& name, u64& points,
                             double& reach) {
        const std::string cut = name + " is cut short";
        u32 previous = 0;
        u32 last = 0;
        // Contour end points from offset 10 must strictly increase; the last one plus one is the
        // point count, so ends 3 and 7 give 8 points.
        for (u32 c = 0; c < contours; ++c) {
            if (!data.U16(10 + 2u * c, last)) {
                return cut;
            }
            if (c > 0 && last <= previous) {
                return name + " has contours that do not follow each other";
            }
            previous = last;
        }
        const u32 count = last + 1;
        u32 instructions = 0;
        if (!data.U16(10 + 2u * contours, instructions)) {
            return cut;
        }
        // Flags begin after the instruction length and the instruction bytes.
        u64 at = 12 + 2u * contours + instructions;
        std::vector<u8> flags(count);
        for (u32 i = 0; i < count;) {
            u32 flag = 0, repeat = 0;
            // Flag bit 8 means the next byte gives extra copies of the flag: a repeat of 3 fills 4
            // slots, and the fill stops at count.
            if (!data.U8(at++, flag) || ((flag & 8) != 0 && !data.U8(at++, repeat))) {
                return cut;
            }
            for (u32 r = 0; r <= repeat && i < count; ++r) {
                flags[i++] = static_cast<u8>(flag);
            }
        }
        // A contour of one point off the outline has no point on it to start from.
        u32 start = 0;
        // Reads the end points again; the first loop has already read each of them inside the
        // span.
        for (u32 c = 0; c < contours; ++c) {
            u32 end = 0;
            data.U16(10 + 2u * c, end);
            // A contour whose end equals its start has one point, and flag bit 1 clear means that
            // point is off the outline.
            if (end == start && (flags[start] & 1) == 0) {
                return name + " has a contour of one point off its outline";
            }
            start = end + 1;
        }
        // The x pass and then the y pass. The short bit is 2 or 4, and the same bit is 16 or 32. A
        // short delta is one byte, made positive by the same bit. Without the short bit, a set
        // same bit repeats the last value (delta 0); otherwise a 16-bit delta follows.
        for (const u32 shortBit : {2u, 4u}) {
            const u32 sameBit = shortBit << 3;
            i32 value = 0;
            for (const u8 flag : flags) {
                i32 delta = 0;
                u32 byte = 0;
                if ((flag & shortBit) != 0) {
                    if (!data.U8(at++, byte)) {
                        return cut;
                    }
                    delta =
                        (flag & sameBit) != 0 ? static_cast<i32>(byte) : -static_cast<i32>(byte);
                } else if ((flag & sameBit) == 0) {
                    if (!data.S16(at, delta)) {
                        return cut;
                    }
                    at += 2;
                }
                // The reader keeps each coordinate in 16 bits.
                value = static_cast<i16>(static_cast<u16>(static_cast<u32>(value + delta)));
                reach = std::max(reach, std::fabs(static_cast<double>(value)));
            }
        }
        // Adds the points plus two per contour to the total shared by the whole glyph tree.
        points += count + 2u * contours;
        return points > kMostPoints ? name + " has too many points" : "";
    }

    // The parts of a composite glyph, each placed by an offset and a transform whose
    // results must stay 16-bit, as the reader keeps them.
    std::string CheckParts(const Span& data, int depth, const std::string& name, u64& points,
                           double& reach) {
        const std::string cut = name + " is cut short";
        // A composite's parts begin right after the 10-byte header.
        u64 at = 10;
        for (bool more = true; more;) {
            u32 flags = 0, part = 0;
            if (!data.U16(at, flags) || !data.U16(at + 2, part)) {
                return cut;
            }
            at += 4;
            // Each part placed counts, so parts of nothing repeated over and over end too.
            if (++points > kMostPoints) {
                return name + " has too many points";
            }
            // Bit 2 set means the arguments are x and y offsets; clear means they match points by
            // number.
            if ((flags & 2) == 0) {
                return name + " places a part by its points, which the reader does not know";
            }
            double offset[2] = {};
            for (double& value : offset) {
                i32 word = 0;
                u32 byte = 0;
                // Bit 1 selects 16-bit arguments over bytes; bytes are signed, so 0xFF means -1.
                if ((flags & 1) != 0 ? !data.S16(at, word) : !data.U8(at, byte)) {
                    return cut;
                }
                value = (flags & 1) != 0 ? word : static_cast<i8>(static_cast<u8>(byte));
                at += (flags & 1) != 0 ? 2 : 1;
            }
            // Bit 8 gives one scale for both axes, bit 64 separate x and y scales, and bit 128 a
            // 2x2 transform; they are tested in that order.
            const int scales = (flags & 8) != 0     ? 1
                               : (flags & 64) != 0  ? 2
                               : (flags & 128) != 0 ? 4
                                                    : 0;
            double scale[4] = {1.0, 0.0, 0.0, 1.0};
            for (int s = 0; s < scales; ++s) {
                i32 raw = 0;
                if (!data.S16(at, raw)) {
                    return cut;
                }
                at += 2;
                // The fixed-point scale has 14 fraction bits: 16384 is 1.0 and -8192 is -0.5.
                const double value = raw / 16384.0;
                if (scales == 1) {
                    scale[0] = scale[3] = value;
                } else if (scales == 2) {
                    // Separate scales go on the diagonal, at indices 0 and 3.
                    scale[s * 3] = value;
                } else {
                    scale[s] = value;
                }
            }
            double partReach = 0.0;
            // The part is checked with its own reach, which is then transformed here.
            if (const std::string why = Check(part, depth + 1, points, partReach); !why.empty()) {
                return why;
            }
            // As the reader places a part: each axis by its row of the transform, times that
            // row's length.
            const double m = std::hypot(scale[0], scale[1]);
            const double n = std::hypot(scale[2], scale[3]);
            const double x = m * ((std::fabs(scale[0]) + std::fabs(scale[2])) * partReach +
                                  std::fabs(offset[0]));
            const double y = n * ((std::fabs(scale[1]) + std::fabs(scale[3])) * partReach +
                                  std::fabs(offset[1]));
            if (x > kMostCoordinate || y > kMostCoordinate) {
                return name + " places a part beyond the coordinates of an outline";
            }
            reach = std::max({reach, x, y});
            // Flag bit 32 means another part follows.
            more = (flags & 32) != 0;
        }
        return "";
    }

    Span m_glyf;
    Span m_loca;
    u32 m_glyphs;
    bool m_long_offsets = false;
};

// The subtable the reader picks: the last of the Unicode ones it knows.
bool PickedMap(const Span& cmap, Span& picked) {
    // The count sits at 2, and 8-byte records start at 4 with platform, encoding and offset. All
    // records are held to cmap once, so the reads in the loop need no check.
    u32 count = 0;
    cmap.U16(2, count);
    if (!cmap.Has(4, 8u * count)) {
        return false;
    }
    bool found = false;
    for (u32 i = 0; i < count; ++i) {
        u32 platform = 0, encoding = 0, offset = 0;
        cmap.U16(4 + 8u * i, platform);
        cmap.U16(4 + 8u * i + 2, encoding);
        cmap.U32(4 + 8u * i + 4, offset);
        // Platform 0 with any encoding, or platform 3 with encoding 1 or 10. A later match
        // replaces an earlier one, so the last match wins.
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            if (offset >= cmap.Length()) {
                return false;
            }
            // The picked span runs to the end of cmap, not to the subtable's own length.
            picked = cmap.Sub(offset, cmap.Length() - offset);
            found = true;
        }
    }
    return found;
}

// The header's version must be 0x00010000, with the table count at 4. Records are 16 bytes each
// from 12 on: tag, checksum, offset and length.
std::string CheckDirectory(const std::vector<u8>& ttf, Tables& t) {
    const Span file(ttf, 0, ttf.size());
    u32 version = 0, count = 0;
    if (!file.U32(0, version) || version != 0x00010000u || !file.U16(4, count)) {
        return "it is no TrueType font";
    }
    if (!file.Has(12, 16u * count)) {
        return "its table directory is cut short";
    }
    const std::pair<const char*, Table*> needed[] = {
        {"cmap", &t.cmap}, {"head", &t.head}, {"hhea", &t.hhea}, {"hmtx", &t.hmtx},
        {"loca", &t.loca}, {"glyf", &t.glyf}, {"maxp", &t.maxp}};
    for (u32 i = 0; i < count; ++i) {
        const std::size_t record = 12 + 16u * i;
        u32 offset = 0, length = 0;
        file.U32(record + 8, offset);
        file.U32(record + 12, length);
        // Has works in 64 bits, so offset plus length cannot wrap.
        if (!file.Has(offset, length)) {
            return "table " + std::string(reinterpret_cast<const char*>(&ttf[record]), 4) +
                   " lies past the end of the file (it is cut short)";
        }
        for (const auto& [tag, table] : needed) {
            // The reader takes the first table of a name.
            if (!table->found && std::memcmp(&ttf[record], tag, 4) == 0) {
                *table = {offset, length, true};
            }
        }
    }
    for (const auto& [tag, table] : needed) {
        // A table of length 0 counts as missing.
        if (!table->found || table->length == 0) {
            return std::string("it has no ") + tag + " table";
        }
    }
    return "";
}

} // namespace

std::string Font::CheckTables(const std::vector<u8>& ttf) {
    Tables t;
    if (std::string why = CheckDirectory(ttf, t); !why.empty()) {
        return why;
    }
    const Span head(ttf, t.head.offset, t.head.length);
    const Span hhea(ttf, t.hhea.offset, t.hhea.length);
    const Span maxp(ttf, t.maxp.offset, t.maxp.length);
    const Span loca(ttf, t.loca.offset, t.loca.length);
    const Span cmap(ttf, t.cmap.offset, t.cmap.length);
    // These lengths cover the fixed fields read below: head to 52, hhea to 36, maxp to 6 and the
    // cmap header.
    if (t.head.length < 54 || t.hhea.length < 36 || t.maxp.length < 6 || t.cmap.length < 4) {
        return "a table is too short";
    }
    u32 glyphs = 0, metrics = 0, longOffsets = 0;
    i32 ascent = 0, descent = 0;
    maxp.U16(4, glyphs);
    hhea.U16(34, metrics);
    hhea.S16(4, ascent);
    hhea.S16(6, descent);
    head.U16(50, longOffsets);
    if (ascent <= descent) {
        return "its ascent is not above its descent";
    }
    // Long metrics take 4 bytes each and the glyphs after them 2 bytes each: 10 glyphs with 3
    // metrics need 12 + 14 = 26 bytes. Refusing metrics > glyphs first keeps the subtraction from
    // wrapping.
    if (metrics == 0 || metrics > glyphs ||
        4u * metrics + 2u * (glyphs - metrics) > t.hmtx.length) {
        return "its glyph metrics do not match its glyph count";
    }
    // The location format may only be 0 or 1, and there is one more entry than there are glyphs:
    // 100 glyphs with short entries need 202 bytes.
    if (longOffsets > 1 || (glyphs + 1u) * (longOffsets != 0 ? 4u : 2u) > t.loca.length) {
        return "its glyph locations do not match its glyph count";
    }
    // Every entry must be non-decreasing and within glyf, which is what lets GlyphCheck cut each
    // glyph's span without its own check.
    u64 previous = 0;
    for (u32 g = 0; g <= glyphs; ++g) {
        u32 at = 0;
        if (longOffsets != 0) {
            loca.U32(4u * g, at);
        } else {
            loca.U16(2u * g, at);
            at *= 2;
        }
        if (at < previous || at > t.glyf.length) {
            return "a glyph lies outside its glyph table";
        }
        previous = at;
    }
    // Starts as cmap only so there is a span to assign to; PickedMap replaces it when it finds a
    // subtable.
    Span map = cmap;
    if (!PickedMap(cmap, map)) {
        return "it has no Unicode character map inside its table (or it is cut short)";
    }
    GlyphCheck check(ttf, t, glyphs);
    std::set<u64> checked;
    // Goes through the printable codes 32 to 126, the same ones the atlas is baked from.
    for (u32 code = kFirstGlyph; code < kFirstGlyph + kGlyphCount; ++code) {
        u64 glyph = 0;
        if (std::string why = MapCharacter(map, code, glyph); !why.empty()) {
            return why;
        }
        if (glyph >= glyphs) {
            return "character " + std::to_string(code) + " maps to glyph " + std::to_string(glyph) +
                   " of " + std::to_string(glyphs);
        }
        // A glyph reached by several characters is checked only once; each Check starts a fresh
        // point count.
        if (checked.insert(glyph).second) {
            if (std::string why = check.Check(static_cast<u32>(glyph)); !why.empty()) {
                return why;
            }
        }
    }
    return "";
}

} // namespace gfx
