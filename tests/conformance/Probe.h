// What the conformance suite asks of a toolkit's test side: the main window started as the
// program starts it, its native controls found by their components' names, input as a user's,
// and the boxes that open, answered as a user answers them.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace conformance {

// A rectangle in the window's client area, in pixels at 96 dpi.
struct Place {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Place&, const Place&) = default;
};

inline void PrintTo(const Place& place, std::ostream* out)
{
    *out << place.left << "," << place.top << " " << place.width << "x" << place.height;
}

// The font a control shows: the em in pixels at 96 dpi and the style. The family is left to each
// toolkit's own tests: Qt shows the described fonts' installed relatives.
struct ShownFont {
    int pixels = 0;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const ShownFont&, const ShownFont&) = default;
};

inline void PrintTo(const ShownFont& font, std::ostream* out)
{
    *out << font.pixels << " px" << (font.bold ? " bold" : "") << (font.italic ? " italic" : "");
}

// A box as it was shown, its texts in UTF-8 with line feeds between lines.
struct Box {
    std::string caption;
    std::string text;
    friend bool operator==(const Box&, const Box&) = default;
};

inline void PrintTo(const Box& box, std::ostream* out)
{
    *out << "\"" << box.caption << "\": \"" << box.text << "\"";
}

// A caption as shown: each "&" that marks the next letter as the accelerator left out, "&&"
// shown as one "&".
inline std::string WithoutAcceleratorMark(std::string_view caption)
{
    std::string shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

enum class Answer { Enter, Escape, Ok, CloseBox };
enum class Key { Tab, Space, AltI, AltS };

// What a toolkit's test side can do beyond finding controls, clicking them and reading boxes.
struct Abilities {
    bool keyboard = false; // keys and the focus
    bool answers = false; // each box answered as asked; otherwise with its first button
};

class Probe {
public:
    virtual ~Probe() = default;

    // The native control that shows the component named `name`; false when there is none.
    virtual bool HasNative(const std::string& name) = 0;
    // Its caption as shown, without the mark of an accelerator.
    virtual std::string Caption(const std::string& name) = 0;
    virtual Place PlaceOf(const std::string& name) = 0;
    virtual ShownFont FontOf(const std::string& name) = 0;
    // The name of the control that has the keyboard focus; empty for none.
    virtual std::string Focused() = 0;

    virtual void Press(Key key) = 0;
    virtual void Click(const std::string& name) = 0;
    // The window's close box.
    virtual void CloseWindow() = 0;

    // Boxes that open from now on are answered with `answers` in turn; `whileOpen` runs while
    // each is open, before it is answered.
    virtual void AnswerBoxes(std::vector<Answer> answers, std::function<void()> whileOpen) = 0;
    // The boxes seen since AnswerBoxes(), once no more come.
    virtual std::vector<Box> Seen() = 0;
    virtual int MostOpenAtOnce() = 0;

    virtual bool WindowShown() = 0;
    // Whether the application has ended, as closing its main window ends it.
    virtual bool Terminated() = 0;
};

// Defined by each toolkit's test side: an application started with the main window shown and
// active, the focus where the window puts it first.
std::unique_ptr<Probe> StartProgram();
Abilities ToolkitAbilities();

} // namespace conformance
