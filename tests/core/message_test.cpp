/*
 * Pins down the message layer: the numbering and names of message ids, how component type names
 * map to numbers, how a message clones itself and from which pool, and how a payload is read back
 * either exactly or converted. It also checks the compile-time table that ties each message id to
 * its declared payload, through PayloadOf, kCarries, MessageOf, PayloadFor and ValueFor. Messages
 * are built on the stack or come from Clone, and every clone is freed again, so the pool counts
 * return to where they started.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/message_types.h"
#include "core/vector.h"

namespace {

// The game's own table ends at 208 with "Invalid" after it; the ids added since follow that
// entry, so every id of the table keeps its number and name.
TEST(MessageTypes, NamesAtTheEndsOfTheTable) {
    // Valid ids run from 0 to 213, so 214 is the first number past the table and is named Invalid,
    // like the gap entry at 209.
    EXPECT_EQ(kMessageTypeCount, 214u);
    EXPECT_STREQ(MessageTypeName(0), "MSG_NULL");
    EXPECT_STREQ(MessageTypeName(MSG_BUILDING_DESTRUCTION), "MSG_BUILDING_DESTRUCTION");
    // Fixed numbers at a few points in the middle of the table would move if an entry were
    // inserted or dropped, since that shifts every later id.
    EXPECT_EQ(static_cast<u32>(MSG_BUILDING_DESTRUCTION), 20u);
    EXPECT_EQ(static_cast<u32>(MSG_UNPAUSE_COMPONENT_UPDATE), 75u);
    EXPECT_EQ(static_cast<u32>(MSG_PHYSICS_GET_OCTREE), 160u);
    EXPECT_STREQ(MessageTypeName(208), "MSG_ANIMATION_REINITIALIZE");
    EXPECT_STREQ(MessageTypeName(209), "Invalid");
    // The ids added later start at 210, one past the Invalid entry at 209; they do not reuse 209.
    EXPECT_EQ(static_cast<u32>(MSG_PHYSICS_PIECE_BODY), 210u);
    EXPECT_STREQ(MessageTypeName(210), "MSG_PHYSICS_PIECE_BODY");
    EXPECT_EQ(static_cast<u32>(MSG_GRAPHICS_TOGGLE_BLOOM), 211u);
    EXPECT_STREQ(MessageTypeName(211), "MSG_GRAPHICS_TOGGLE_BLOOM");
    EXPECT_STREQ(MessageTypeName(212), "MSG_SCRIPTING_SCRIPT_UNREADABLE");
    EXPECT_STREQ(MessageTypeName(213), "MSG_LEVEL_LOADING_FAILED");
    EXPECT_STREQ(MessageTypeName(214), "Invalid");
    // An id far past the end, the largest u32, also gets the name Invalid.
    EXPECT_STREQ(MessageTypeName(0xFFFFFFFFu), "Invalid");
}

TEST(ComponentTypes, FromNameIsExactAndCaseSensitive) {
    EXPECT_EQ(ComponentType::FromName("Graphic"), ComponentType::Graphic);
    EXPECT_EQ(ComponentType::FromName("AnimationController"), ComponentType::AnimationController);
    // Trigger must keep the number 22, so reordering the component types would break this check.
    EXPECT_EQ(static_cast<u32>(ComponentType::FromName("Trigger")), 22u);
    // Lower case, a trailing space, the empty string, the name Invalid and an unknown name all
    // give Invalid, so a lookup only matches a whole name spelled exactly.
    for (const char* name : {"graphic", "Graphic ", "", "Invalid", "UI"}) {
        EXPECT_EQ(ComponentType::FromName(name), ComponentType::Invalid) << name;
    }
    // Every index from 0 to kCount - 1 must survive Name followed by FromName, so every name in
    // the table is distinct: a shared name would send one of its indices back to the other.
    for (u32 i = 0; i < ComponentType::kCount; ++i) {
        EXPECT_EQ(static_cast<u32>(ComponentType::FromName(ComponentType::Name(i))),
                  i == ComponentType::Invalid ? u32{ComponentType::Invalid} : i);
    }
    // Out-of-range numbers are named Invalid, and a ComponentType built from 99 equals Invalid, so
    // an unknown number cannot pass as a real type.
    EXPECT_STREQ(ComponentType::Name(99), "Invalid");
    EXPECT_EQ(ComponentType(99u), ComponentType::Invalid);
}

TEST(Message, CloneDeepCopiesValuesAndSharesPointers) {
    Message<std::string> text(MSG_LOAD_SOUND, "sounds/punch.wav");
    std::vector<float> exposure = {1.0f, 2.0f};
    Message<std::vector<float>> list(MSG_GRAPHICS_EXPOSURE_TEMP_CHANGE, exposure);
    int target = 7;
    Message<int*> pointer(MSG_GRAPHICS_GET_THREE_DEE_SETTING, &target);

    // The clones are taken before the originals change, so the checks below show that each copy
    // holds its own string and vector.
    BaseMessage* const textCopy = text.Clone();
    BaseMessage* const listCopy = list.Clone();
    BaseMessage* const pointerCopy = pointer.Clone();
    text.value = "changed";
    list.value.clear();

    EXPECT_EQ(textCopy->type, static_cast<u32>(MSG_LOAD_SOUND));
    EXPECT_EQ(*textCopy->Payload<std::string>(), "sounds/punch.wav");
    EXPECT_EQ(listCopy->Payload<std::vector<float>>()->size(), 2u);
    // A pointer payload is copied as the pointer itself, so the clone points at the same int.
    EXPECT_EQ(*pointerCopy->Payload<int*>(), &target);
    // Clone hands back a heap object that the caller owns, so each one is deleted here.
    delete textCopy;
    delete listCopy;
    delete pointerCopy;
}

TEST(Message, ClonesComeFromThePoolOfTheirSize) {
    // Each payload type reaches its own pool through Allocator<Message<T>>; this is the pool for
    // std::string.
    MemoryPool* const pool = Allocator<Message<std::string>>::Pool();
    Message<std::string> text(MSG_GAME_SWITCH_STATE, "Menu");
    // The counts are compared with the value read before the clone, so the check holds however
    // many other messages the shared pool is holding at this point.
    const u32 before = pool->LiveCount();
    BaseMessage* const copy = text.Clone();
    EXPECT_EQ(pool->LiveCount(), before + 1);
    delete copy;
    EXPECT_EQ(pool->LiveCount(), before);

    // A BaseMessage without a payload clones into another bare message whose Tag is null.
    BaseMessage plain(MSG_GAME_QUIT);
    BaseMessage* const plainCopy = plain.Clone();
    EXPECT_EQ(plainCopy->type, static_cast<u32>(MSG_GAME_QUIT));
    EXPECT_EQ(plainCopy->Tag(), nullptr);
    delete plainCopy;
}

TEST(Message, CheckedAccessorConvertsNumbersAndFallsBackOtherwise) {
    // MSG_PLAYER_XP arrives as float from some senders and as double from others.
    const Message<double> xpDouble(MSG_PLAYER_XP, 12.5);
    const Message<float> xpFloat(MSG_PLAYER_XP, 3.25f);
    // ValueOr converts between float and double, while Payload only matches the exact stored type,
    // so Payload<float> on a double message is null.
    EXPECT_FLOAT_EQ(xpDouble.ValueOr<float>(0.0f), 12.5f);
    EXPECT_DOUBLE_EQ(xpFloat.ValueOr<double>(0.0), 3.25);
    EXPECT_EQ(xpDouble.Payload<float>(), nullptr);
    ASSERT_NE(xpDouble.Payload<double>(), nullptr);

    // MSG_PAUSE_TRIGGER arrives with and without a bool.
    const BaseMessage bare(MSG_PAUSE_TRIGGER);
    const Message<bool> flagged(MSG_PAUSE_TRIGGER, true);
    // A bare message has no value, so ValueOr returns whichever fallback it is given.
    EXPECT_FALSE(bare.ValueOr<bool>(false));
    EXPECT_TRUE(bare.ValueOr<bool>(true));
    EXPECT_TRUE(flagged.ValueOr<bool>(false));

    // Records and strings are never reinterpreted as numbers, nor the reverse.
    const Message<std::string> text(MSG_LEVEL_CREATE_OBJECT, "Tank");
    // Text and numbers never convert in either direction; the fallback comes back instead.
    EXPECT_EQ(text.ValueOr<int>(-1), -1);
    EXPECT_EQ(xpFloat.ValueOr<std::string>("none"), "none");
    // Asking Payload for an unrelated type gives null, never a reinterpreted pointer.
    EXPECT_EQ(text.Payload<std::vector<std::string>>(), nullptr);

    // Integers saturate and NaN becomes zero instead of undefined conversions.
    struct Case {
        double value;
        int asInt;
        unsigned asUnsigned;
        bool asBool;
    };
    // 1e12 is too big for int and unsigned, so it clamps to each type's maximum. -5 clamps to 0 as
    // unsigned. 2.9 truncates to 2. NaN gives 0 for both integer types but true as a bool, because
    // a bool conversion only tests against zero and NaN is not zero.
    const Case cases[] = {
        {1e12, 2147483647, 4294967295u, true},
        {-5.0, -5, 0u, true},
        {0.0, 0, 0u, false},
        {2.9, 2, 2u, true},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0u, true},
    };
    for (const Case& c : cases) {
        const Message<double> m(MSG_PLAYER_XP, c.value);
        EXPECT_EQ(m.ValueOr<int>(99), c.asInt) << c.value;
        EXPECT_EQ(m.ValueOr<unsigned>(99u), c.asUnsigned) << c.value;
        EXPECT_EQ(m.ValueOr<bool>(false), c.asBool) << c.value;
    }
    // An unsigned value converts to int as well; 1 fits, so it is kept.
    const Message<unsigned> three(MSG_GRAPHICS_SET_THREE_DEE_SETTING, 1u);
    EXPECT_EQ(three.ValueOr<int>(0), 1);
}

// The list's payload column reaches the traits unchanged: plain, pointer, pair (the comma
// inside the macro argument), no payload, no fixed payload and one of a few.
static_assert(std::is_same_v<PayloadOf<MSG_GRAPHICS_FADE_IN>, float>);
static_assert(std::is_same_v<PayloadOf<MSG_AI_OBJECT>, GameObject*>);
static_assert(std::is_same_v<PayloadOf<MSG_AI_OBJECT_TO_GRAB>, std::pair<GameObject*, Vector>>);
static_assert(std::is_same_v<PayloadOf<MSG_SPAWN_ADD_COUNT>, int>);
static_assert(std::is_same_v<PayloadOf<MSG_GRAPHICS_SAVE_SCREENSHOT>, NoPayload>);
// kPayloadFixed is false for an id that can arrive with one of several payloads.
static_assert(!kPayloadFixed<MSG_PROCESS_TIMINGS>);
static_assert(kCarries<MSG_BULLET_VALID, GameObject*> && kCarries<MSG_BULLET_VALID, bool>);
// Types outside an id's set are rejected, NoPayload among them.
static_assert(!kCarries<MSG_BULLET_VALID, int> && !kCarries<MSG_BULLET_VALID, NoPayload>);
// NoPayload counts as carried only for an id that declares no payload.
static_assert(kCarries<MSG_GAME_HWND, NoPayload> && !kCarries<MSG_GRAPHICS_FADE_IN, NoPayload>);
// MessageOf<id> derives from Message<declared type>, so it can be used wherever a Message<float>
// is expected.
static_assert(std::is_base_of_v<Message<float>, MessageOf<MSG_GRAPHICS_FADE_IN>>);

TEST(TypedMessage, CarriesItsIdAndDeclaredTypeThroughAClone) {
    GameObject object("Tank");
    const MessageOf<MSG_AI_OBJECT_TO_GRAB> grab({&object, Vector(1.0f, 2.0f, 3.0f)});
    // The clone is held in a unique_ptr, so it is freed even when an ASSERT below returns early.
    const std::unique_ptr<BaseMessage> copy(grab.Clone());
    EXPECT_EQ(copy->type, static_cast<u32>(MSG_AI_OBJECT_TO_GRAB));
    // PayloadFor takes the declared pair type from the id and gives null if the message holds
    // anything else.
    const auto* request = PayloadFor<MSG_AI_OBJECT_TO_GRAB>(*copy);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->first, &object);
    EXPECT_FLOAT_EQ(request->second.z, 3.0f);

    // An id declared with NoPayload is built with no argument and has no Tag, like a bare
    // BaseMessage.
    const MessageOf<MSG_GRAPHICS_SAVE_SCREENSHOT> bare;
    EXPECT_EQ(bare.type, static_cast<u32>(MSG_GRAPHICS_SAVE_SCREENSHOT));
    EXPECT_EQ(bare.Tag(), nullptr);
}

// What a script sends is built by id with whatever value it was given: the typed reader
// still checks it at run time.
TEST(TypedMessage, ReaderChecksWhatArrivesAtRunTime) {
    struct Case {
        const char* what;
        std::unique_ptr<BaseMessage> message;
        bool exact;
        float value;
    };
    // For each case, exact says whether PayloadFor finds the declared float, and value is what
    // ValueFor returns with -1 as the fallback. A double 4.0 and an int 3 fail the exact read but
    // convert to 4.0f and 3.0f. The text "2" and a missing payload both give -1.
    Case cases[] = {
        {"declared type", std::make_unique<MessageOf<MSG_GRAPHICS_FADE_IN>>(2.5f), true, 2.5f},
        {"double from a script", std::make_unique<Message<double>>(MSG_GRAPHICS_FADE_IN, 4.0),
         false, 4.0f},
        {"integer from a script", std::make_unique<Message<int>>(MSG_GRAPHICS_FADE_IN, 3), false,
         3.0f},
        {"text", std::make_unique<Message<std::string>>(MSG_GRAPHICS_FADE_IN, "2"), false, -1.0f},
        {"no payload", std::make_unique<BaseMessage>(MSG_GRAPHICS_FADE_IN), false, -1.0f},
    };
    for (const Case& c : cases) {
        // Both readers run on the same message, so one case shows the strict read and the
        // converting read side by side.
        const float* exact = PayloadFor<MSG_GRAPHICS_FADE_IN>(*c.message);
        EXPECT_EQ(exact != nullptr, c.exact) << c.what;
        EXPECT_FLOAT_EQ(ValueFor<MSG_GRAPHICS_FADE_IN>(*c.message, -1.0f), c.value) << c.what;
    }
}

} // namespace
