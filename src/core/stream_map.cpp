/*
 * Implements the StreamMap parameter stream. Add calls record an index entry at the write cursor
 * and then append raw bytes to a zero-filled growable buffer. Reads copy the bytes back from the
 * cursor, and Reader walks the same bytes with an offset of its own through ReadAt and
 * ReadStringAt. The stream has one cursor and a mode flag, and both PrepareWrite and PrepareRead
 * reset the cursor to 0 only when the mode changes. As a result, a write after reading starts the
 * data over, and a read after writing starts at the first value.
 */
#include "core/stream_map.h"

#include <bit>
#include <cstring>
#include <limits>

// Values are copied with memcpy in their in-memory layout, so the stored byte order is the host's;
// building on a big-endian host fails here instead of producing streams that read differently.
static_assert(std::endian::native == std::endian::little,
              "stream values are stored little-endian as they lie in memory");

namespace {

// A function-local static lets GetName and GetType return a reference that stays valid after the
// call when no entry matches.
const std::string& InvalidText() {
    static const std::string text = StreamMap::kInvalid;
    return text;
}

} // namespace

// Matching is exact and case-sensitive, so "Int" or "int " gives Other.
StreamMap::ValueType StreamMap::TypeOf(std::string_view typeName) {
    static constexpr std::pair<std::string_view, ValueType> kTypes[] = {
        {"string", ValueType::String},   {"int", ValueType::Int},         {"long", ValueType::Long},
        {"float", ValueType::Float},     {"double", ValueType::Double},   {"bool", ValueType::Bool},
        {"vector3", ValueType::Vector3}, {"vector4", ValueType::Vector4},
    };
    for (const auto& [name, type] : kTypes) {
        if (name == typeName) {
            return type;
        }
    }
    return ValueType::Other;
}

// The new buffer has the source's capacity but receives only its m_size bytes; the rest stays
// zeroed. If allocation fails, or the source has no buffer, the copy keeps no bytes and its
// capacity, size and cursor are 0.
StreamMap::StreamMap(const StreamMap& other)
    : m_capacity(other.m_capacity), m_size(other.m_size),
      m_data(other.m_capacity > 0 ? new (std::nothrow) u8[other.m_capacity]() : nullptr),
      m_cursor(other.m_cursor), m_writing(other.m_writing), m_index(other.m_index) {
    if (m_data == nullptr) {
        m_capacity = 0;
        m_size = 0;
        m_cursor = 0;
        return;
    }
    std::memcpy(m_data.get(), other.m_data.get(), other.m_size);
}

// Building the copy first means that if copying the index throws, *this is left as it was.
StreamMap& StreamMap::operator=(const StreamMap& other) {
    if (this != &other) {
        StreamMap copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The moved-from stream is left with no buffer in write mode at offset 0, so a later write grows
// it from 0 to kDefaultCapacity.
StreamMap::StreamMap(StreamMap&& other) noexcept
    : m_capacity(other.m_capacity), m_size(other.m_size), m_data(std::move(other.m_data)),
      m_cursor(other.m_cursor), m_writing(other.m_writing), m_index(std::move(other.m_index)) {
    other.m_capacity = 0;
    other.m_size = 0;
    other.m_cursor = 0;
    other.m_writing = true;
    other.m_index.clear();
}

StreamMap& StreamMap::operator=(StreamMap&& other) noexcept {
    if (this != &other) {
        m_capacity = other.m_capacity;
        m_size = other.m_size;
        m_data = std::move(other.m_data);
        m_cursor = other.m_cursor;
        m_writing = other.m_writing;
        m_index = std::move(other.m_index);
        other.m_capacity = 0;
        other.m_size = 0;
        other.m_cursor = 0;
        other.m_writing = true;
        other.m_index.clear();
    }
    return *this;
}

// try_emplace does nothing when the offset is already present, which is what keeps the first
// record.
void StreamMap::AddValue(const std::string& name, const std::string& typeName, u32 offset) {
    m_index.try_emplace(offset, name, typeName);
}

// The cursor is reset only on a change of mode, so consecutive writes append.
void StreamMap::PrepareWrite() {
    if (!m_writing) {
        m_writing = true;
        m_cursor = 0;
    }
}

void StreamMap::PrepareRead() {
    if (m_writing) {
        m_writing = false;
        m_cursor = 0;
    }
}

// Growth multiplies until the need is met. For example, from capacity 8 to a need of 20 it goes 8
// → 13 → 21. From 0 it goes to kDefaultCapacity.
bool StreamMap::Grow(u64 needed) {
    u64 next = m_capacity;
    while (next < needed) {
        u64 grown = static_cast<u64>(static_cast<float>(next) * kGrowth);
        if (grown == 0) {
            grown = kDefaultCapacity;
        }
        // Small capacities round back to themselves (1 × 1.625 is 1); never stand still.
        if (grown <= next) {
            grown = next + 1;
        }
        next = grown;
    }
    // Returning before allocating leaves the current buffer and capacity untouched.
    if (next > std::numeric_limits<u32>::max()) {
        return false;
    }
    u8* const bigger = new (std::nothrow) u8[next]();
    if (bigger == nullptr) {
        return false;
    }
    // Only m_size bytes are meaningful, and the new buffer is zero-filled past them.
    if (m_size > 0) {
        std::memcpy(bigger, m_data.get(), m_size);
    }
    m_data.reset(bigger);
    m_capacity = static_cast<u32>(next);
    return true;
}

bool StreamMap::Write(const void* bytes, u32 n) {
    PrepareWrite();
    // The sum is taken in 64 bits so cursor plus n cannot wrap. Size then follows the cursor:
    // after a restart at 0, writing 4 bytes leaves a size of 4, whatever was there before.
    const u64 end = static_cast<u64>(m_cursor) + n;
    if (end > m_capacity && !Grow(end)) {
        return false;
    }
    if (n > 0) {
        std::memcpy(m_data.get() + m_cursor, bytes, n);
    }
    m_cursor = static_cast<u32>(end);
    m_size = m_cursor;
    return true;
}

// The limit keeps size plus the NUL within u32. An empty string writes a single NUL byte.
bool StreamMap::WriteString(const std::string& text) {
    if (text.size() >= std::numeric_limits<u32>::max()) {
        return false;
    }
    return Write(text.c_str(), static_cast<u32>(text.size()) + 1);
}

bool StreamMap::WriteVector3(float x, float y, float z) {
    const float xyz[3] = {x, y, z};
    return Write(xyz, sizeof(xyz));
}

bool StreamMap::WriteVector4(const float* xyzw) {
    return Write(xyzw, 4 * sizeof(float));
}

template <class T> void StreamMap::AddNumber(const std::string& name, const char* type, T value) {
    // The index entry must name the offset the bytes go to, after any restart at 0.
    PrepareWrite();
    AddValue(name, type, m_cursor);
    Write(&value, sizeof(value));
}

void StreamMap::AddInt(const std::string& name, i32 value) {
    AddNumber(name, "int", value);
}

void StreamMap::AddLong(const std::string& name, i32 value) {
    AddNumber(name, "long", value);
}

void StreamMap::AddFloat(const std::string& name, float value) {
    AddNumber(name, "float", value);
}

void StreamMap::AddDouble(const std::string& name, double value) {
    AddNumber(name, "double", value);
}

// Stored as one byte; ReadBool treats any nonzero byte as true.
void StreamMap::AddBool(const std::string& name, bool value) {
    AddNumber(name, "bool", static_cast<u8>(value ? 1 : 0));
}

void StreamMap::AddString(const std::string& name, const std::string& value) {
    PrepareWrite();
    AddValue(name, "string", m_cursor);
    WriteString(value);
}

void StreamMap::AddVector3(const std::string& name, float x, float y, float z) {
    PrepareWrite();
    AddValue(name, "vector3", m_cursor);
    WriteVector3(x, y, z);
}

void StreamMap::AddVector4(const std::string& name, const float* xyzw) {
    PrepareWrite();
    AddValue(name, "vector4", m_cursor);
    WriteVector4(xyzw);
}

// The bound is the data size, not the capacity. The check comes before any copy, so on failure
// neither the destination nor at changes.
bool StreamMap::ReadAt(u32& at, void* bytes, u32 n) const {
    if (static_cast<u64>(at) + n > m_size) {
        return false;
    }
    if (n > 0) {
        std::memcpy(bytes, m_data.get() + at, n);
    }
    at += n;
    return true;
}

// The view points into the buffer, so a later write that grows or overwrites it invalidates the
// view. With "ab\0" at offset 0, the length is 2 and at becomes 3.
bool StreamMap::ReadStringAt(u32& at, std::string_view& value) const {
    if (at >= m_size) {
        return false;
    }
    const u8* const start = m_data.get() + at;
    const void* const nul = std::memchr(start, 0, m_size - at);
    if (nul == nullptr) {
        return false;
    }
    const auto length = static_cast<u32>(static_cast<const u8*>(nul) - start);
    value = std::string_view(reinterpret_cast<const char*>(start), length);
    at += length + 1;
    return true;
}

bool StreamMap::Read(void* bytes, u32 n) {
    PrepareRead();
    return ReadAt(m_cursor, bytes, n);
}

bool StreamMap::ReadBool(bool& value) {
    u8 byte = 0;
    if (!Read(&byte, 1)) {
        return false;
    }
    value = byte != 0;
    return true;
}

bool StreamMap::ReadInt(i32& value) {
    return Read(&value, sizeof(value));
}

bool StreamMap::ReadFloat(float& value) {
    return Read(&value, sizeof(value));
}

bool StreamMap::ReadDouble(double& value) {
    return Read(&value, sizeof(value));
}

// The text is copied so the result outlives changes to the buffer.
bool StreamMap::ReadString(std::string& value) {
    PrepareRead();
    std::string_view text;
    if (!ReadStringAt(m_cursor, text)) {
        return false;
    }
    value.assign(text);
    return true;
}

bool StreamMap::ReadVector3(float* xyz) {
    // Each read is kept separately before combining them, since && would skip the remaining
    // components after the first failure.
    const bool x = ReadFloat(xyz[0]);
    const bool y = ReadFloat(xyz[1]);
    const bool z = ReadFloat(xyz[2]);
    return x && y && z;
}

bool StreamMap::ReadVector4(float* xyzw) {
    const bool x = ReadFloat(xyzw[0]);
    const bool y = ReadFloat(xyzw[1]);
    const bool z = ReadFloat(xyzw[2]);
    const bool w = ReadFloat(xyzw[3]);
    return x && y && z && w;
}

// Unlike PrepareRead, this rewinds even when the stream is already reading.
void StreamMap::BeginRead() {
    m_writing = false;
    m_cursor = 0;
}

// The pointer refers to the map's own element; it stays valid until that entry is erased or the
// index is replaced, for example by assignment.
const StreamMap::Entry* StreamMap::FindEntry(u32 offset) const {
    const auto found = m_index.find(offset);
    return found != m_index.end() ? &found->second : nullptr;
}

const std::string& StreamMap::GetName(u32 offset) const {
    const Entry* const entry = FindEntry(offset);
    return entry != nullptr ? entry->first : InvalidText();
}

const std::string& StreamMap::GetType(u32 offset) const {
    const Entry* const entry = FindEntry(offset);
    return entry != nullptr ? entry->second : InvalidText();
}
