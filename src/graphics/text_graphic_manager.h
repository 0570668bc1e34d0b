#pragma once
// Text on the screen without a font: one image per character, shown as a row of letter
// sprites spread evenly over a rectangle. The renderer's screen sprites own the one manager
// and answer the display and undisplay messages with it.

#include <array>
#include <list>
#include <string>

#include "graphics/text_graphic.h"

class ScreenSprites;

class TextGraphicManager {
  public:
    static constexpr const char* kEmptyTextLog =
        "String provided to TextGraphicManager::Display is not valid.";

    // Without a sprite list the letters have no texture and are drawn nowhere (tests).
    explicit TextGraphicManager(ScreenSprites* screen);
    ~TextGraphicManager();
    TextGraphicManager(const TextGraphicManager&) = delete;
    TextGraphicManager& operator=(const TextGraphicManager&) = delete;

    // Null for an empty or missing text. Characters without an image are logged and take no
    // place; the letters go into the screen's sprite list.
    TextGraphic* Display(const char* text, const float* topLeft, const float* bottomRight);
    // A text that is not displayed (or was undisplayed already) is ignored.
    void Undisplay(TextGraphic* text);
    void Clear();

    // The image of a character, or empty when it has none.
    const std::string& LetterFile(unsigned char character) const { return m_letters[character]; }
    const std::list<TextGraphic*>& Texts() const { return m_texts; }

  private:
    std::array<std::string, 256> m_letters;
    std::list<TextGraphic*> m_texts;
    ScreenSprites* m_screen;
};
