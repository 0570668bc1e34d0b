#pragma once
// Which part of the renderer handles each message id. The renderer's HandleMessage looks the
// id up here and hands the message to that part's handler; an id no part handles is ignored.
// Each part adds its own handlers when the renderer is made, so one id has one handler.

#include <array>
#include <functional>

#include "core/message_types.h"
#include "core/types.h"

class BaseMessage;

class GraphicsMessageTable {
  public:
    using Handler = std::function<void(BaseMessage& message, u32 fromId)>;

    // part names the part the handler belongs to (for the reader of a trace or a test).
    // Throws std::logic_error for an id outside the list or one that has a handler already.
    void Add(u32 type, const char* part, Handler handler);
    // False when no part handles the id.
    bool Dispatch(BaseMessage& message, u32 fromId) const;
    // Null when no part handles the id.
    const char* PartOf(u32 type) const;

  private:
    struct Entry {
        const char* m_part = nullptr;
        Handler m_handler;
    };
    std::array<Entry, kMessageTypeCount> m_entries{};
};
