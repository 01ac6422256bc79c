// The parser of stored window descriptions: the real description of the main window, every kind
// of value, and the errors, each naming its line and word.
#include "core/Description.h"
#include "WindowFacts.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace resources {
// Feeds texts to ParseDescription and checks the tree of ComponentNode and PropertyNode it
// returns, or the LoadError it throws. Inputs are the stored main window description declared
// here, short handwritten texts, and large ones built by Numbered and Nested. Lines count from 1
// throughout, and the second argument of the parser is the source name that error messages repeat.
// The declaration needs extern, since a const at namespace scope would otherwise be private to
// this file and have to be initialised here.
extern const std::string_view TFORM1;
}

namespace {

using comp::ComponentNode;
using comp::Identifier;
using comp::IdentifierSet;
using comp::PropertyNode;

// The line (counted from 1) on which `needle` first stands in `text`.
int LineOf(std::string_view text, std::string_view needle)
{
    // Expected lines are computed from the text itself, so they stay right when lines are added to
    // the description.
    const auto pos = text.find(needle);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The loop below also stops at the text's end, so a missing needle reads
    // nothing out of bounds.
    EXPECT_NE(pos, std::string_view::npos) << needle;
    // Line breaks before the match are counted on top of 1: a needle in the first line gives 1,
    // one after two breaks gives 3.
    int line = 1;
    for (std::size_t i = 0; i < pos && i < text.size(); ++i)
        line += text[i] == '\n' ? 1 : 0;
    return line;
}

// Looks through the component's own properties, not those of its children. The pointer refers into
// the node and is valid only as long as the tree is; null means there is no such property.
const PropertyNode* FindProperty(const ComponentNode& node, std::string_view name)
{
    for (const PropertyNode& property : node.properties) {
        if (property.name == name)
            return &property;
    }
    return nullptr;
}

TEST(ParseDescription, ReadsTheMainWindowsDescription)
{
    const ComponentNode root = comp::ParseDescription(resources::TFORM1, "TFORM1");
    EXPECT_EQ(root.className, "TForm1");
    EXPECT_EQ(root.name, "Form1");
    EXPECT_EQ(root.line, LineOf(resources::TFORM1, "TForm1 Form1 {"));

    std::vector<std::string> children;
    for (const ComponentNode& child : root.children)
        children.push_back(child.className + " " + child.name);
    // Order counts: children must stand as they do in the text.
    EXPECT_EQ(children,
        (std::vector<std::string> { "TPanel PnlUeberschrift", "TGroupBox GrpBoxKapitel1",
            "TGroupBox GrpBoxKapitel2", "TGroupBox GrpBoxKapitel3_cbv", "TBitBtn BitBtnInformation",
            "TBitBtn BitBtnSchliessen", "TGroupBox GrpBoxKapitel3_cbr" }));
    // The comparison above does not stop the test, so the size is asserted before children are
    // indexed up to 6.
    ASSERT_EQ(root.children.size(), 7u);
    EXPECT_EQ(root.children[1].children.size(), 3u);
    EXPECT_EQ(root.children[2].children.size(), 4u);
    EXPECT_EQ(root.children[3].children.size(), 2u);
    EXPECT_TRUE(root.children[4].children.empty());
    EXPECT_EQ(root.children[6].children.size(), 2u);

    const PropertyNode* caption = FindProperty(root.children[0], "Caption");
    ASSERT_NE(caption, nullptr);
    // Ties the stored description to the table of window facts: both must give the same caption.
    EXPECT_EQ(caption->value, comp::PropertyValue(std::string(facts::kControls[0].caption)));
    // A dotted name is one flat property of the form; there is no separate node for the font.
    const PropertyNode* height = FindProperty(root, "Font.Height");
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->value, comp::PropertyValue(-11LL));
    EXPECT_EQ(height->line, LineOf(resources::TFORM1, "Font.Height = -11"));
}

TEST(ParseDescription, ReadsEveryKindOfValueWithCrLfLinesAndComments)
{
    // The carriage returns must not end up in values. The lines also vary in indentation, a tab
    // among them, and "Top=0" has no blanks around the sign. The commented-out TButton line ends
    // in a brace but must open nothing.
    const ComponentNode root = comp::ParseDescription("# Kopf\r\n"
                                                      "\r\n"
                                                      "TForm1 Form1 {\r\n"
                                                      "  Caption = \"a \\\"b\\\" \\\\ c\"\r\n"
                                                      "\tLeft = -239\r\n"
                                                      "    Top=0\r\n"
                                                      "    Position = poScreenCenter\r\n"
                                                      "    Font.Style = [fsBold, fsItalic]\r\n"
                                                      "    Empty = []\r\n"
                                                      "    Blank = \"\"\r\n"
                                                      "    # TButton Ignored {\r\n"
                                                      "    TButton Btn_1 {\r\n"
                                                      "    }\r\n"
                                                      "}\r\n",
        "TEST");
    EXPECT_EQ(root.line, 3);
    const std::vector<std::pair<std::string, comp::PropertyValue>> expected {
        { "Caption", std::string("a \"b\" \\ c") },
        { "Left", -239LL },
        { "Top", 0LL },
        { "Position", Identifier { "poScreenCenter" } },
        { "Font.Style", IdentifierSet { "fsBold", "fsItalic" } },
        { "Empty", IdentifierSet {} },
        { "Blank", std::string() },
    };
    ASSERT_EQ(root.properties.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(root.properties[i].name, expected[i].first);
        EXPECT_EQ(root.properties[i].value, expected[i].second) << expected[i].first;
        EXPECT_EQ(root.properties[i].line, static_cast<int>(4 + i));
    }
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].className, "TButton");
    EXPECT_EQ(root.children[0].name, "Btn_1");
    EXPECT_EQ(root.children[0].line, 12);
}

// `prefix` followed by `number`. Built by appending: GCC 12 warns wrongly (-Wrestrict) about a
// literal added to a std::string at -O3.
std::string Numbered(std::string_view prefix, int number)
{
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

// `depth` components, each inside the one before, one per line; component i (from 1) opens on
// line i and is named "Pnl<i>".
std::string Nested(int depth)
{
    std::string text = "TForm1 Pnl1 {\n";
    for (int i = 2; i <= depth; ++i)
        text += Numbered("TPanel Pnl", i) + " {\n";
    for (int i = 0; i < depth; ++i)
        text += "}\n";
    return text;
}

TEST(ParseDescription, TakesComponentsNestedUpToTheLimit)
{
    // The limit is inclusive and counts the form itself: exactly kMaxNesting levels must still
    // load.
    const ComponentNode root = comp::ParseDescription(Nested(comp::kMaxNesting), "TIEF");
    int depth = 1;
    // Follows the first child down to the component without children. The pointers refer into
    // root, which has to outlive the walk.
    for (const ComponentNode* node = &root; !node->children.empty(); node = &node->children[0]) {
        ASSERT_EQ(node->children.size(), 1u);
        ++depth;
        EXPECT_EQ(node->children[0].name, Numbered("Pnl", depth));
        EXPECT_EQ(node->children[0].line, depth);
    }
    EXPECT_EQ(depth, comp::kMaxNesting);
}

// One level too deep, and deep enough that a tree built that far would exhaust the stack when
// freed: both refused at the first component beyond the limit.
TEST(ParseDescription, RefusesNestingBeyondTheLimitNamingTheLine)
{
    // Both depths must fail in the same place, at level kMaxNesting + 1, however much text
    // follows.
    for (const int depth : { comp::kMaxNesting + 1, 200'000 }) {
        try {
            static_cast<void>(comp::ParseDescription(Nested(depth), "TIEF"));
            // A non-fatal failure, so that the second depth is still tried when the first one does
            // not throw.
            ADD_FAILURE() << depth << " levels: no LoadError";
        } catch (const comp::LoadError& error) {
            const std::string message = error.what();
            const int line = comp::kMaxNesting + 1;
            EXPECT_EQ(error.Line(), line) << message;
            // The word is the component's name, not its class.
            EXPECT_EQ(error.Word(), Numbered("Pnl", line)) << message;
            EXPECT_NE(message.find(Numbered("TIEF, Zeile ", line) + ": "), std::string::npos)
                << message;
            EXPECT_NE(message.find("verschachtelt"), std::string::npos) << message;
        }
    }
}

// Many properties in one component: every one kept in order on its line, the same names in a
// child are no duplicates, and a name repeated after the child is one, however far back.
TEST(ParseDescription, ChecksManyPropertiesForDuplicates)
{
    // At this size, comparing each name with all earlier ones would take about 1.25 billion
    // comparisons per component.
    constexpr int count = 50'000;
    std::string properties;
    for (int i = 0; i < count; ++i)
        properties += Numbered("P", i) + Numbered(" = ", i) + "\n";
    const std::string text
        = "TForm1 Form1 {\n" + properties + "TPanel Pnl {\n" + properties + "}\n";

    const ComponentNode root = comp::ParseDescription(text + "}\n", "VIELE");
    ASSERT_EQ(root.properties.size(), static_cast<std::size_t>(count));
    ASSERT_EQ(root.children.size(), 1u);
    ASSERT_EQ(root.children[0].properties.size(), static_cast<std::size_t>(count));
    // Assertions inside the loop end the test at the first mismatch instead of reporting
    // thousands.
    for (int i = 0; i < count; ++i) {
        const PropertyNode& property = root.properties[static_cast<std::size_t>(i)];
        ASSERT_EQ(property.name, Numbered("P", i));
        ASSERT_EQ(property.value, comp::PropertyValue(static_cast<long long>(i)));
        ASSERT_EQ(property.line, 2 + i);
        ASSERT_EQ(root.children[0].properties[static_cast<std::size_t>(i)].line, 3 + count + i);
    }

    // The line after the panel's closing brace: 3 + 100000 + 1 = 100004.
    const int repeated = 3 + 2 * count + 1;
    // The first, a middle and the last name. The panel is closed by then, so the parser must be
    // checking against the form's names again.
    for (const char* name : { "P0", "P24999", "P49999" }) {
        try {
            static_cast<void>(comp::ParseDescription(text + name + " = 1\n}\n", "VIELE"));
            ADD_FAILURE() << name << ": no LoadError";
        } catch (const comp::LoadError& error) {
            EXPECT_EQ(error.Line(), repeated) << error.what();
            EXPECT_EQ(error.Word(), name) << error.what();
        }
    }
}

// One faulty text and the error it must raise. The name also becomes the test's name, so it must
// be unique and free of blanks.
struct Broken {
    const char* name;
    const char* text;
    // Where the error is reported, counted from 1. For a missing closing brace this is the last
    // line, not the one that opened the component.
    int line;
    // Nothing where the line holds no word at the place of the error: the error must still
    // name one (the component, the property, the "}"), not an empty word.
    std::optional<std::string> word;
};

void PrintTo(const Broken& broken, std::ostream* out)
{
    *out << broken.name;
}

class BrokenDescription : public ::testing::TestWithParam<Broken> { };

TEST_P(BrokenDescription, RaisesLoadErrorNamingLineAndWord)
{
    const Broken& broken = GetParam();
    try {
        static_cast<void>(comp::ParseDescription(broken.text, "KAPUTT"));
        // Reached only if the parser accepts the text; FAIL also leaves the test.
        FAIL() << "no LoadError";
    } catch (const comp::LoadError& error) {
        const std::string message = error.what();
        EXPECT_EQ(error.Line(), broken.line) << message;
        EXPECT_NE(message.find("KAPUTT"), std::string::npos) << message;
        EXPECT_NE(message.find("Zeile " + std::to_string(broken.line) + ":"), std::string::npos)
            << message;
        // A case without an expected word still has to pass the two checks below: some word, and
        // the same one in the message.
        if (broken.word) {
            EXPECT_EQ(error.Word(), *broken.word) << message;
        }
        EXPECT_FALSE(error.Word().empty()) << message;
        // The word is quoted as it stands, even if it holds a quote itself: "abc without its end
        // appears as ""abc".
        EXPECT_NE(message.find("\"" + error.Word() + "\""), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(ParseDescription, BrokenDescription,
    ::testing::Values(
        Broken { "UnknownEscape", "TForm1 Form1 {\n    Caption = \"a\\nb\"\n}\n", 2, "\"a\\nb\"" },
        Broken { "BackslashAtLineEnd", "TForm1 Form1 {\n    Caption = \"ab\\\n}\n", 2, "\"ab\\" },
        Broken { "UnterminatedString", "TForm1 Form1 {\n    Left = 1\n    Caption = \"abc\n}\n", 3,
            "\"abc" },
        Broken { "MissingOpeningBraceBeforeWord", "TForm1 Form1 {\n    TButton Btn1 Btn2 {\n}\n", 2,
            "Btn2" },
        Broken { "MissingOpeningBraceAtLineEnd", "TForm1 Form1 {\n    TButton Btn1\n    }\n}\n", 2,
            std::nullopt },
        Broken { "MissingClosingBrace", "TForm1 Form1 {\n    Left = 1\n", 2, "Form1" },
        Broken { "MissingClosingBraceOfChild",
            "TForm1 Form1 {\n    TPanel Pnl {\n        TButton Btn {\n        }\n}\n", 5, "Form1" },
        Broken { "ExtraClosingBrace", "TForm1 Form1 {\n}\n}\n", 3, "}" },
        Broken { "TextAfterClosingBrace", "TForm1 Form1 {\n    }  x\n}\n", 2, "x" },
        Broken { "PropertyOutsideComponent", "# Kopf\nLeft = 1\nTForm1 Form1 {\n}\n", 2, "Left" },
        Broken { "PropertyAfterTheEnd", "TForm1 Form1 {\n}\n    Left = 1\n", 3, "Left" },
        Broken { "DuplicateProperty",
            "TForm1 Form1 {\n    Left = 1\n    Top = 2\n    Left = 3\n}\n", 4, "Left" },
        Broken {
            "SecondTopLevelComponent", "TForm1 Form1 {\n}\n\nTForm1 Form2 {\n}\n", 4, "TForm1" },
        Broken { "NumberOutOfRange", "TForm1 Form1 {\n    Left = 99999999999999999999\n}\n", 2,
            "99999999999999999999" },
        Broken { "MalformedNumber", "TForm1 Form1 {\n    Left = 12ab\n}\n", 2, "12ab" },
        Broken { "LoneMinus", "TForm1 Form1 {\n    Left = -\n}\n", 2, "-" },
        Broken { "TwoValues", "TForm1 Form1 {\n    Left = 1 2\n}\n", 2, "2" },
        Broken { "UnknownValue", "TForm1 Form1 {\n    Left = @1\n}\n", 2, "@1" },
        Broken { "SetWithoutComma", "TForm1 Form1 {\n    Font.Style = [fsBold fsItalic]\n}\n", 2,
            "fsItalic]" },
        Broken {
            "DottedClassName", "TForm1 Form1 {\n    Font.Name Btn {\n    }\n}\n", 2, "Font.Name" },
        Broken { "GarbageLine", "TForm1 Form1 {\n    Left = 1\n    !!!\n}\n", 3, "!!!" },
        Broken { "MissingValue", "TForm1 Form1 {\n    Left =\n}\n", 2, std::nullopt },
        Broken { "UnclosedSet", "TForm1 Form1 {\n    Font.Style = [fsBold\n}\n", 2, std::nullopt },
        Broken {
            "MissingComponentName", "TForm1 Form1 {\n    TButton\n    }\n}\n", 2, std::nullopt },
        Broken { "NoComponent", "# nur ein Kommentar\n\n", 2, "KAPUTT" }),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
