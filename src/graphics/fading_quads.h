#pragma once
// Named groups of flat square quads on the ground that fade in after they appear and fade
// out before they vanish. Each group keeps six vertices per quad in one array that the
// scene passes draw; once per frame the quads still changing rewrite their vertices.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/math_types.h"
#include "core/types.h"

struct FadingQuadVertex {
    Float3 position;
    // Packed as 0xAARRGGBB.
    u32 colour = 0;
    Float2 uv;
};
static_assert(sizeof(FadingQuadVertex) == 24);

struct FadingQuadDefinition {
    float m_fade_in_duration = 0.0f;
    float m_fade_out_duration = 0.0f;
};

struct FadingQuad {
    static constexpr float kActiveThreshold = 0.00001f;

    Float3 m_centre;
    // Half the side.
    float m_half_size = 0.0f;
    float m_fade_in_left = 0.0f;
    float m_fade_out_left = 0.0f;
    float m_alpha = 0.0f;
    bool m_expired = false;
    bool m_fading_out = false;
    bool m_rebuild = true;
    const FadingQuadDefinition* m_definition = nullptr;

    // Still changing: fading, waiting to be rebuilt or to go transparent.
    bool IsActive() const;
    // Writes the six vertices of this quad as far as they changed.
    void Update(FadingQuadVertex* vertices, float dt);
    // Starts the fade-out from now.
    void FadeOut();
};

struct FadingQuadGroup {
    std::vector<FadingQuadVertex> m_vertices;
    std::vector<std::unique_ptr<FadingQuad>> m_quads;
    // Set when the vertices changed since the last upload.
    bool m_dirty = false;

    // Appends a quad (it starts its fade-in from its definition) and its six vertices.
    FadingQuad& Add(const Float3& centre, float halfSize, const FadingQuadDefinition* definition);
};

class FadingQuads {
  public:
    FadingQuadGroup& Group(const std::string& name) { return m_groups[name]; }
    const std::map<std::string, FadingQuadGroup>& Groups() const { return m_groups; }
    // Every active quad of every group, in name order.
    void Update(float dt);
    void Clear() { m_groups.clear(); }

  private:
    std::map<std::string, FadingQuadGroup> m_groups;
};

// (1, 1, 1, alpha) packed as 0xAARRGGBB.
u32 FadingQuadColour(float alpha);
