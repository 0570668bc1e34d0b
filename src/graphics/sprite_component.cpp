/*
 * Builds the 2D placement matrix of a sprite from small 4x4 helpers on plain float arrays,
 * composed in a fixed order. The constructor passes the texture to TakeTexture, which takes the
 * size from it, centres the rotation on the image, selects the whole image as the source rectangle
 * and runs Update once. Each later Update copies the owner's position plus offset into translation
 * and z into depth, then rebuilds transform.
 */
#include "graphics/sprite_component.h"

#include <cmath>

#include "core/game_object.h"
#include "platform/gfx/texture.h"

namespace {

using Matrix2D = float[16];

void Identity(Matrix2D m) {
    for (int i = 0; i < 16; ++i) {
        // i % 5 == 0 holds for elements 0, 5, 10 and 15, the diagonal.
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
}

void Translation(Matrix2D m, float x, float y) {
    Identity(m);
    // The translation sits in the last row, so a row vector times the matrix gets x and y added.
    m[12] = x;
    m[13] = y;
}

void RotationZ(Matrix2D m, float angle) {
    Identity(m);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

void Scaling(Matrix2D m, float x, float y) {
    Identity(m);
    m[0] = x;
    m[5] = y;
}

// out = out * right
void Append(Matrix2D out, const Matrix2D right) {
    // A separate result is needed because out is still read while the sums are formed; writing in
    // place would spoil later terms.
    Matrix2D result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += out[r * 4 + k] * right[k * 4 + c];
            }
            result[r * 4 + c] = sum;
        }
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = result[i];
    }
}

} // namespace

u32 SpritePowerOfTwo(u32 size) {
    u32 pot = 2;
    // Starting at 2 makes sizes 0 and 1 give 2; 100 gives 128 and 128 stays 128. Stopping at
    // 0x80000000 keeps the shift from wrapping to 0.
    while (pot < size && pot < 0x80000000u) {
        pot <<= 1;
    }
    return pot;
}

void SpriteTransformation2D(const float scalingCenter[2], float scalingRotation,
                            const float scaling[2], const float rotationCenter[2], float rotation,
                            const float translation[2], float out[16]) {
    Matrix2D step;
    // Each Append multiplies on the right, so for row vectors a point goes through the steps in
    // the order they are written.
    Translation(out, -scalingCenter[0], -scalingCenter[1]);
    RotationZ(step, -scalingRotation);
    Append(out, step);
    Scaling(step, scaling[0], scaling[1]);
    Append(out, step);
    RotationZ(step, scalingRotation);
    Append(out, step);
    Translation(step, scalingCenter[0] - rotationCenter[0], scalingCenter[1] - rotationCenter[1]);
    Append(out, step);
    RotationZ(step, rotation);
    Append(out, step);
    // Moving back from the rotation centre and the final translation are folded into one step.
    Translation(step, rotationCenter[0] + translation[0], rotationCenter[1] + translation[1]);
    Append(out, step);
}

SpriteComponent::SpriteComponent(ComponentProcess* owningProcess, gfx::Texture* spriteTexture) {
    process = owningProcess;
    TakeTexture(spriteTexture);
}

void SpriteComponent::TakeTexture(gfx::Texture* spriteTexture) {
    texture = spriteTexture;
    // With no texture, width and height keep their values, which are 0 on construction.
    if (texture != nullptr) {
        width = static_cast<u32>(texture->Width());
        height = static_cast<u32>(texture->Height());
    }
    potWidth = SpritePowerOfTwo(width);
    potHeight = SpritePowerOfTwo(height);
    rotationCenter[0] = static_cast<float>(width) * 0.5f;
    rotationCenter[1] = static_cast<float>(height) * 0.5f;
    sourceRect = {0, 0, static_cast<i32>(width), static_cast<i32>(height)};
    // Running Update here makes transform valid before the first frame's Update.
    Update(0.0f);
}

void SpriteComponent::Update(float) {
    if (owner != nullptr) {
        translation[0] = owner->position.x + offset[0];
        translation[1] = owner->position.y + offset[1];
    }
    SpriteTransformation2D(scalingCenter, scalingRotation, scaling, rotationCenter, rotation,
                           translation, transform);
    if (owner != nullptr) {
        depth = owner->position.z;
    }
}
