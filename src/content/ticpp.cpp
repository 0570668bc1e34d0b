#include "content/ticpp.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include "platform/system/files.h"

namespace ticpp {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

template <class F> std::string FormatRoundTrip(F value) {
    char buffer[64];
    std::to_chars_result written{};
    for (int precision = 6; precision <= std::numeric_limits<F>::max_digits10; ++precision) {
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                                precision);
        F back{};
        std::from_chars(buffer, written.ptr, back);
        if (back == value) {
            break;
        }
    }
    return std::string(buffer, written.ptr);
}

std::string ParseErrorText(const TiXmlDocument& document, const std::string& source) {
    return "Error parsing " + source + ": " + document.ErrorDesc() + " (row " +
           std::to_string(document.ErrorRow()) + ", column " + std::to_string(document.ErrorCol()) +
           ")";
}

std::string NameOf(const TiXmlNode* node) {
    return node->Type() == TiXmlNode::TINYXML_DOCUMENT ? std::string("document")
                                                       : "element '" + node->ValueStr() + "'";
}

Element FirstChildOf(const TiXmlNode* parent, const std::string& name, bool throwIfNone) {
    TiXmlElement* const child = const_cast<TiXmlNode*>(parent)->FirstChildElement(name);
    if (child == nullptr && throwIfNone) {
        throw Exception("Child element '" + name + "' does not exist in " + NameOf(parent));
    }
    return Element(child);
}

bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        std::uint32_t lowest = 0;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            lowest = 0x10000;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            lowest = 0x800;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            lowest = 0x80;
        } else if (lead >= 0x80) {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool IsNameStart(unsigned char c) {
    // TinyXML takes every byte past ASCII as a letter.
    return std::isalpha(c) != 0 || c == '_' || c >= 0x80;
}

// Where `end` begins at or after `from`, or the end of the text.
std::size_t After(std::string_view text, std::size_t from, std::string_view end) {
    const std::size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

} // namespace

int NestingDepth(const char* data, std::size_t size, int stopAbove) {
    const std::string_view text(data, size);
    int depth = 0;
    int deepest = 0;
    std::size_t i = 0;
    while (i < text.size() && deepest <= stopAbove) {
        i = text.find('<', i);
        if (i == std::string_view::npos) {
            break;
        }
        const std::string_view rest = text.substr(i);
        if (rest.substr(0, 4) == "<!--") {
            i = After(text, i + 4, "-->");
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            i = After(text, i + 9, "]]>");
        } else if (rest.size() > 1 && rest[1] == '/') {
            // An end tag with nothing open is read as an unknown node.
            depth = std::max(0, depth - 1);
            i = After(text, i + 2, ">");
        } else if (rest.size() > 1 && IsNameStart(static_cast<unsigned char>(rest[1]))) {
            // A start tag, to its '>' outside quoted values; "/>" closes it at once.
            std::size_t j = i + 1;
            char quote = 0;
            while (j < text.size() && (quote != 0 || text[j] != '>')) {
                if (quote != 0) {
                    quote = text[j] == quote ? 0 : quote;
                } else if (text[j] == '"' || text[j] == '\'') {
                    quote = text[j];
                }
                ++j;
            }
            const bool empty = j < text.size() && text[j - 1] == '/';
            deepest = std::max(deepest, depth + 1);
            if (!empty) {
                ++depth;
            }
            i = j + 1;
        } else {
            // Declarations, processing instructions and other unknown nodes end at '>'.
            i = After(text, i + 1, ">");
        }
    }
    return deepest;
}

void FromString(const std::string& text, std::string* value) {
    *value = text;
}

void FromString(const std::string& text, bool* value) {
    const std::string lower = Lower(text);
    if (lower == "true" || lower == "1" || lower == "t") {
        *value = true;
    } else if (lower == "false" || lower == "0" || lower == "f") {
        *value = false;
    } else {
        throw Exception("Could not convert \"" + text + "\" to a bool");
    }
}

std::string ToString(const std::string& value) {
    return value;
}
std::string ToString(const char* value) {
    return value;
}
std::string ToString(bool value) {
    return value ? "true" : "false";
}
std::string ToString(float value) {
    return FormatRoundTrip(value);
}
std::string ToString(double value) {
    return FormatRoundTrip(value);
}

Element ElementIterator::operator*() const {
    return Element(m_element);
}

ElementIterator& ElementIterator::operator++() {
    m_element = m_element->NextSiblingElement(m_name);
    return *this;
}

TiXmlElement* Element::Checked() const {
    if (m_element == nullptr) {
        throw Exception("Access through an empty element");
    }
    return m_element;
}

std::string Element::Value() const {
    return Checked()->ValueStr();
}

bool Element::HasAttribute(const std::string& name) const {
    return Checked()->Attribute(name) != nullptr;
}

std::string Element::GetAttribute(const std::string& name) const {
    const std::string* const text = Checked()->Attribute(name);
    if (text == nullptr) {
        throw Exception("Attribute '" + name + "' does not exist in element '" + Value() + "'");
    }
    // TinyXML lets one in through "&#0;" or a UTF-8 lead byte before it; every text of ours
    // ends at its first NUL, so the rest would be read as something else.
    if (text->find('\0') != std::string::npos) {
        throw Exception("Attribute '" + name + "' of element '" + Value() +
                        "' holds a NUL character, which XML does not allow");
    }
    return *text;
}

void Element::SetAttribute(const std::string& name, const std::string& text) {
    Checked()->SetAttribute(name, text);
}

void Element::SetAttribute(const std::string& name, const char* text) {
    SetAttribute(name, std::string(text));
}

Element Element::FirstChildElement(const std::string& name, bool throwIfNone) const {
    return FirstChildOf(Checked(), name, throwIfNone);
}

Element Element::NextSiblingElement(const std::string& name, bool throwIfNone) const {
    TiXmlElement* const next = Checked()->NextSiblingElement(name);
    if (next == nullptr && throwIfNone) {
        throw Exception("Sibling element '" + name + "' does not exist after element '" + Value() +
                        "'");
    }
    return Element(next);
}

ElementRange Element::Children(const std::string& name) const {
    return ElementRange(Checked()->FirstChildElement(name), name);
}

Element Element::InsertEndChild(const std::string& name) {
    return Element(Checked()->InsertEndChild(TiXmlElement(name))->ToElement());
}

std::string Element::FirstText(int* row) const {
    for (const TiXmlNode* node = Checked()->FirstChild(); node != nullptr;
         node = node->NextSibling()) {
        if (const TiXmlText* const text = node->ToText()) {
            if (row != nullptr) {
                *row = text->Row();
            }
            return text->ValueStr();
        }
    }
    return "";
}

Document::Document() : m_document(std::make_unique<TiXmlDocument>()) {}
Document::~Document() = default;

void Document::LoadFile(const std::string& path, const Limits& limits) {
    m_document->Clear();
    // Told before the file is read: a file of gigabytes is not read into memory to be refused.
    std::error_code ignored;
    const std::uintmax_t length = std::filesystem::file_size(path, ignored);
    if (length != static_cast<std::uintmax_t>(-1) && length > limits.bytes) {
        throw Exception("Error parsing '" + path + "': it is " + std::to_string(length) +
                        " bytes long, more than the " + std::to_string(limits.bytes) +
                        " this file may hold");
    }
    std::string text;
    std::string error;
    // A folder or a FIFO under the file's name is refused, not read (a FIFO would wait).
    if (!sys::ReadFile(path, text, &error, limits.bytes)) {
        throw Exception(error);
    }
    Parse(text.data(), text.size(), "'" + path + "'", limits);
}

void Document::Parse(const char* data, std::size_t size, const std::string& sourceName,
                     const Limits& limits) {
    m_document->Clear();
    m_document->ClearError();
    if (size > limits.bytes) {
        throw Exception("Error parsing " + sourceName + ": it is " + std::to_string(size) +
                        " bytes long, more than the " + std::to_string(limits.bytes) +
                        " this file may hold");
    }
    if (NestingDepth(data, size, limits.depth) > limits.depth) {
        throw Exception("Error parsing " + sourceName + ": its elements nest more than " +
                        std::to_string(limits.depth) + " levels deep, deeper than this file may");
    }
    // TinyXML reads up to a NUL, so the bytes are copied into a terminated string; a NUL
    // inside them ends the document there. It also steps over a UTF-8 sequence by the
    // length its lead byte claims, so a cut sequence at the end would carry it past the
    // terminator: four more NULs keep every such step inside the buffer.
    std::string text(data, size);
    text.append(4, '\0');
    m_document->Parse(text.c_str());
    if (m_document->Error()) {
        const std::string message = ParseErrorText(*m_document, sourceName);
        m_document->Clear();
        throw Exception(message);
    }
}

Element Document::Create(const std::string& rootName) {
    m_document->Clear();
    m_document->ClearError();
    m_document->InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
    return Element(m_document->InsertEndChild(TiXmlElement(rootName))->ToElement());
}

std::string Document::Print() const {
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    m_document->Accept(&printer);
    std::string text = printer.Str();
    // Bytes that are not UTF-8 (read from a file without a declaration, where TinyXML
    // takes every byte as it is) would make a UTF-8 reader take a lead byte and the quote
    // after it as one character. Declared as Latin-1 every byte reads back as it was.
    static const std::string kUtf8 = "encoding=\"UTF-8\"";
    const std::size_t declarationEnd = text.find("?>");
    const std::size_t at = text.find(kUtf8);
    if (at != std::string::npos && at < declarationEnd && !IsUtf8(text)) {
        text.replace(at, kUtf8.size(), "encoding=\"ISO-8859-1\"");
    }
    return text;
}

void Document::SaveFile(const std::string& path) const {
    std::string error;
    if (!sys::WriteFileAtomic(path, Print(), &error)) {
        throw Exception(error);
    }
}

Element Document::FirstChildElement(const std::string& name, bool throwIfNone) const {
    return FirstChildOf(m_document.get(), name, throwIfNone);
}

} // namespace ticpp
