#!/usr/bin/python3
"""Writes the seed fonts of the font fuzz target (tests/fuzz/corpus/font/): small TrueType
files built here, glyph by glyph, and a few letters taken out of the game's own font
(data/art/fonts/dejavusans.ttf), so the seeds reach every part of the font reader: short
and long glyph locations, the character maps of formats 4, 6 and 12, simple glyphs with
packed flags and coordinates, curves that start off the outline, and composite glyphs
placed by bytes or words and scaled three ways. What the fuzz runs found is made here too,
under names starting "found_".

Usage: tools/font_seeds/make_font_seeds.py [OUTPUT FOLDER]   (the corpus folder by default)
The output is the same on every run; commit what it writes.
"""

import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

# Simple-glyph flags.
ON_CURVE = 1
X_SHORT = 2
Y_SHORT = 4
REPEAT = 8
X_SAME_OR_POSITIVE = 16
Y_SAME_OR_POSITIVE = 32

# Composite-glyph flags.
ARGS_ARE_WORDS = 1
ARGS_ARE_XY_VALUES = 2
WE_HAVE_A_SCALE = 8
MORE_COMPONENTS = 32
WE_HAVE_AN_X_AND_Y_SCALE = 64
WE_HAVE_A_TWO_BY_TWO = 128


def coordinate_bytes(delta, short_flag, same_flag):
    """The flag bits and bytes of one coordinate step, packed as tightly as it goes."""
    if delta == 0:
        return same_flag, b""
    if -255 <= delta <= 255:
        return short_flag | (same_flag if delta > 0 else 0), struct.pack(">B", abs(delta))
    return 0, struct.pack(">h", delta)


def simple_glyph(contours):
    """A glyph of contours, each a list of (x, y, on_curve) points."""
    points = [p for contour in contours for p in contour]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    data = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for contour in contours:
        end += len(contour)
        data += struct.pack(">H", end)
    data += struct.pack(">H", 0)  # no instructions
    flags, xdata, ydata = [], b"", b""
    x = y = 0
    for px, py, on in points:
        fx, bx = coordinate_bytes(px - x, X_SHORT, X_SAME_OR_POSITIVE)
        fy, by = coordinate_bytes(py - y, Y_SHORT, Y_SAME_OR_POSITIVE)
        flags.append((ON_CURVE if on else 0) | fx | fy)
        xdata += bx
        ydata += by
        x, y = px, py
    packed = b""
    i = 0
    while i < len(flags):
        run = 1
        while i + run < len(flags) and flags[i + run] == flags[i] and run < 255:
            run += 1
        if run > 1:
            packed += struct.pack(">BB", flags[i] | REPEAT, run - 1)
        else:
            packed += struct.pack(">B", flags[i])
        i += run
    return data + packed + xdata + ydata


def composite_glyph(box, components):
    """A glyph made of others: (glyph, dx, dy, flags, scale values) each."""
    data = struct.pack(">hhhhh", -1, *box)
    for i, (glyph, dx, dy, flags, scales) in enumerate(components):
        flags |= ARGS_ARE_XY_VALUES
        if i + 1 < len(components):
            flags |= MORE_COMPONENTS
        data += struct.pack(">HH", flags, glyph)
        data += struct.pack(">hh" if flags & ARGS_ARE_WORDS else ">bb", dx, dy)
        for value in scales:
            data += struct.pack(">h", int(round(value * 16384)))
    return data


def rectangle(x0, y0, x1, y1, clockwise=True):
    corners = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
    if not clockwise:
        corners.reverse()
    return [(x, y, True) for x, y in corners]


def shape_glyphs():
    """.notdef (a frame), the space, a block, a round letter and a composite of both."""
    frame = simple_glyph([rectangle(50, 0, 450, 700), rectangle(100, 50, 400, 650, False)])
    block = simple_glyph([rectangle(60, 0, 540, 700)] + [rectangle(300 + 2 * i, 10, 302 + 2 * i, 12)
                                                         for i in range(3)])
    # Starts off the outline, runs two off-curve points in a row, and steps far and near.
    round_letter = simple_glyph([
        [(300, 0, False), (550, 0, False), (550, 350, True), (550, 700, False),
         (300, 700, True), (50, 700, False), (50, 350, True), (50, 0, False)],
        [(300, 200, True), (300, 201, True), (301, 201, True), (1000, 500, False),
         (300, 500, True)],
    ])
    composite = composite_glyph(
        (0, -200, 1100, 900),
        [(2, 0, 0, 0, []),
         (3, 500, -200, ARGS_ARE_WORDS | WE_HAVE_A_SCALE, [0.5]),
         (3, -10, 20, WE_HAVE_AN_X_AND_Y_SCALE, [1.25, 0.75]),
         (2, 600, 100, ARGS_ARE_WORDS | WE_HAVE_A_TWO_BY_TWO, [0.7, 0.3, -0.3, 0.7])])
    # The composite's box, as a font editor would give it, encloses its parts.
    return [frame, b"", block, round_letter, composite]


def shape_glyph_of(code):
    if chr(code) in "xyz":
        return code - ord("x") + 2  # three glyphs one after the other
    if chr(code).isupper():
        return 2
    if chr(code).islower():
        return 3
    if chr(code).isdigit():
        return 4
    return 1 if code == 32 else 0


def cmap_format0(glyph_of):
    table = bytes(glyph_of(c) if 32 <= c < 127 else 0 for c in range(256))
    return struct.pack(">HHH", 0, 6 + len(table), 0) + table


def cmap_format4(glyph_of):
    """Segments by idDelta, one through the glyph index array, and the closing 0xFFFF."""
    segments = []  # (start, end, delta or None for the array)
    code = 32
    while code < 127:
        end = code
        delta = (glyph_of(code) - code) & 0xFFFF
        while end + 1 < 127 and (glyph_of(end + 1) - (end + 1)) & 0xFFFF == delta:
            end += 1
        segments.append((code, end, delta))
        code = end + 1
    # The digits go through the array instead.
    segments = [s for s in segments if not (s[0] >= 48 and s[1] <= 57)]
    segments.append((48, 57, None))
    segments.sort()
    segments.append((0xFFFF, 0xFFFF, 1))
    count = len(segments)
    power = 1
    while power * 2 <= count:
        power *= 2
    search_range = 2 * power
    entry_selector = power.bit_length() - 1
    range_shift = 2 * count - search_range
    ends = b"".join(struct.pack(">H", s[1]) for s in segments)
    starts = b"".join(struct.pack(">H", s[0]) for s in segments)
    deltas = b"".join(struct.pack(">H", s[2] or 0) for s in segments)
    array = b""
    offsets = b""
    for i, (start, end, delta) in enumerate(segments):
        if delta is None:
            # From this entry of idRangeOffset to the array after all of them.
            offsets += struct.pack(">H", 2 * (count - i) + len(array))
            array += b"".join(struct.pack(">H", glyph_of(c)) for c in range(start, end + 1))
        else:
            offsets += struct.pack(">H", 0)
    body = (struct.pack(">HHHH", 2 * count, search_range, entry_selector, range_shift) + ends +
            struct.pack(">H", 0) + starts + deltas + offsets + array)
    return struct.pack(">HHH", 4, 6 + len(body), 0) + body


def cmap_format6(glyph_of):
    first, count = 32, 95
    return struct.pack(">HHHHH", 6, 10 + 2 * count, 0, first, count) + b"".join(
        struct.pack(">H", glyph_of(c)) for c in range(first, first + count))


def cmap_format12(glyph_of, format=12):
    """Groups of codes: in format 12 a group's codes take glyphs one after the other, in
    format 13 all the same glyph."""
    step = 1 if format == 12 else 0
    groups = []
    code = 32
    while code < 127:
        end = code
        while end + 1 < 127 and glyph_of(end + 1) == glyph_of(code) + step * (end + 1 - code):
            end += 1
        groups.append((code, end, glyph_of(code)))
        code = end + 1
    body = b"".join(struct.pack(">III", *g) for g in groups)
    return struct.pack(">HHIII", format, 0, 16 + len(body), 0, len(groups)) + body


def cmap(subtables):
    """(platform, encoding, subtable) each; the subtables follow the records."""
    data = struct.pack(">HH", 0, len(subtables))
    offset = 4 + 8 * len(subtables)
    bodies = b""
    for platform, encoding, body in subtables:
        data += struct.pack(">HHI", platform, encoding, offset + len(bodies))
        bodies += body
        while len(bodies) % 2:
            bodies += b"\0"
    return data + bodies


def font_file(tables):
    """The tables (tag to bytes) as a TrueType file, each on a four-byte boundary."""
    tags = sorted(tables)
    count = len(tags)
    power = 1
    while power * 2 <= count:
        power *= 2
    header = struct.pack(">IHHHH", 0x00010000, count, 16 * power, power.bit_length() - 1,
                         16 * count - 16 * power)
    offset = 12 + 16 * count
    records, bodies = b"", b""
    for tag in tags:
        body = tables[tag]
        padded = body + b"\0" * (-len(body) % 4)
        checksum = sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF
        records += struct.pack(">4sIII", tag.encode(), checksum, offset + len(bodies), len(body))
        bodies += padded
    return header + records + bodies


def build(glyphs, advances, cmap_table, long_offsets, ascent, descent, units_per_em):
    locations = [0]
    glyf = b""
    for glyph in glyphs:
        glyf += glyph + b"\0" * (len(glyph) % 2)
        locations.append(len(glyf))
    if long_offsets:
        loca = b"".join(struct.pack(">I", at) for at in locations)
    else:
        loca = b"".join(struct.pack(">H", at // 2) for at in locations)
    # The last glyphs share the last advance, as fonts of many glyphs do.
    metrics = max(1, len(glyphs) - 1)
    hmtx = b"".join(struct.pack(">Hh", advances[g], 0) for g in range(metrics))
    hmtx += b"".join(struct.pack(">h", 0) for _ in range(metrics, len(glyphs)))
    head = struct.pack(">IIIIHHQQhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B,
                       units_per_em, 0, 0, 0, descent, max(advances), ascent, 0, 8, 2,
                       1 if long_offsets else 0, 0)
    hhea = struct.pack(">IhhhHhhhhhh4hhH", 0x00010000, ascent, descent, 0, max(advances), 0, 0,
                       max(advances), 1, 0, 0, 0, 0, 0, 0, 0, metrics)
    maxp = struct.pack(">IH", 0x00005000, len(glyphs))
    return font_file({"head": head, "hhea": hhea, "maxp": maxp, "hmtx": hmtx, "loca": loca,
                      "glyf": glyf, "cmap": cmap_table})


# ---- letters of the game's font ----

class Font:
    def __init__(self, data):
        self.data = data
        count = struct.unpack_from(">H", data, 4)[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
            self.tables[tag.decode("latin-1")] = (offset, length)

    def table(self, tag):
        offset, length = self.tables[tag]
        return self.data[offset:offset + length]

    def glyph_index(self, code):
        table = self.table("cmap")
        count = struct.unpack_from(">H", table, 2)[0]
        for i in range(count):
            platform, encoding, offset = struct.unpack_from(">HHI", table, 4 + 8 * i)
            if (platform, encoding) == (3, 1):
                break
        segments = struct.unpack_from(">H", table, offset + 6)[0] // 2
        at = offset + 14
        for s in range(segments):
            end = struct.unpack_from(">H", table, at + 2 * s)[0]
            start = struct.unpack_from(">H", table, at + 2 * segments + 2 + 2 * s)[0]
            if start <= code <= end:
                delta = struct.unpack_from(">h", table, at + 4 * segments + 2 + 2 * s)[0]
                range_at = at + 6 * segments + 2 + 2 * s
                range_offset = struct.unpack_from(">H", table, range_at)[0]
                if range_offset == 0:
                    return (code + delta) & 0xFFFF
                glyph = struct.unpack_from(">H", table, range_at + range_offset +
                                           2 * (code - start))[0]
                return (glyph + delta) & 0xFFFF if glyph else 0
        return 0

    def glyph(self, index):
        long_offsets = struct.unpack_from(">h", self.table("head"), 50)[0]
        loca = self.table("loca")
        if long_offsets:
            start, end = struct.unpack_from(">II", loca, 4 * index)
        else:
            start, end = (2 * v for v in struct.unpack_from(">HH", loca, 2 * index))
        return self.table("glyf")[start:end]

    def advance(self, index):
        metrics = struct.unpack_from(">H", self.table("hhea"), 34)[0]
        return struct.unpack_from(">H", self.table("hmtx"), 4 * min(index, metrics - 1))[0]


def components_of(glyph):
    """The (position of the glyph index, glyph index) of each part of a composite glyph."""
    parts = []
    if len(glyph) < 10 or struct.unpack_from(">h", glyph, 0)[0] >= 0:
        return parts
    at = 10
    while True:
        flags, index = struct.unpack_from(">HH", glyph, at)
        parts.append((at + 2, index))
        at += 4 + (4 if flags & ARGS_ARE_WORDS else 2)
        if flags & WE_HAVE_A_SCALE:
            at += 2
        elif flags & WE_HAVE_AN_X_AND_Y_SCALE:
            at += 4
        elif flags & WE_HAVE_A_TWO_BY_TWO:
            at += 8
        if not flags & MORE_COMPONENTS:
            return parts


def letters_of_the_game_font(text):
    source = Font(open(os.path.join(ROOT, "data", "art", "fonts", "dejavusans.ttf"), "rb").read())
    wanted = [0]
    for code in sorted(set(map(ord, text))):
        wanted.append(source.glyph_index(code))
    # The parts of composite letters come along, after them.
    i = 0
    while i < len(wanted):
        for _, part in components_of(source.glyph(wanted[i])):
            if part not in wanted:
                wanted.append(part)
        i += 1
    new_index = {old: new for new, old in enumerate(wanted)}
    glyphs = []
    for old in wanted:
        glyph = bytearray(source.glyph(old))
        for at, part in components_of(bytes(glyph)):
            struct.pack_into(">H", glyph, at, new_index[part])
        glyphs.append(bytes(glyph))
    advances = [source.advance(old) for old in wanted]
    codes = {code: new_index[source.glyph_index(code)] for code in map(ord, text)}
    glyph_of = lambda code: codes.get(code, 0)
    hhea = source.table("hhea")
    ascent, descent = struct.unpack_from(">hh", hhea, 4)
    units = struct.unpack_from(">H", source.table("head"), 18)[0]
    return build(glyphs, advances, cmap([(3, 1, cmap_format4(glyph_of))]), False, ascent, descent,
                 units)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tests", "fuzz", "corpus",
                                                             "font")
    os.makedirs(out, exist_ok=True)
    glyphs = shape_glyphs()
    advances = [500, 300, 600, 600, 1100]
    fonts = {
        # Short locations; the Macintosh byte map is one the reader passes over.
        "shapes.ttf": build(glyphs, advances,
                            cmap([(1, 0, cmap_format0(shape_glyph_of)),
                                  (3, 1, cmap_format4(shape_glyph_of))]),
                            False, 800, -200, 1000),
        "shapes_long_locations.ttf": build(glyphs, advances,
                                           cmap([(0, 4, cmap_format12(shape_glyph_of))]), True,
                                           900, -300, 1000),
        "shapes_many_to_one.ttf": build(glyphs, advances,
                                        cmap([(3, 10, cmap_format12(shape_glyph_of, 13))]), True,
                                        800, -200, 1000),
        "shapes_trimmed_map.ttf": build(glyphs, advances,
                                        cmap([(0, 3, cmap_format6(shape_glyph_of))]), False,
                                        750, -250, 2048),
        # What the fuzz runs found, kept as seeds: a map that counts the capitals on past
        # the last glyph (the reader's metrics were read past their table).
        "found_map_past_the_glyphs.ttf": build(glyphs, advances, cmap([(0, 4, struct.pack(
            ">HHIIIIII", 12, 0, 28, 0, 1, 65, 90, 2))]), True, 900, -300, 1000),
        "game_font_letters.ttf": letters_of_the_game_font("Gorvane: 0123456789 Buildings%\u00e9"),
    }
    for name, data in sorted(fonts.items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        print("%s: %d bytes" % (name, len(data)))


if __name__ == "__main__":
    main()
