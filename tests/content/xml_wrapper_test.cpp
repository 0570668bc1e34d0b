/*
 * Tests what the ticpp XML wrapper promises its callers: strict conversion from text that leaves
 * the target untouched when it fails, short number text that reads back exactly, exceptions that
 * name the missing attribute, child or file, iteration over children of one name, saving with a
 * declaration, and refusal of broken, cut-off, too deep or too large input. ParseRoot and Converts
 * are the shared helpers, and every test builds its own Document. Tests that read or write files
 * hold a ScopedTempHome, whose ReadFile and Path the file checks use.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "content/ticpp.h"
#include "support/scoped_temp_home.h"

namespace {

// Parses the text with its explicit length and returns the top-level Root element. A lookup that
// finds nothing throws, so every text passed here must have Root at the top.
ticpp::Element ParseRoot(ticpp::Document& document, const std::string& text) {
    document.Parse(text.data(), text.size());
    return document.FirstChildElement("Root");
}

// Reports whether FromString accepted the text by turning a ticpp::Exception into false, so the
// caller can still check what the value holds after a refusal.
template <class T> bool Converts(const std::string& text, T* value) {
    try {
        ticpp::FromString(text, value);
        return true;
    } catch (const ticpp::Exception&) {
        return false;
    }
}

} // namespace

TEST(XmlWrapper, NumbersConvertOnlyWhenTheWholeTextIsANumber) {
    int i = -99;
    // Spaces around an integer are accepted.
    EXPECT_TRUE(Converts(" 42 ", &i));
    EXPECT_EQ(i, 42);
    // Refused: empty text, no digits, trailing letters, a fraction for an int, and 99999999999,
    // which is above the int maximum of 2147483647.
    for (const char* bad : {"", "abc", "12abc", "1.5", "99999999999"}) {
        i = -99;
        EXPECT_FALSE(Converts(bad, &i)) << bad;
        EXPECT_EQ(i, -99) << "a failed conversion must not change the value: " << bad;
    }
    unsigned u = 0;
    // A negative number is refused for unsigned instead of wrapping round to a large value.
    EXPECT_FALSE(Converts("-1", &u));
    double d = 0;
    EXPECT_TRUE(Converts("2e+07", &d));
    EXPECT_EQ(d, 2e7);
    float f = 0;
    EXPECT_TRUE(Converts("-0.25", &f));
    EXPECT_EQ(f, -0.25f);
    // 1e99 is far above FLT_MAX (about 3.4e38), so float refuses it even though a double could
    // hold it.
    EXPECT_FALSE(Converts("1e99", &f));
}

TEST(XmlWrapper, BoolsTakeTheSixWordsInAnyCase) {
    const std::vector<std::pair<std::string, bool>> accepted = {
        {"true", true}, {"TRUE", true},   {"True", true},   {"1", true},  {"t", true},
        {"T", true},    {"false", false}, {"FaLsE", false}, {"0", false}, {"f", false}};
    for (const auto& [text, expected] : accepted) {
        // Starts at the opposite of the expected result, so a conversion that left the value alone
        // would fail the equality check.
        bool value = !expected;
        EXPECT_TRUE(Converts(text, &value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    // Other words, partial words, other digits and a leading space are all refused, unlike
    // integers, which accept surrounding spaces.
    for (const char* bad : {"yes", "", "tru", "2", " true"}) {
        bool value = false;
        EXPECT_FALSE(Converts(bad, &value)) << bad;
    }
}

TEST(XmlWrapper, NumbersAreWrittenShortButReadBackExactly) {
    EXPECT_EQ(ticpp::ToString(1.5f), "1.5");
    // 0.1f must be written as 0.1 rather than as the longer decimal of its double widening, so
    // floats are formatted at float precision.
    EXPECT_EQ(ticpp::ToString(0.1f), "0.1");
    EXPECT_EQ(ticpp::ToString(39062.5), "39062.5");
    // Exponent form is expected for 2e7 but not for 1234567, so the test ties the output to short
    // text rather than to a fixed count of digits.
    EXPECT_EQ(ticpp::ToString(20000000.0), "2e+07");
    EXPECT_EQ(ticpp::ToString(1234567.0), "1234567");
    EXPECT_EQ(ticpp::ToString(true), "true");
    EXPECT_EQ(ticpp::ToString(-7), "-7");
    // Values that need many significant digits, plus the extremes, must come back bit for bit
    // after ToString and then FromString.
    for (const double d : {1.0 / 3.0, 123456789.123, DBL_MAX, -DBL_MIN, 1e-300}) {
        double back = 0;
        ticpp::FromString(ticpp::ToString(d), &back);
        EXPECT_EQ(back, d) << ticpp::ToString(d);
    }
    // 16777215 is 2^24 − 1, the largest odd integer a float holds exactly; like the other values
    // it must survive the round trip unchanged.
    for (const float f : {1.0f / 3.0f, 16777215.0f, FLT_MAX, 3.14159274f}) {
        float back = 0;
        ticpp::FromString(ticpp::ToString(f), &back);
        EXPECT_EQ(back, f) << ticpp::ToString(f);
    }
}

TEST(XmlWrapper, AttributesAndChildrenThatAreMissingThrowWithTheirNames) {
    ticpp::Document document;
    const ticpp::Element root = ParseRoot(document, "<Root><Item name=\"a\" value=\"x1\"/></Root>");
    const ticpp::Element item = root.FirstChildElement("Item");
    EXPECT_EQ(item.GetAttribute("name"), "a");
    EXPECT_TRUE(item.HasAttribute("value"));
    EXPECT_FALSE(item.HasAttribute("type"));

    // Runs the action and returns the exception's text, or a marker when nothing was thrown, so
    // each find check below fails in that case.
    const auto message = [](const auto& action) {
        try {
            action();
        } catch (const ticpp::Exception& e) {
            return std::string(e.what());
        }
        return std::string("(no exception)");
    };
    // A missing attribute's name appears in single quotes in the message; a value that fails to
    // convert appears in double quotes.
    EXPECT_NE(message([&] { item.GetAttribute("type"); }).find("'type'"), std::string::npos);
    EXPECT_NE(message([&] {
                  int v;
                  item.GetAttribute("value", &v);
              }).find("\"x1\""),
              std::string::npos);
    EXPECT_NE(message([&] { root.FirstChildElement("Other"); }).find("'Other'"), std::string::npos);
    // NextSiblingElement also throws when no later sibling has that name, and its message names it
    // too.
    EXPECT_NE(message([&] { item.NextSiblingElement("Item"); }).find("'Item'"), std::string::npos);
    EXPECT_NE(message([&] { document.FirstChildElement("Wrong"); }).find("'Wrong'"),
              std::string::npos);
    // Passing false makes the lookup return an empty element, which tests false, instead of
    // throwing.
    EXPECT_FALSE(root.FirstChildElement("Other", false));
    EXPECT_FALSE(item.NextSiblingElement("Item", false));
}

TEST(XmlWrapper, ChildrenOfOneNameInDocumentOrder) {
    ticpp::Document document;
    const ticpp::Element root = ParseRoot(
        document, "<Root><A v=\"1\"/><B v=\"x\"/><!-- c --><A v=\"2\"/>text<A v=\"3\"/></Root>");
    std::vector<int> seen;
    // Children skips the B element, the comment and the text node and yields only A elements, in
    // document order.
    for (const ticpp::Element a : root.Children("A")) {
        int v = 0;
        a.GetAttribute("v", &v);
        seen.push_back(v);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // With no match the range is empty, so begin equals end.
    EXPECT_EQ(root.Children("None").begin(), root.Children("None").end());
}

TEST(XmlWrapper, BrokenOrMissingInputThrows) {
    ScopedTempHome home;
    ticpp::Document document;
    // Empty text, an unclosed element, a mismatched closing tag, and text that is not markup all
    // throw.
    for (const std::string text : {"", "<Root>", "<Root></Other>", "not xml at all <"}) {
        EXPECT_THROW(document.Parse(text.data(), text.size()), ticpp::Exception) << text;
    }
    EXPECT_THROW(document.LoadFile("missing.xml"), ticpp::Exception);
    // Called again to inspect the message. If it stopped throwing, the EXPECT_THROW above has
    // already failed.
    try {
        document.LoadFile("missing.xml");
    } catch (const ticpp::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("missing.xml"), std::string::npos);
    }
}

TEST(XmlWrapper, SavedDocumentHasTheDeclarationAndKeepsAttributeOrderAndText) {
    ScopedTempHome home;
    ticpp::Document document;
    ticpp::Element root = document.Create("Root");
    ticpp::Element item = root.InsertEndChild("Param");
    // The value holds every character that needs escaping in an attribute, plus a newline. The
    // saved text must escape them, and the reload must restore them unchanged.
    item.SetAttribute("name", "a <\"b\"> & c\n");
    item.SetAttribute("type", "float");
    item.SetAttribute("value", 0.1f);
    document.SaveFile("out.xml");

    const std::string text = home.ReadFile("out.xml");
    // rfind from position 0 tests for a prefix, so the declaration must be the very first bytes of
    // the file.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", 0), 0u) << text;
    // Attributes must be written in the order they were set: name, then type, then value.
    const auto name = text.find("name="), type = text.find("type="), value = text.find("value=");
    EXPECT_LT(name, type);
    EXPECT_LT(type, value);

    ticpp::Document loaded;
    loaded.LoadFile("out.xml");
    const ticpp::Element param = loaded.FirstChildElement("Root").FirstChildElement("Param");
    EXPECT_EQ(param.GetAttribute("name"), "a <\"b\"> & c\n");
    float v = 0;
    param.GetAttribute("value", &v);
    // Depends on the exact round trip of ToString, checked earlier, for 0.1f to read back equal.
    EXPECT_EQ(v, 0.1f);
}

TEST(XmlWrapper, ParsesABufferWithoutATerminatingNul) {
    // No terminating NUL, and two more bytes after the seven handed to Parse. Reading past the
    // length would leave stray characters after the Root element.
    const char bytes[] = {'<', 'R', 'o', 'o', 't', '/', '>', 'X', 'X'};
    ticpp::Document document;
    document.Parse(bytes, 7);
    EXPECT_EQ(document.FirstChildElement("Root").Value(), "Root");
}

// A controls file whose element name runs into bytes that claim longer UTF-8 sequences than
// are left.
const std::string
    kCutName("\x3c\x3f\x78\x6d\x6c\x20\x76\x65\x72\x73\x69\x6f\x6e\x3d\x22\x31\x2e\x30\x22\x20"
             "\x65\x6e\x63\x6f\x64\x69\x6e\x67\x3d\x22\x55\x54\x46\x2d\x38\x22\x20\x3f\x3e\x0a"
             "\x3c\x43\x6f\x6e\x74\x72\x6f\x6c\x73\x3e\x0a\x72\x6e\x6c\x6f\x20\x61\x6d\x65\x3d"
             "\x22\x42\x61\x63\x6b\x77\x61\x72\x64\x22\x20\x22\x3c\x3f\x78\x6d\x6c\x20\x76\x65"
             "\x72\x73\x69\x6f\x6e\x3d\x22\x31\x2e\x30\x22\x20\x65\x6e\x63\x6f\x64\x69\x6e\x67"
             "\x3d\x22\x55\x3c\x3f\x78\x6d\x6e\x20\x76\x65\x72\x73\x69\x6f\xc6\xc6\xc6\xc6\x43"
             "\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6"
             "\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xe6\xc6\xc6\xc6\xc6\xc6\xc6"
             "\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xc6\xff\xff\xff\xbf\xff\xff\xff\xff\xff\xff\xff"
             "\xff\xff\xff\xff\xff\xff\xf2\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
             "\xff\x31\x35\x22\x20\x2f\x3e\xff\xff\xcc\xcc\xcc\xcc\xcc\xcc\xcc",
             216);

TEST(XmlWrapper, AUtf8SequenceCutAtTheEndIsNeverReadPastTheText) {
    // A lead byte claims up to three more bytes; at the very end of the text they are not
    // there, and the reader must stop inside the buffer (AddressSanitizer checks it).
    ticpp::Document document;
    // Each text stops right after bytes that begin a multi-byte sequence; the last one is the byte
    // string above.
    for (const std::string& text :
         {std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Root a\xf0"),
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><R\xff\xff\xff\xff"),
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Root>\xf2"), kCutName}) {
        try {
            document.Parse(text.data(), text.size());
        } catch (const ticpp::Exception&) {
            // Broken input may be refused; it must not be read past its end.
        }
    }
}

// TinyXML's parser recurses once per level of nesting: 200,000 nested elements overflowed the
// stack before the first log line. The nesting is counted first, as TinyXML will read it
// (comments, character data and quoted values open no level), and a text
// deeper or larger than its limits is refused unparsed.
TEST(XmlWrapper, DeepOrLargeTextsAreRefusedBeforeTheyAreParsed) {
    // Each text is paired with the depth NestingDepth must report. Closing tags with nothing open
    // do not push the count below zero, a bare < in character data opens no level, the declaration
    // and DOCTYPE open none, and elements left unclosed still count.
    const struct {
        const char* text;
        int depth;
    } counted[] = {
        {"<?xml version=\"1.0\"?><Root/>", 1},
        {"<a><b/><c><d></d></c><e></e></a>", 3},
        {"<a><!-- <b><c><d> --></a>", 1},
        {"<a><![CDATA[<b><c>]]></a>", 1},
        {"<a v=\"/>\" w='<b>'><b x='>'/></a>", 2},
        {"</x></x></x><a><b></b></a>", 2},
        {"<a> 1 < 2 </a>", 1},
        {"<!DOCTYPE a><a><b>", 2},
    };
    for (const auto& c : counted) {
        EXPECT_EQ(ticpp::NestingDepth(c.text, std::strlen(c.text), 100), c.depth) << c.text;
    }

    std::string deep;
    // 200,000 unclosed <a> tags, 600,000 bytes in all.
    for (int i = 0; i < 200000; ++i) {
        deep += "<a>";
    }
    ticpp::Document document;
    try {
        // The third argument names the text in the message; the test expects it verbatim, followed
        // by the default depth limit of 32.
        document.Parse(deep.data(), deep.size(), "'deep.xml'");
        ADD_FAILURE() << "a text nested 200000 deep was parsed";
    } catch (const ticpp::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("'deep.xml': its elements nest more than 32"),
                  std::string::npos)
            << e.what();
    }
    // At the limit it is read; one level more is not.
    const ticpp::Limits limits{1024, 4};
    const std::string four = "<a><b><c><d/></c></b></a>";
    EXPECT_NO_THROW(document.Parse(four.data(), four.size(), "four", limits));
    const std::string five = "<a><b><c><d><e/></d></c></b></a>";
    EXPECT_THROW(document.Parse(five.data(), five.size(), "five", limits), ticpp::Exception);

    // A file too large is refused before it is read, named by its path.
    const ScopedTempHome home;
    const std::string path = home.Path() + "/large.xml";
    // 2013 bytes: 6 for <Root>, 2000 spaces and 7 for </Root>.
    std::ofstream(path) << "<Root>" << std::string(2000, ' ') << "</Root>";
    try {
        // The message quotes the path, so the expected text has the closing quote right after it.
        document.LoadFile(path, limits);
        ADD_FAILURE() << "a file of 2013 bytes was read under a limit of 1024";
    } catch (const ticpp::Exception& e) {
        EXPECT_NE(std::string(e.what()).find(path + "': it is 2013 bytes long"), std::string::npos)
            << e.what();
    }
}
