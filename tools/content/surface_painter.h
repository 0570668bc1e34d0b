// Procedural surfaces painted into an atlas sheet: per pixel a colour, a height and a
// specular strength. The sheet is written as three images: the diffuse colour, the normal
// (bump) map derived from the heights, in tangent space (x along u, y along v, 128 flat),
// and the specular map (grey). Noise is value noise from a hash, so every run paints the
// same pixels. Colour variation stays low in frequency, which keeps the images small.
// Included by make_content.cpp after its image helpers.
#pragma once

struct Rgb {
    float r, g, b;
};

inline Rgb operator*(Rgb c, float s) {
    return {c.r * s, c.g * s, c.b * s};
}
inline Rgb MixRgb(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// A colour from 0-255 components.
constexpr Rgb Rgb8(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

inline std::uint32_t HashInts(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// In [0, 1).
inline float Hash01(int x, int y, std::uint32_t seed) {
    return static_cast<float>(HashInts(x, y, seed) >> 8) / static_cast<float>(1u << 24);
}

// Smooth value noise in [-1, 1].
inline float ValueNoise(float x, float y, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = x - fx, ty = y - fy;
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
    const float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
    return 2.0f * (a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy) - 1.0f;
}

inline float Fbm(float x, float y, std::uint32_t seed, int octaves = 3) {
    float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * ValueNoise(x, y, seed + 101u * o);
        norm += amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / norm;
}

// A rectangle of pixels, x0 and y0 inclusive, x1 and y1 exclusive.
struct PixelRect {
    int x0, y0, x1, y1;
    int W() const { return x1 - x0; }
    int H() const { return y1 - y0; }
    PixelRect Inset(int d) const { return {x0 + d, y0 + d, x1 - d, y1 - d}; }
    PixelRect Inset(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 - dx, y1 - dy}; }
    // The part from fractions (s0, t0) to (s1, t1).
    PixelRect Part(float s0, float t0, float s1, float t1) const {
        return {x0 + int(std::lround(W() * s0)), y0 + int(std::lround(H() * t0)),
                x0 + int(std::lround(W() * s1)), y0 + int(std::lround(H() * t1))};
    }
};

class Sheet {
  public:
    static constexpr float kColourStep = 3.0f;

    Sheet(int width, int height)
        : m_w(width), m_h(height), m_colour(std::size_t(width) * height, Rgb{0.5f, 0.5f, 0.5f}),
          m_height(std::size_t(width) * height, 0.0f), m_spec(std::size_t(width) * height, 0.3f) {}

    int Width() const { return m_w; }
    int Height() const { return m_h; }

    // Texture coordinates of a rectangle, pulled in by `inset` pixels so that filtering at
    // its border reads its own pixels.
    UvRect Uv(PixelRect r, float inset = 3.0f) const {
        return {(r.x0 + inset) / m_w, (r.y0 + inset) / m_h, (r.x1 - inset) / m_w,
                (r.y1 - inset) / m_h};
    }

    Rgb& Colour(int x, int y) { return m_colour[Index(x, y)]; }
    float& HeightAt(int x, int y) { return m_height[Index(x, y)]; }
    float& Spec(int x, int y) { return m_spec[Index(x, y)]; }

    // Calls f(x, y) for each pixel of r that lies on the sheet.
    template <class F> void Each(PixelRect r, F f) {
        for (int y = std::max(r.y0, 0); y < std::min(r.y1, m_h); ++y) {
            for (int x = std::max(r.x0, 0); x < std::min(r.x1, m_w); ++x) {
                f(x, y);
            }
        }
    }

    void Fill(PixelRect r, Rgb c, float spec, float height = 0.0f) {
        Each(r, [&](int x, int y) {
            Colour(x, y) = c;
            Spec(x, y) = spec;
            HeightAt(x, y) = height;
        });
    }

    // Paint over r: the colour blended in by `alpha`, the specular strength too.
    void Paint(PixelRect r, Rgb c, float alpha, float spec = -1.0f) {
        Each(r, [&](int x, int y) {
            Colour(x, y) = MixRgb(Colour(x, y), c, alpha);
            if (spec >= 0.0f) {
                Spec(x, y) = Spec(x, y) + (spec - Spec(x, y)) * alpha;
            }
        });
    }

    // Broad variation of the colour (blotches `cell` pixels across), scaled by 1 +- amount.
    void Mottle(PixelRect r, float amount, float cell, std::uint32_t seed) {
        Each(r, [&](int x, int y) {
            const float k = 1.0f + amount * Fbm(x / cell, y / cell, seed, 2);
            Colour(x, y) = Colour(x, y) * k;
        });
    }

    // Uneven surface: heights from noise `cell` pixels across.
    void Bumps(PixelRect r, float amount, float cell, std::uint32_t seed, int octaves = 2) {
        Each(r, [&](int x, int y) {
            HeightAt(x, y) += amount * Fbm(x / cell, y / cell, seed, octaves);
        });
    }

    // Grains scattered over r (aggregate, pits, flecks): about `density` of the pixels, each
    // a dot of `radius` lighter or darker by up to `shade` and raised or sunk by `height`.
    // Sparse dots leave the rest of the surface smooth, which keeps the images small.
    void Speckle(PixelRect r, float density, float radius, float shade, float height,
                 std::uint32_t seed) {
        const int step = std::max(1, int(std::ceil(radius * 2.0f)));
        for (int y = r.y0; y < r.y1; y += step) {
            for (int x = r.x0; x < r.x1; x += step) {
                if (Hash01(x, y, seed) >= density * step * step) {
                    continue;
                }
                const float cx = x + step * Hash01(x, y, seed + 1);
                const float cy = y + step * Hash01(x, y, seed + 2);
                const float sign = Hash01(x, y, seed + 3) < 0.5f ? -1.0f : 1.0f;
                const float k = 1.0f + sign * shade * (0.5f + 0.5f * Hash01(x, y, seed + 4));
                Each({int(cx - radius) - 1, int(cy - radius) - 1, int(cx + radius) + 2,
                      int(cy + radius) + 2},
                     [&](int px, int py) {
                         if (px < r.x0 || py < r.y0 || px >= r.x1 || py >= r.y1) {
                             return;
                         }
                         const float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy) / radius;
                         if (d < 1.0f) {
                             Colour(px, py) = Colour(px, py) * k;
                             HeightAt(px, py) += sign * height * (1.0f - d * d);
                         }
                     });
            }
        }
    }

    // Dirt gathering towards the bottom of r and in blotches: darker, duller.
    void Grime(PixelRect r, float amount, std::uint32_t seed) {
        Each(r, [&](int x, int y) {
            const float down = float(y - r.y0) / std::max(r.H(), 1);
            const float blot = std::max(0.0f, Fbm(x / 32.0f, y / 32.0f, seed, 2));
            const float d = amount * (0.5f * down * down + blot);
            Colour(x, y) = Colour(x, y) * (1.0f - std::min(d, 0.8f));
            Spec(x, y) *= 1.0f - std::min(d, 0.8f);
        });
    }

    // Paint worn off along the border of r, in ragged patches: bare metal shows.
    void EdgeWear(PixelRect r, int width, Rgb bare, std::uint32_t seed) {
        Each(r, [&](int x, int y) {
            const int d = std::min({x - r.x0, r.x1 - 1 - x, y - r.y0, r.y1 - 1 - y});
            if (d >= width) {
                return;
            }
            const float n = Fbm(x / 5.0f, y / 5.0f, seed);
            const float t = (1.0f - float(d) / width) * 0.9f + 0.4f * n;
            if (t > 0.55f) {
                Colour(x, y) = MixRgb(Colour(x, y), bare, 0.85f);
                Spec(x, y) = std::max(Spec(x, y), 0.7f);
            }
        });
    }

    // A line from (x0, y0) to (x1, y1) `width` pixels wide with soft sides: its height moved
    // by `height` at its middle, its colour darkened by `darken`, its shine scaled.
    void Line(float x0, float y0, float x1, float y1, float width, float height, float darken,
              float specScale = 1.0f) {
        const float half = width * 0.5f + 1.0f;
        const PixelRect box{int(std::floor(std::min(x0, x1) - half)),
                            int(std::floor(std::min(y0, y1) - half)),
                            int(std::ceil(std::max(x0, x1) + half)) + 1,
                            int(std::ceil(std::max(y0, y1) + half)) + 1};
        const float dx = x1 - x0, dy = y1 - y0;
        const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
        Each(box, [&](int x, int y) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float t = std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0f, 1.0f);
            const float d = std::hypot(px - (x0 + dx * t), py - (y0 + dy * t));
            const float w = std::clamp(1.0f - d / (width * 0.5f + 0.5f), 0.0f, 1.0f);
            if (w <= 0.0f) {
                return;
            }
            const float profile = w * w * (3 - 2 * w);
            HeightAt(x, y) += height * profile;
            Colour(x, y) = Colour(x, y) * (1.0f - darken * profile);
            Spec(x, y) *= 1.0f + (specScale - 1.0f) * profile;
        });
    }

    // Engraved lines round r, `inset` pixels in: the seams of a plate.
    void PanelSeams(PixelRect r, int inset, float width, float depth, float darken) {
        const float a = r.x0 + inset + 0.5f, b = r.y0 + inset + 0.5f;
        const float c = r.x1 - inset - 0.5f, d = r.y1 - inset - 0.5f;
        Line(a, b, c, b, width, -depth, darken, 0.3f);
        Line(c, b, c, d, width, -depth, darken, 0.3f);
        Line(c, d, a, d, width, -depth, darken, 0.3f);
        Line(a, d, a, b, width, -depth, darken, 0.3f);
    }

    // A round head standing out of the surface: a rivet, a bolt, a lamp lens.
    void Rivet(float cx, float cy, float radius, float height, float lighten = 0.15f) {
        const PixelRect box{int(cx - radius) - 1, int(cy - radius) - 1, int(cx + radius) + 2,
                            int(cy + radius) + 2};
        Each(box, [&](int x, int y) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d >= 1.0f) {
                return;
            }
            const float dome = std::sqrt(1.0f - d * d);
            HeightAt(x, y) += height * dome;
            Colour(x, y) = Colour(x, y) * (1.0f + lighten * (dome - 0.3f));
            Spec(x, y) = std::max(Spec(x, y), 0.6f * dome);
        });
    }

    // Rivets along the border of r, `inset` in, about `spacing` apart.
    void RivetBorder(PixelRect r, int inset, float spacing, float radius, float height) {
        const float x0 = r.x0 + inset, x1 = r.x1 - inset, y0 = r.y0 + inset, y1 = r.y1 - inset;
        const int nx = std::max(1, int(std::lround((x1 - x0) / spacing)));
        const int ny = std::max(1, int(std::lround((y1 - y0) / spacing)));
        for (int i = 0; i <= nx; ++i) {
            Rivet(x0 + (x1 - x0) * i / nx, y0, radius, height);
            Rivet(x0 + (x1 - x0) * i / nx, y1, radius, height);
        }
        for (int j = 1; j < ny; ++j) {
            Rivet(x0, y0 + (y1 - y0) * j / ny, radius, height);
            Rivet(x1, y0 + (y1 - y0) * j / ny, radius, height);
        }
    }

    // r raised (or sunk, for a negative height) with sloped sides `slope` pixels wide.
    void Raise(PixelRect r, float height, float slope) {
        Each(r, [&](int x, int y) {
            const float d =
                std::min({x + 0.5f - r.x0, r.x1 - x - 0.5f, y + 0.5f - r.y0, r.y1 - y - 0.5f});
            const float t = std::clamp(d / std::max(slope, 0.5f), 0.0f, 1.0f);
            HeightAt(x, y) += height * t * t * (3 - 2 * t);
        });
    }

    // Diagonal warning stripes over r.
    void Stripes(PixelRect r, float period, Rgb a, Rgb b, float spec) {
        Each(r, [&](int x, int y) {
            const float s = std::fmod(float(x - r.x0 + y - r.y0), period);
            Colour(x, y) = s < period * 0.5f ? a : b;
            Spec(x, y) = spec;
        });
    }

    // Slots of a vent across r: `count` sunk bars, dark inside.
    void Vent(PixelRect r, int count, bool horizontal, float depth) {
        for (int i = 0; i < count; ++i) {
            const float t0 = (i + 0.2f) / count, t1 = (i + 0.8f) / count;
            const PixelRect slot =
                horizontal ? r.Part(0.04f, t0, 0.96f, t1) : r.Part(t0, 0.04f, t1, 0.96f);
            Raise(slot, -depth, 1.5f);
            Paint(slot.Inset(1), Rgb8(20, 20, 22), 0.85f, 0.05f);
        }
    }

    // Text in the small pixel font, each font pixel a scale x scale block, centred on
    // (cx, cy): painted, and raised by `height` (0 for a painted decal).
    void Text(const std::string& text, int cx, int cy, int scale, Rgb c, float height = 0.0f,
              float spec = -1.0f) {
        std::string buffer = text;
        const int width = stb_easy_font_width(buffer.data()) * scale;
        std::vector<char> vertices(buffer.size() * 300 + 1024);
        const int quads = stb_easy_font_print(0, 0, buffer.data(), nullptr, vertices.data(),
                                              static_cast<int>(vertices.size()));
        const int left = cx - width / 2;
        const int top = cy - 7 * scale / 2;
        for (int q = 0; q < quads; ++q) {
            const float* v0 = reinterpret_cast<const float*>(vertices.data() + q * 64);
            const float* v2 = reinterpret_cast<const float*>(vertices.data() + q * 64 + 32);
            const PixelRect block{
                left + int(std::lround(v0[0] * scale)), top + int(std::lround(v0[1] * scale)),
                left + int(std::lround(v2[0] * scale)), top + int(std::lround(v2[1] * scale))};
            Paint(block, c, 1.0f, spec);
            if (height != 0.0f) {
                Raise(block, height, 0.5f);
            }
        }
    }

    // Thin bright scratches in r.
    void Scratches(PixelRect r, int count, Rgb bare, std::uint32_t seed) {
        for (int i = 0; i < count; ++i) {
            const float x = r.x0 + Hash01(i, 1, seed) * r.W();
            const float y = r.y0 + Hash01(i, 2, seed) * r.H();
            const float a = Hash01(i, 3, seed) * kPi;
            const float l = 6.0f + Hash01(i, 4, seed) * 22.0f;
            const float x1 = std::clamp(x + std::cos(a) * l, float(r.x0), float(r.x1 - 1));
            const float y1 = std::clamp(y + std::sin(a) * l, float(r.y0), float(r.y1 - 1));
            Line(x, y, x1, y1, 1.0f, -0.2f, 0.0f, 1.0f);
            const PixelRect box{int(std::min(x, x1)), int(std::min(y, y1)),
                                int(std::max(x, x1)) + 1, int(std::max(y, y1)) + 1};
            Each(box, [&](int px, int py) {
                const float dx = x1 - x, dy = y1 - y;
                const float t =
                    std::clamp(((px - x) * dx + (py - y) * dy) / std::max(dx * dx + dy * dy, 1e-6f),
                               0.0f, 1.0f);
                if (std::hypot(px - (x + dx * t), py - (y + dy * t)) < 0.7f) {
                    Colour(px, py) = MixRgb(Colour(px, py), bare, 0.6f);
                    Spec(px, py) = std::max(Spec(px, py), 0.6f);
                }
            });
        }
    }

    // A colour ramp from the top of r to its bottom, multiplying what is there.
    void Shade(PixelRect r, float top, float bottom) {
        Each(r, [&](int x, int y) {
            const float t = float(y - r.y0) / std::max(r.H() - 1, 1);
            Colour(x, y) = Colour(x, y) * (top + (bottom - top) * t);
        });
    }

    // The three images: <name>.png (colour), <name>_normal.png and <name>_shine.png,
    // `shrink` times smaller than the sheet (each pixel the mean of a shrink x shrink block,
    // the normals worked out at the sheet's own size first), the two maps `mapShrink` times
    // when it is given: a map read over much of the screen costs less smaller, and its
    // relief and shine show no finer than the colour's lines at a distance. `bumpiness`
    // scales the slopes of the heights.
    void Write(const fs::path& folder, const std::string& name, float bumpiness, int shrink = 2,
               bool colour = true, int mapShrink = 0) const {
        if (colour) {
            WriteColour(folder / (name + ".png"), shrink);
        }
        WriteMaps(folder, name, bumpiness, mapShrink > 0 ? mapShrink : shrink);
    }

    // <name>_normal.png and <name>_shine.png, `shrink` times smaller than the sheet.
    void WriteMaps(const fs::path& folder, const std::string& name, float bumpiness,
                   int shrink) const {
        fs::create_directories(folder);
        const int w = m_w / shrink, h = m_h / shrink;
        std::vector<std::uint8_t> normal(std::size_t(w) * h * 3);
        std::vector<std::uint8_t> spec(std::size_t(w) * h);
        const auto byte = [](float v) {
            return static_cast<std::uint8_t>(std::lround(255.0f * std::clamp(v, 0.0f, 1.0f)));
        };
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Vec3 n{0, 0, 0};
                float sp = 0.0f;
                for (int j = 0; j < shrink; ++j) {
                    for (int i = 0; i < shrink; ++i) {
                        const int sx = x * shrink + i, sy = y * shrink + j;
                        sp += m_spec[Index(sx, sy)];
                        const float hx = m_height[Index(std::min(sx + 1, m_w - 1), sy)] -
                                         m_height[Index(std::max(sx - 1, 0), sy)];
                        const float hy = m_height[Index(sx, std::min(sy + 1, m_h - 1))] -
                                         m_height[Index(sx, std::max(sy - 1, 0))];
                        n = n + Normalised({-hx * 0.5f * bumpiness, -hy * 0.5f * bumpiness, 1.0f});
                    }
                }
                const float k = 1.0f / float(shrink * shrink);
                n = Normalised(n);
                const std::size_t o = std::size_t(y) * w + x;
                normal[3 * o] = byte(0.5f + 0.5f * n.x);
                normal[3 * o + 1] = byte(0.5f + 0.5f * n.y);
                normal[3 * o + 2] = byte(0.5f + 0.5f * n.z);
                spec[o] = byte(sp * k);
            }
        }
        WriteImage(folder / (name + "_normal.png"), w, h, 3, normal);
        WriteImage(folder / (name + "_shine.png"), w, h, 1, spec);
    }

    // Only the colour (also the twin of a sheet: the windows with their lights out).
    void WriteColour(const fs::path& path, int shrink = 2) const {
        fs::create_directories(path.parent_path());
        const int w = m_w / shrink, h = m_h / shrink;
        std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Rgb c{0, 0, 0};
                for (int j = 0; j < shrink; ++j) {
                    for (int i = 0; i < shrink; ++i) {
                        const Rgb& p = m_colour[Index(x * shrink + i, y * shrink + j)];
                        c = {c.r + p.r, c.g + p.g, c.b + p.b};
                    }
                }
                const float k = 1.0f / float(shrink * shrink);
                const std::size_t o = std::size_t(y) * w + x;
                rgb[3 * o] = ColourByte(c.r * k);
                rgb[3 * o + 1] = ColourByte(c.g * k);
                rgb[3 * o + 2] = ColourByte(c.b * k);
            }
        }
        WriteImage(path, w, h, 3, rgb);
    }

  private:
    // Colours in steps of kColourStep: the eye does not see the steps in a textured surface,
    // and the flat runs they make keep the images a good deal smaller.
    static std::uint8_t ColourByte(float v) {
        const float level = std::round(255.0f * std::clamp(v, 0.0f, 1.0f) / kColourStep);
        return static_cast<std::uint8_t>(std::min(255.0f, level * kColourStep));
    }

    static void WriteImage(const fs::path& path, int w, int h, int channels,
                           const std::vector<std::uint8_t>& data) {
        fs::create_directories(path.parent_path());
        stbi_write_png_compression_level = 9;
        if (stbi_write_png(path.string().c_str(), w, h, channels, data.data(), w * channels) == 0) {
            Fail("cannot write " + path.string());
        }
    }

    std::size_t Index(int x, int y) const { return std::size_t(y) * m_w + x; }

    int m_w;
    int m_h;
    std::vector<Rgb> m_colour;
    std::vector<float> m_height;
    std::vector<float> m_spec;
};
