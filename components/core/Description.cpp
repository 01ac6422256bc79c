/*
 * Turns a description's text into a tree of component nodes in one pass, line by line.
 * ParseDescription gives each line to its own LineReader and decides by the first word and the
 * character after it whether the line closes a component, sets a property or opens a component.
 * Nesting lives in a stack of open components: a closed one moves into the one below it, or
 * becomes the root when none is left. Syntax errors leave as a LoadError carrying the line number
 * and the offending word.
 */
#include "core/Description.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_set>

namespace comp {

// The base class is initialised first, so the message still reads `word` before word_ takes its
// contents.
LoadError::LoadError(std::string_view source, int line, std::string word, std::string_view problem)
    : std::runtime_error(std::string(source) + ", Zeile " + std::to_string(line) + ": "
        + std::string(problem) + " \"" + word + "\"")
    , line_(line)
    , word_(std::move(word))
{
}

namespace {

// ASCII only, whatever locale the process runs in.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsIdentifierStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentifierChar(char c)
{
    return IsIdentifierStart(c) || IsDigit(c);
}

// Reads one line of a description; every method either consumes what it names or fails.
class LineReader {
public:
    LineReader(std::string_view line, std::string_view source, int number)
        : line_(line)
        , source_(source)
        , number_(number)
    {
    }

    // Names the word at the reading position, or at the end of the line the last one read.
    [[noreturn]] void Fail(std::string_view problem) const
    {
        std::string_view rest = line_.substr(std::min(pos_, line_.size()));
        // On a blank rest find_first_not_of gives npos; capped to the length, it leaves an empty
        // word and last_ is named instead.
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        std::string_view word = rest.substr(0, rest.find_first_of(" \t"));
        throw LoadError(source_, number_, std::string(word.empty() ? last_ : word), problem);
    }

    void SkipBlanks()
    {
        while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t'))
            ++pos_;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return pos_ == line_.size();
    }
    bool Peek(char c)
    {
        SkipBlanks();
        return pos_ < line_.size() && line_[pos_] == c;
    }
    void Expect(char c, std::string_view problem)
    {
        if (!Peek(c))
            Fail(problem);
        last_ = line_.substr(pos_++, 1);
    }
    // The word read last, as a view into the description's text.
    std::string_view LastWord() const { return last_; }

    void ExpectEnd()
    {
        if (!AtEnd())
            Fail("unerwartet am Zeilenende:");
    }

    // A name such as `Left` or, when dotted names are allowed, `Font.Height`.
    std::string Name(bool dotted = false)
    {
        SkipBlanks();
        const std::size_t start = pos_;
        if (pos_ == line_.size() || !IsIdentifierStart(line_[pos_]))
            Fail("Name erwartet statt");
        // A dot belongs to the name only when a letter or underscore follows: `Font.Height` is
        // read whole, while `Font.` stops before its dot.
        while (pos_ < line_.size()
            && (IsIdentifierChar(line_[pos_])
                || (dotted && line_[pos_] == '.' && pos_ + 1 < line_.size()
                    && IsIdentifierStart(line_[pos_ + 1]))))
            ++pos_;
        last_ = line_.substr(start, pos_ - start);
        return std::string(last_);
    }

    PropertyValue Value()
    {
        SkipBlanks();
        if (pos_ == line_.size())
            Fail("Wert fehlt nach");
        const char c = line_[pos_];
        if (c == '"')
            return String();
        if (c == '[')
            return Set();
        if (c == '-' || IsDigit(c))
            return Number();
        if (IsIdentifierStart(c))
            return Identifier { Name() };
        Fail("unbekannter Wert");
    }

private:
    std::string String()
    {
        const std::size_t start = pos_++;
        std::string text;
        while (pos_ < line_.size() && line_[pos_] != '"') {
            if (line_[pos_] == '\\') {
                if (++pos_ == line_.size() || (line_[pos_] != '"' && line_[pos_] != '\\')) {
                    // Fail names the word at pos_, so going back to the opening quote makes it
                    // show the start of the string rather than a piece from its middle.
                    pos_ = start;
                    Fail("unbekannte Escape-Folge in");
                }
            }
            text += line_[pos_++];
        }
        if (pos_ == line_.size()) {
            pos_ = start;
            Fail("Anführungszeichen fehlt am Ende von");
        }
        ++pos_;
        return text;
    }

    long long Number()
    {
        const std::size_t start = pos_;
        if (line_[pos_] == '-')
            ++pos_;
        while (pos_ < line_.size() && IsDigit(line_[pos_]))
            ++pos_;
        long long value = 0;
        const auto [end, error] = std::from_chars(line_.data() + start, line_.data() + pos_, value);
        // from_chars refuses a lone '-' and a value too large for long long; the last test refuses
        // digits that run into a name, as in `12px`. `-11` passes.
        if (error != std::errc {} || end != line_.data() + pos_
            || (pos_ < line_.size() && IsIdentifierChar(line_[pos_]))) {
            pos_ = start;
            Fail("keine gültige Zahl:");
        }
        return value;
    }

    IdentifierSet Set()
    {
        ++pos_;
        IdentifierSet names;
        // `[]` is a valid empty set, but after a comma Name must find another identifier, so
        // `[fsBold,]` fails.
        if (Peek(']')) {
            ++pos_;
            return names;
        }
        for (;;) {
            names.push_back(Name());
            if (!Peek(','))
                break;
            ++pos_;
        }
        Expect(']', "\"]\" erwartet statt");
        return names;
    }

    std::string_view line_;
    std::string_view source_;
    int number_;
    std::size_t pos_ = 0;
    std::string_view last_; // the last word read, for errors at the end of a line
};

} // namespace

ComponentNode ParseDescription(std::string_view text, std::string_view source)
{
    // `open` and `names` grow and shrink together, so the back of each belongs to the innermost
    // open component.
    std::vector<ComponentNode> open; // the components whose "}" is still to come
    // The property names of each open component, viewed in `text`, which outlives the parse.
    std::vector<std::unordered_set<std::string_view>> names;
    std::optional<ComponentNode> root;
    int number = 0;
    for (std::size_t start = 0; start < text.size() || number == 0;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start = end + 1;
        ++number;

        LineReader reader(line, source, number);
        if (reader.AtEnd() || reader.Peek('#'))
            continue;
        if (reader.Peek('}')) {
            reader.Expect('}', "");
            reader.ExpectEnd();
            if (open.empty())
                reader.Fail("keine Komponente offen für");
            // Moved out before pop_back destroys the slot; only then is the back of `open` the
            // parent that takes it as a child.
            ComponentNode done = std::move(open.back());
            open.pop_back();
            names.pop_back();
            if (open.empty())
                root = std::move(done);
            else
                open.back().children.push_back(std::move(done));
            continue;
        }
        if (root)
            reader.Fail("nach dem Ende der Beschreibung steht noch");
        const std::string first = reader.Name(true);
        if (reader.Peek('=')) {
            // Taken before Expect, which makes '=' the last word. It views `text` rather than
            // `first`, which ends with this pass while the set lives until the component closes.
            const std::string_view name = reader.LastWord();
            reader.Expect('=', "");
            if (open.empty())
                throw LoadError(source, number, first, "Eigenschaft außerhalb einer Komponente:");
            PropertyNode property { first, reader.Value(), number };
            reader.ExpectEnd();
            // insert reports false for a name already there, so `Left` twice in one component
            // fails, while parent and child may each set it.
            if (!names.back().insert(name).second)
                throw LoadError(source, number, first, "Eigenschaft doppelt gesetzt:");
            open.back().properties.push_back(std::move(property));
            continue;
        }
        if (first.find('.') != std::string::npos)
            throw LoadError(source, number, first, "kein gültiger Klassenname:");
        ComponentNode component { first, reader.Name(), number, {}, {} };
        reader.Expect('{', "\"{\" erwartet statt");
        reader.ExpectEnd();
        // Tested before the push: with 64 components open a further one is refused, so `open`
        // never exceeds kMaxNesting.
        if (open.size() == static_cast<std::size_t>(kMaxNesting))
            throw LoadError(source, number, component.name,
                "mehr als " + std::to_string(kMaxNesting) + " Ebenen verschachtelt:");
        open.push_back(std::move(component));
        names.emplace_back();
    }
    if (!open.empty())
        throw LoadError(source, number, open.back().name, "\"}\" fehlt für");
    if (!root)
        throw LoadError(source, number, std::string(source), "keine Komponente in");
    // Dereferencing the optional gives an lvalue, which would be copied with its whole subtree
    // without the move.
    return std::move(*root);
}

} // namespace comp
