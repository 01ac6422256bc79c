/*
 * Builds a form's native window by walking its control tree and handing each control to the window
 * with its font, shown caption, background and tab position worked out. The tab sequence is
 * computed once, before the walk, and serves both the single placements and the closing call that
 * passes it whole.
 */
#include "core/FormBuilder.h"

#include "core/TabOrder.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace comp {

namespace {

class Builder {
public:
    Builder(TForm& form, NativeWindow& window)
        : window_(window)
        , sequence_(TabSequence(form))
    {
        // Indexes the sequence by control, because the walk follows creation order, not tab order;
        // a control outside the sequence gets -1.
        for (std::size_t i = 0; i < sequence_.size(); ++i)
            tabPositions_[sequence_[i]] = static_cast<int>(i);
    }

    // `behind` is the colour the parent shows.
    void AddChildren(const TWinControl& parent, TColor behind)
    {
        for (TControl* control : parent.Controls()) {
            const auto position = tabPositions_.find(control);
            const auto* label = dynamic_cast<const TLabel*>(control);
            const bool fills = FillsBackground(*control);
            const ControlPlacement placement {
                .parent = parent,
                .font = control->EffectiveFont(),
                .ownFont = !control->ParentFont,
                .sizeToText = label && label->AutoSize,
                .tabPosition = position == tabPositions_.end() ? -1 : position->second,
                .heading = IsHeading(*control),
                .caption = ShownCaption(*control),
                .background = fills ? control->Color : behind,
                .fillsBackground = fills,
            };
            // The parent goes in before its children, so the window already knows it when they
            // name it as theirs.
            control->AddTo(window_, placement);
            // A label on a clWindow panel gets clWindow whatever its own Color says; a container
            // that fills nothing passes on the colour it received.
            if (const auto* container = dynamic_cast<const TWinControl*>(control))
                AddChildren(*container, placement.background);
        }
    }

    void Finish() { window_.Finish(std::span<TWinControl* const>(sequence_)); }

private:
    NativeWindow& window_;
    std::vector<TWinControl*> sequence_;
    std::map<const TControl*, int> tabPositions_;
};

} // namespace

// A captioned panel stops being a heading as soon as it holds a control.
bool IsHeading(const TControl& control)
{
    const auto* panel = dynamic_cast<const TPanel*>(&control);
    return panel && panel->Controls().empty() && !panel->Caption.IsEmpty();
}

// The cast to TButton also matches TBitBtn, which derives from it.
bool MarksAccelerator(const TControl& control)
{
    return dynamic_cast<const TButton*>(&control) || dynamic_cast<const TGroupBox*>(&control);
}

CaptionParts ShownCaption(const TControl& control)
{
    std::u16string caption = control.Caption.ToUtf16(u"\n");
    if (MarksAccelerator(control))
        return ParseCaption(caption);
    // Other controls show '&' as written, so a label "A & B" keeps it.
    return { .text = std::move(caption), .mnemonic = std::nullopt, .mnemonicAt = std::nullopt };
}

bool FillsBackground(const TControl& control)
{
    return dynamic_cast<const TPanel*>(&control) || dynamic_cast<const TGroupBox*>(&control);
}

std::unique_ptr<NativeWindow> BuildWindow(Toolkit& toolkit, TForm& form, FormEvents& events)
{
    std::unique_ptr<NativeWindow> window = toolkit.CreateForm(form, events);
    Builder builder(form, *window);
    // The form is no child of its own, so its colour enters the walk here.
    builder.AddChildren(form, form.Color);
    builder.Finish();
    return window;
}

} // namespace comp
