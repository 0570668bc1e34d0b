/*
 * Turns a string into letter sprites, one for each character that has an image in a 256-entry
 * table filled by the constructor. Display makes the sprites through the screen's sprite list, or
 * as bare sprites when there is none, lays them out and records the text. Undisplay deletes the
 * text and the sprites that RemoveSprites hands back. Clear and the destructor undisplay every
 * recorded text.
 */
#include "graphics/text_graphic_manager.h"

#include <algorithm>
#include <vector>

#include "core/asset_paths.h"
#include "graphics/screen_sprites.h"
#include "graphics/sprite_component.h"
#include "platform/system/log.h"

void TextGraphic::LayOut(const float* topLeft, const float* bottomRight) {
    if (letters.empty()) {
        return;
    }
    // Every letter gets an equal share of the width and the full height: a rectangle 100 wide with
    // 4 letters gives w = 25, and the letters start at x + 0, 25, 50 and 75.
    const float w = (bottomRight[0] - topLeft[0]) / static_cast<float>(letters.size());
    const float h = bottomRight[1] - topLeft[1];
    int i = 0;
    for (SpriteComponent* letter : letters) {
        letter->translation[0] = topLeft[0] + static_cast<float>(i) * w;
        letter->translation[1] = topLeft[1];
        // A letter whose image is missing has no size to scale from.
        letter->scaling[0] = letter->width > 0 ? w / static_cast<float>(letter->width) : 1.0f;
        letter->scaling[1] = letter->height > 0 ? h / static_cast<float>(letter->height) : 1.0f;
        ++i;
    }
}

TextGraphicManager::TextGraphicManager(ScreenSprites* screen) : m_screen(screen) {
    for (std::size_t c = 0; c < m_letters.size(); ++c) {
        m_letters[c] = asset_path::LetterImage(static_cast<unsigned char>(c));
    }
}

TextGraphicManager::~TextGraphicManager() {
    Clear();
}

TextGraphic* TextGraphicManager::Display(const char* text, const float* topLeft,
                                         const float* bottomRight) {
    if (text == nullptr || text[0] == '\0') {
        sys::LogLine(kEmptyTextLog);
        return nullptr;
    }
    auto* shown = new TextGraphic;
    for (const char* c = text; *c != '\0'; ++c) {
        // Casting to unsigned char keeps characters above 127 at indices 128 to 255 instead of
        // negative ones.
        const std::string& file = m_letters[static_cast<unsigned char>(*c)];
        if (file.empty()) {
            sys::Log() << "invalid character '" << *c << "' in the string: " << text;
            continue;
        }
        SpriteComponent* letter =
            m_screen != nullptr ? m_screen->AddSprite(file)
                                : new SpriteComponent(nullptr, static_cast<gfx::Texture*>(nullptr));
        shown->letters.push_back(letter);
    }
    shown->LayOut(topLeft, bottomRight);
    m_texts.push_back(shown);
    return shown;
}

void TextGraphicManager::Undisplay(TextGraphic* text) {
    const auto found = std::find(m_texts.begin(), m_texts.end(), text);
    if (found == m_texts.end()) {
        return;
    }
    // Without a screen no one else holds the letters, so all of them are deleted here.
    const std::vector<SpriteComponent*> notHeld =
        m_screen != nullptr
            ? m_screen->RemoveSprites(text->letters)
            : std::vector<SpriteComponent*>(text->letters.begin(), text->letters.end());
    for (SpriteComponent* letter : notHeld) {
        delete letter;
    }
    delete text;
    m_texts.erase(found);
}

void TextGraphicManager::Clear() {
    // Undisplay erases the front text each time, so the loop ends once every text is gone.
    while (!m_texts.empty()) {
        Undisplay(m_texts.front());
    }
}
