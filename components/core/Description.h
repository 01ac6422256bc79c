// The stored description of a form, parsed into a tree (docs/DESIGN.md, "Why a description
// format of its own"); building components from it is the loader's job (Loader.h).
//
// The format is line by line:
//
//     # A comment.
//     TForm1 Form1 {                 a component: class, name, then its contents
//         Caption = "Text \"quoted\""  a property: a string, an integer,
//         Left = 239                    an identifier (an enumeration value, true, false)
//         Font.Style = [fsBold]         or a set of identifiers
//         TButton Btn1 {
//         }
//     }
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace comp {

// A description that cannot be read or built. The message names the line and the word.
class LoadError : public std::runtime_error {
public:
    LoadError(std::string_view source, int line, std::string word, std::string_view problem);

    int Line() const { return line_; }
    const std::string& Word() const { return word_; }

private:
    int line_;
    std::string word_;
};

struct Identifier {
    std::string name;
    friend bool operator==(const Identifier&, const Identifier&) = default;
};
using IdentifierSet = std::vector<std::string>;

// A property value: an integer, a UTF-8 string, an identifier or a set of identifiers.
using PropertyValue = std::variant<long long, std::string, Identifier, IdentifierSet>;

struct PropertyNode {
    std::string name;
    PropertyValue value;
    int line = 0;
};

struct ComponentNode {
    std::string className;
    std::string name;
    int line = 0;
    std::vector<PropertyNode> properties;
    std::vector<ComponentNode> children;
};

// How deep components may stand inside each other, the top-level one counted as the first.
// A deeper description is refused: every walk over the tree, its freeing included, recurses
// once per level, and the stack must hold that for any description given.
inline constexpr int kMaxNesting = 64;

// Parses a description holding exactly one top-level component. `source` names the
// description in error messages.
ComponentNode ParseDescription(std::string_view text, std::string_view source);

} // namespace comp
