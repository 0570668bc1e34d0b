/*
 * Owns the screen's sprite components in a vector, made with textures from the renderer's
 * resources and deleted when removed or released. Sprites are drawn through a sprite batch made on
 * first use. It also keeps the status line set by the building count message and a text graphic
 * manager made on first use. A T-key debug text can be placed and moved on screen. Release removes
 * the texts before the sprites and fonts, and the destructor calls it.
 */
#include "graphics/screen_sprites.h"

#include <algorithm>
#include <unordered_set>

#include "core/message.h"
#include "core/message_payloads.h"
#include "core/process.h"
#include "core/stream_map.h"
#include "graphics/graphics_message_table.h"
#include "graphics/key_state.h"
#include "graphics/renderer_resources.h"
#include "graphics/sprite_batch.h"
#include "graphics/sprite_component.h"
#include "graphics/text_graphic.h"
#include "graphics/text_graphic_manager.h"
#include "platform/input/keys.h"
#include "platform/system/log.h"

namespace {

// Multiplied by dt, so with dt 0.1 each arrow key moves the text by 5.
constexpr float kDebugTextSpeed = 50.0f;
constexpr const char* kDebugText = "AABC";

using key_state::Down;
using key_state::Pressed;

} // namespace

ScreenSprites::ScreenSprites(ComponentProcess& process, RendererResources& resources)
    : m_process(process), m_resources(resources) {}

ScreenSprites::~ScreenSprites() {
    Release();
}

void ScreenSprites::RegisterMessages(GraphicsMessageTable& table) {
    constexpr const char* kPart = "screen";
    // The status line is replaced only by a string payload.
    table.Add(MSG_BUILDING_COUNT, kPart, [this](BaseMessage& message, u32) {
        if (const std::string* text = PayloadFor<MSG_BUILDING_COUNT>(message)) {
            m_status_text = *text;
        }
    });
    table.Add(MSG_GRAPHICS_DISPLAY_GRAPHICS_TEXT, kPart, [this](BaseMessage& message, u32) {
        // The displayed text is written back into the asker's request, so the asker holds it for
        // undisplaying later.
        if (TextGraphicStruct* const* request =
                PayloadFor<MSG_GRAPHICS_DISPLAY_GRAPHICS_TEXT>(message)) {
            if (TextGraphicStruct* text = *request) {
                text->textGraphic =
                    TextGraphics().Display(text->text, text->topLeft, text->bottomRight);
            }
        }
    });
    table.Add(MSG_GRAPHICS_UNDISPLAY_GRAPHICS_TEXT, kPart, [this](BaseMessage& message, u32) {
        TextGraphics().Undisplay(ValueFor<MSG_GRAPHICS_UNDISPLAY_GRAPHICS_TEXT>(message, nullptr));
    });
}

void ScreenSprites::LoadFonts() {
    if (!m_fonts.Load(asset_path::kArtPackage)) {
        sys::LogLine("Graphics: the screen fonts could not be loaded");
    }
}

// The stream's next field is read as the texture name.
SpriteComponent* ScreenSprites::CreateSpriteComponent(StreamMap* stream) {
    std::string textureName;
    stream->ReadString(textureName);
    return AddSprite(textureName);
}

// The vector owns the sprite from here on; RemoveSprite, RemoveSprites or Release deletes it.
void ScreenSprites::AddSprite(SpriteComponent* sprite) {
    sprite->process = &m_process;
    m_sprites.push_back(sprite);
}

SpriteComponent* ScreenSprites::AddSprite(const std::string& textureFile) {
    auto* sprite = new SpriteComponent(&m_process, m_resources.GetTexture(textureFile));
    AddSprite(sprite);
    return sprite;
}

// Sprites are matched by pointer. One that is not held is neither deleted nor changed, and false
// comes back.
bool ScreenSprites::RemoveSprite(Component* component) {
    const auto found = std::find(m_sprites.begin(), m_sprites.end(), component);
    if (found == m_sprites.end()) {
        return false;
    }
    delete *found;
    m_sprites.erase(found);
    return true;
}

std::vector<SpriteComponent*>
ScreenSprites::RemoveSprites(const std::list<SpriteComponent*>& sprites) {
    // One pass over the list: a text of many letters taken out one by one cost a pass each.
    std::unordered_set<const SpriteComponent*> removing(sprites.begin(), sprites.end());
    const auto kept =
        std::remove_if(m_sprites.begin(), m_sprites.end(), [&removing](SpriteComponent* sprite) {
            // Erasing from the set as sprites are found deletes a pointer at most once, even if
            // the list names it twice. What remains in the set was not held.
            if (removing.erase(sprite) == 0) {
                return false;
            }
            delete sprite;
            return true;
        });
    m_sprites.erase(kept, m_sprites.end());
    std::vector<SpriteComponent*> notHeld;
    // Pointers in the list but not in the vector come back undeleted. With a list {a, b, a} and
    // only a held, a is deleted once and {b} is returned; a pointer listed twice but not held
    // comes back twice.
    for (SpriteComponent* sprite : sprites) {
        if (removing.count(sprite) != 0) {
            notHeld.push_back(sprite);
        }
    }
    return notHeld;
}

TextGraphicManager& ScreenSprites::TextGraphics() {
    if (m_text_graphics == nullptr) {
        m_text_graphics = std::make_unique<TextGraphicManager>(this);
    }
    return *m_text_graphics;
}

SpriteBatch& ScreenSprites::Batch() {
    if (m_sprite_batch == nullptr) {
        // The batch is made on the device attached at the first draw.
        m_sprite_batch = std::make_unique<SpriteBatch>(m_resources.Device());
    }
    return *m_sprite_batch;
}

void ScreenSprites::DrawSprites() {
    DrawSpriteList(Batch(), m_sprites);
}

void ScreenSprites::DrawStatusText(gfx::Device& device, bool windowed) {
    m_fonts.Draw(device, m_status_text, windowed);
}

// Nothing happens unless T is held. On first use the text's box is placed from (20,40) to (50,70).
void ScreenSprites::UpdateDebugText(const InputState& input, float dt) {
    if (!Down(input, input::key::T)) {
        return;
    }
    float(&corners)[2][2] = m_debug_text_corners;
    if (!m_debug_text_placed) {
        m_debug_text_placed = true;
        corners[0][0] = 20.0f;
        corners[0][1] = 40.0f;
        corners[1][0] = 50.0f;
        corners[1][1] = 70.0f;
    }
    // Backspace removes the text and Enter displays a new one. The arrows move it only when
    // neither key was pressed; Up lowers y.
    if (Pressed(input, input::key::Backspace)) {
        TextGraphics().Undisplay(m_debug_text);
        m_debug_text = nullptr;
    } else if (Pressed(input, input::key::Enter)) {
        m_debug_text = TextGraphics().Display(kDebugText, corners[0], corners[1]);
    } else {
        const float step = kDebugTextSpeed * dt;
        float dx = 0.0f;
        float dy = 0.0f;
        bool moved = false;
        if (Down(input, input::key::Up)) {
            dy -= step;
            moved = true;
        }
        if (Down(input, input::key::Down)) {
            dy += step;
            moved = true;
        }
        if (Down(input, input::key::Right)) {
            dx += step;
            moved = true;
        }
        if (Down(input, input::key::Left)) {
            dx -= step;
            moved = true;
        }
        if (!moved) {
            return;
        }
        // With Shift held only the bottom-right corner moves, so the box is resized instead of
        // moved.
        if (!Down(input, input::key::LeftShift)) {
            corners[0][0] += dx;
            corners[0][1] += dy;
        }
        corners[1][0] += dx;
        corners[1][1] += dy;
        const auto& texts = TextGraphics().Texts();
        // The text is laid out only while the manager still holds it; one removed elsewhere is
        // left alone.
        if (std::find(texts.begin(), texts.end(), m_debug_text) != texts.end()) {
            m_debug_text->LayOut(corners[0], corners[1]);
        }
    }
}

void ScreenSprites::Release() {
    // Texts first: their letters are in the sprite list.
    m_text_graphics.reset();
    for (SpriteComponent* sprite : m_sprites) {
        delete sprite;
    }
    m_sprites.clear();
    // The batch and the fonts go after the sprites. Since the pointers are reset and the vector is
    // cleared, a second Release from the destructor finds nothing to free.
    m_sprite_batch.reset();
    m_fonts.Release();
}
