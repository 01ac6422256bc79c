// The conformance suite's probe on the toolkit that draws nothing: its native controls are the
// records it keeps, at the place the core gave their components; its boxes are answered at once,
// each by its first button, so it offers no keyboard and no choice of answer.
#include "Probe.h"
#include "TForm1.h"
#include "core/Application.h"
#include "core/MessagePresenter.h"
#include "headless/HeadlessToolkit.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace conformance {
namespace {

// Swaps in place, one carriage return for one line feed, which suits texts whose lines are joined
// by a lone carriage return: "a\rb" becomes "a\nb". No byte of a multi-byte UTF-8 character equals
// '\r', so umlauts stay whole.
std::string Utf8Lines(const comp::Text& text)
{
    std::string utf8 = text.ToUtf8();
    std::ranges::replace(utf8, '\r', '\n');
    return utf8;
}

class Boxes final : public comp::MessagePresenter {
public:
    std::vector<Box> seen;
    std::function<void()> whileOpen;
    int open = 0;
    int mostOpen = 0;

    // Runs wholly inside the caller's call: the box is recorded before the callback, so whileOpen
    // already finds it in seen, and the answer is returned without waiting for input.
    comp::TModalResult Show(const comp::BoxDescription& box) override
    {
        ++open;
        // A box opened from within whileOpen nests this call, so open reaches 2 and mostOpen keeps
        // it; two boxes in succession leave it at 1.
        mostOpen = std::max(mostOpen, open);
        seen.push_back({ Utf8Lines(box.caption), Utf8Lines(box.text) });
        if (whileOpen)
            whileOpen();
        --open;
        // Needs a description with at least one button, as front() of an empty list is undefined.
        return box.buttons.front().result;
    }
};

class HeadlessProbe final : public Probe {
public:
    HeadlessProbe()
        : application_(Keep(std::make_unique<comp::headless::Toolkit>("/opt/demo/Demoprogramm")))
    {
        auto boxes = std::make_unique<Boxes>();
        // The pointer is taken before the move hands the presenter to the application; it stays
        // for reading the record and owns nothing.
        boxes_ = boxes.get();
        application_.SetPresenter(std::move(boxes));
        application_.Initialize();
        application_.CreateForm(Form1);
        Form1->Show();
    }

    bool HasNative(const std::string& name) override { return Native(name) != nullptr; }
    std::string Caption(const std::string& name) override
    {
        const comp::headless::Control* control = Native(name);
        return control ? WithoutAcceleratorMark(control->component->Caption.ToUtf8())
                       : std::string();
    }
    Place PlaceOf(const std::string& name) override
    {
        const comp::headless::Control* control = Native(name);
        if (!control)
            return {};
        Place place { control->component->Left, control->component->Top, control->component->Width,
            control->component->Height };
        // Adds the offset of each container up to the form, whose own position is left out because
        // a Place counts from its client area. A button at 16,64 in a group box at 16,96 gives
        // 32,160.
        for (const comp::TWinControl* parent = control->parent;
             parent && parent != &Window().Form(); parent = ParentOf(*parent)) {
            place.left += parent->Left;
            place.top += parent->Top;
        }
        return place;
    }
    ShownFont FontOf(const std::string& name) override
    {
        const comp::headless::Control* control = Native(name);
        if (!control)
            return {};
        // A negative height is the em in pixels, so -11 is reported as 11.
        return { -control->font.Height, control->font.Style.Contains(comp::TFontStyle::fsBold),
            control->font.Style.Contains(comp::TFontStyle::fsItalic) };
    }
    std::string Focused() override { return {}; }
    void Press(Key /*key*/) override { }
    void Click(const std::string& name) override { Window().Click(name); }
    void CloseWindow() override { Window().RequestClose(); }
    // The answers are dropped, as Show() picks the first button. Record and maximum start afresh
    // here, while open is left to the calls that count it.
    void AnswerBoxes(std::vector<Answer> /*answers*/, std::function<void()> whileOpen) override
    {
        boxes_->seen.clear();
        boxes_->mostOpen = 0;
        boxes_->whileOpen = std::move(whileOpen);
    }
    std::vector<Box> Seen() override { return boxes_->seen; }
    int MostOpenAtOnce() override { return boxes_->mostOpen; }
    bool WindowShown() override { return Window().Shown(); }
    bool Terminated() override { return application_.Terminated(); }

private:
    std::unique_ptr<comp::Toolkit> Keep(std::unique_ptr<comp::headless::Toolkit> made)
    {
        toolkit_ = made.get();
        return made;
    }
    // Dereferences unchecked, so Form1 must have its window by the first call; the constructor
    // sees to that.
    comp::headless::Window& Window() { return *toolkit_->WindowOf(*Form1); }
    const comp::headless::Control* Native(const std::string& name)
    {
        for (const comp::headless::Control& control : Window().Controls()) {
            if (control.component->Name.ToUtf8() == name)
                return &control;
        }
        return nullptr;
    }
    const comp::TWinControl* ParentOf(const comp::TWinControl& container)
    {
        for (const comp::headless::Control& control : Window().Controls()) {
            if (control.component == &container)
                return control.parent;
        }
        return nullptr;
    }

    // Must stay declared before application_: that member's initializer calls Keep(), which sets
    // this pointer, and a later declaration would reset it to null afterwards.
    comp::headless::Toolkit* toolkit_ = nullptr;
    comp::TApplication application_;
    Boxes* boxes_ = nullptr;
};

} // namespace

std::unique_ptr<Probe> StartProgram()
{
    return std::make_unique<HeadlessProbe>();
}

Abilities ToolkitAbilities()
{
    // Both abilities stay false, in keeping with the empty Press() and Focused() and the ignored
    // answers.
    return {};
}

} // namespace conformance
