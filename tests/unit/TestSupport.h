// What the unit tests share: a presenter that records the boxes instead of showing them, and a
// fixture with an application object on the headless toolkit that shows its boxes there.
#pragma once

#include "core/Application.h"
#include "core/Dialogs.h"
#include "core/Text.h"
#include "headless/HeadlessToolkit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace unittest {

// One box the program showed: its caption and text in UTF-8, and all it showed as the toolkit
// was asked to draw it.
struct Box {
    std::string caption;
    std::string text;
    comp::BoxDescription shown;

    friend bool operator==(const Box&, const Box&) = default;
};

inline Box Shown(comp::BoxDescription description)
{
    return { description.caption.ToUtf8(), description.text.ToUtf8(), std::move(description) };
}

// The box of ShowMessage.
inline Box MessageBox(const std::string& caption, const std::string& text)
{
    return Shown(comp::DescribeMessage(comp::Text::FromUtf8(caption), comp::Text::FromUtf8(text)));
}

// The box of MessageDlg.
inline Box DialogBox(const std::string& caption, const std::string& text, comp::TMsgDlgType type,
    comp::TMsgDlgButtons buttons)
{
    return Shown(comp::DescribeDialog(
        comp::Text::FromUtf8(caption), comp::Text::FromUtf8(text), type, buttons));
}

// The box of an error that left a handler.
inline Box ErrorBox(const std::string& caption, const std::string& text)
{
    return Shown(comp::DescribeError(comp::Text::FromUtf8(caption), comp::Text::FromUtf8(text)));
}

inline void PrintTo(const Box& box, std::ostream* out)
{
    *out << "(\"" << box.caption << "\", \"" << box.text << "\", icon "
         << static_cast<int>(box.shown.icon) << ", buttons";
    for (const comp::BoxButton& button : box.shown.buttons)
        *out << " " << button.caption.ToUtf8();
    *out << ")";
}

// Records every box; `OnBox` runs after a box has been recorded and may throw, as a failing
// toolkit would. A box is answered with `Answer`.
class RecordingPresenter final : public comp::MessagePresenter {
public:
    std::vector<Box> Boxes;
    std::function<void(const Box&)> OnBox;
    comp::TModalResult Answer = comp::TModalResult::mrOk;

    comp::TModalResult Show(const comp::BoxDescription& box) override
    {
        Boxes.push_back(Shown(box));
        if (OnBox)
            OnBox(Boxes.back());
        return Answer;
    }
};

// The toolkit that draws nothing, standing for an executable at `executable`.
inline std::unique_ptr<comp::Toolkit> Headless(std::filesystem::path executable = {})
{
    return std::make_unique<comp::headless::Toolkit>(std::move(executable));
}

// An application object on the headless toolkit, so without a display, whose boxes are
// recorded. Its title is set to one that no executable name gives, so that a caption taken from
// anywhere but the title shows.
class WithApplication : public ::testing::Test {
protected:
    static constexpr const char* kTitle = "Prüfanwendung";

    WithApplication()
        : app(Keep(std::make_unique<comp::headless::Toolkit>()))
    {
        auto recording = std::make_unique<RecordingPresenter>();
        presenter = recording.get();
        app.SetPresenter(std::move(recording));
        app.Title = comp::Text::FromUtf8(kTitle);
    }

    // The native window of a form, as the toolkit made it.
    comp::headless::Window& WindowOf(const comp::TForm& form) const
    {
        comp::headless::Window* window = toolkit->WindowOf(form);
        if (!window)
            throw std::logic_error("Das Formular hat kein Fenster");
        return *window;
    }

    comp::headless::Toolkit* toolkit = nullptr;
    comp::TApplication app;
    RecordingPresenter* presenter = nullptr;

private:
    std::unique_ptr<comp::Toolkit> Keep(std::unique_ptr<comp::headless::Toolkit> made)
    {
        toolkit = made.get();
        return made;
    }
};

} // namespace unittest
