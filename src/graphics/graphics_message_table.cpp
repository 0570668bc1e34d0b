/*
 * Keeps one handler for each message id in a fixed array indexed by the id. Add fills an empty
 * slot, Dispatch calls the filled slot's handler, and PartOf reports which part registered it.
 */
#include "graphics/graphics_message_table.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "core/message.h"

void GraphicsMessageTable::Add(u32 type, const char* part, Handler handler) {
    if (type >= m_entries.size()) {
        throw std::logic_error("Graphics message table: no message id " + std::to_string(type));
    }
    Entry& entry = m_entries[type];
    // A second Add for the same id throws and names the part that claimed it first, so one handler
    // can never replace another.
    if (entry.m_handler) {
        throw std::logic_error(std::string("Graphics message table: ") + MessageTypeName(type) +
                               " is handled by " + entry.m_part + " already");
    }
    entry.m_part = part;
    entry.m_handler = std::move(handler);
}

bool GraphicsMessageTable::Dispatch(BaseMessage& message, u32 fromId) const {
    if (message.type >= m_entries.size() || !m_entries[message.type].m_handler) {
        return false;
    }
    m_entries[message.type].m_handler(message, fromId);
    return true;
}

const char* GraphicsMessageTable::PartOf(u32 type) const {
    return type < m_entries.size() ? m_entries[type].m_part : nullptr;
}
