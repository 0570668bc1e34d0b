// Compiled once per CASE by cmake/tests.cmake: case 0 must build, every other case must not.
#include <string>

#include "core/message_payloads.h"

// Only pointers to this class are passed as payloads, so an empty class is enough.
class GameObject {};

void Use(const BaseMessage& message) {
#if CASE == 0
    // Case 0 holds every use that must build, including MSG_BULLET_VALID with bool and with
    // GameObject* named as its payload.
    MessageOf<MSG_GRAPHICS_FADE_IN> fade(2.0f);
    GameObject object;
    MessageOf<MSG_AI_OBJECT> found(&object);
    MessageOf<MSG_LOAD_SOUND> sound("assets/sound fx/walk.mp3");
    MessageOf<MSG_GRAPHICS_SAVE_SCREENSHOT> screenshot;
    const float* seconds = PayloadFor<MSG_GRAPHICS_FADE_IN>(message);
    const float value = ValueFor<MSG_GRAPHICS_FADE_IN>(message, 1.0f);
    Message<double> xp(MSG_PLAYER_XP, 1.0);
    MessageOf<MSG_BULLET_VALID, bool> answer(true);
    MessageOf<MSG_BULLET_VALID, GameObject*> question(&object);
    MessageOf<MSG_GAME_HWND, NoPayload> bareQuestion;
    const bool* valid = PayloadFor<MSG_BULLET_VALID, bool>(message);
    (void)seconds;
    (void)value;
    (void)valid;
#elif CASE == 1
    // Every case from here on must fail to build; this one passes a string where the payload is a
    // float.
    MessageOf<MSG_GRAPHICS_FADE_IN> fade(std::string("2"));
#elif CASE == 2
    // A double where the float payload is declared.
    MessageOf<MSG_GRAPHICS_FADE_IN> fade(2.0);
#elif CASE == 3
    int number = 0;
    // A pointer to int where the payload is a GameObject pointer.
    MessageOf<MSG_AI_OBJECT> found(&number);
#elif CASE == 4
    const int* seconds = PayloadFor<MSG_GRAPHICS_FADE_IN>(message);
    (void)seconds;
#elif CASE == 5
    MessageOf<MSG_PROCESS_TIMINGS> timings(1.0f);
#elif CASE == 6
    const auto value = ValueFor<MSG_GRAPHICS_SAVE_SCREENSHOT>(message, NoPayload{});
    (void)value;
#elif CASE == 7
    // MSG_BULLET_VALID with no payload type named; the next case names a type not among those used
    // in case 0.
    MessageOf<MSG_BULLET_VALID> unnamed(true);
#elif CASE == 8
    MessageOf<MSG_BULLET_VALID, int> notAmongThem(1);
#elif CASE == 9
    const float* valid = PayloadFor<MSG_BULLET_VALID, float>(message);
    (void)valid;
#elif CASE == 10
    MessageOf<MSG_GRAPHICS_FADE_IN, NoPayload> bare;
#endif
}
