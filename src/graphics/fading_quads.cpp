/*
 * Animates the fading ground quads. FadingQuads::Update walks the groups in name order, and each
 * active quad rewrites its own six-vertex slice of its group's array and marks the group dirty. A
 * quad lays out its two triangles once while m_rebuild is set, then gives all six vertices one
 * alpha taken from the fade time left. When the fade-out runs out, m_expired makes the next update
 * write alpha 0, and the quad then goes idle.
 */
#include "graphics/fading_quads.h"

#include <algorithm>
#include <cmath>

u32 FadingQuadColour(float alpha) {
    const float clamped = std::clamp(alpha, 0.0f, 1.0f);
    const auto a = static_cast<u32>(std::lround(clamped * 255.0f));
    // Alpha goes in the top byte over white. For example, alpha 0.5 gives lround(127.5) = 128, so
    // the colour is 0x80FFFFFF; values outside 0..1 are clamped first.
    return (a << 24) | 0x00FFFFFFu;
}

bool FadingQuad::IsActive() const {
    return m_fade_in_left >= kActiveThreshold || m_fade_out_left >= kActiveThreshold || m_rebuild ||
           m_expired;
}

void FadingQuad::Update(FadingQuadVertex* vertices, float dt) {
    const auto writeColours = [&] {
        const u32 colour = FadingQuadColour(m_alpha);
        for (int i = 0; i < 6; ++i) {
            vertices[i].colour = colour;
        }
    };
    if (m_rebuild) {
        m_rebuild = false;
        const float x = m_centre.x;
        const float y = m_centre.y;
        const float z = m_centre.z;
        const float s = m_half_size;
        // A square of side 2s on the XZ plane at height y, drawn as two triangles that share the
        // diagonal from (x+s, z-s) to (x-s, z+s).
        const Float2 corners[6] = {{x - s, z + s}, {x + s, z + s}, {x + s, z - s},
                                   {x + s, z - s}, {x - s, z - s}, {x - s, z + s}};
        const Float2 uvs[6] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
        for (int i = 0; i < 6; ++i) {
            vertices[i].position = {corners[i].x, y, corners[i].y};
            vertices[i].uv = uvs[i];
        }
        // While a fade-in is pending, the fade-in step below writes the colours in this same call.
        if (m_fade_in_left < kActiveThreshold) {
            m_alpha = 1.0f;
            writeColours();
        }
    }
    if (m_expired) {
        m_alpha = 0.0f;
        writeColours();
        m_expired = false;
    }
    const float fadeIn = m_definition != nullptr ? m_definition->m_fade_in_duration : 0.0f;
    const float fadeOut = m_definition != nullptr ? m_definition->m_fade_out_duration : 0.0f;
    if (m_fade_in_left > 0.0f) {
        // Alpha from the time left after this step, so the last step of the fade reaches
        // full opacity whatever the frame time.
        m_fade_in_left = std::max(0.0f, m_fade_in_left - dt);
        m_alpha = fadeIn > 0.0f ? 1.0f - m_fade_in_left / fadeIn : 1.0f;
        writeColours();
    }
    // Alpha comes from the time left before this step. A 2 s fade-out with dt 0.5 gives 1.0, 0.75,
    // 0.5 and 0.25; the time then reaches 0, and m_expired makes the next Update write alpha 0.
    if (m_fade_out_left > 0.0f) {
        m_alpha = fadeOut > 0.0f ? m_fade_out_left / fadeOut : 0.0f;
        m_fade_out_left -= dt;
        if (m_fade_out_left <= 0.0f) {
            m_fade_out_left = 0.0f;
            m_fading_out = false;
            m_expired = true;
        }
        writeColours();
    }
}

void FadingQuad::FadeOut() {
    m_fading_out = true;
    m_fade_in_left = 0.0f;
    m_fade_out_left = m_definition != nullptr ? m_definition->m_fade_out_duration : 0.0f;
    // A zero duration or a missing definition skips the fade, so the next Update makes the quad
    // transparent at once.
    if (m_fade_out_left <= 0.0f) {
        m_expired = true;
    }
}

FadingQuad& FadingQuadGroup::Add(const Float3& centre, float halfSize,
                                 const FadingQuadDefinition* definition) {
    // Quads sit behind unique_ptr, so the returned reference stays valid when m_quads grows. The
    // six new vertices are filled by the quad's first Update, because m_rebuild starts true.
    auto quad = std::make_unique<FadingQuad>();
    quad->m_centre = centre;
    quad->m_half_size = halfSize;
    quad->m_definition = definition;
    quad->m_fade_in_left = definition != nullptr ? definition->m_fade_in_duration : 0.0f;
    m_quads.push_back(std::move(quad));
    m_vertices.resize(m_quads.size() * 6);
    m_dirty = true;
    return *m_quads.back();
}

void FadingQuads::Update(float dt) {
    for (auto& [name, group] : m_groups) {
        for (std::size_t i = 0; i < group.m_quads.size(); ++i) {
            FadingQuad& quad = *group.m_quads[i];
            if (quad.IsActive()) {
                // Quad i owns vertices i*6 to i*6+5, in the order Add appended them.
                quad.Update(&group.m_vertices[i * 6], dt);
                group.m_dirty = true;
            }
        }
    }
}
