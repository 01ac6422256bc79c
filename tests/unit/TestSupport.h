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

// One box the program asked for, with its texts in UTF-8.
struct Box {
    enum class Kind { Message, Dialog, Error };
    Kind kind = Kind::Message;
    std::string caption;
    std::string text;
    // Only for Kind::Dialog.
    comp::TMsgDlgType type = comp::TMsgDlgType::mtCustom;
    comp::TMsgDlgButtons buttons;

    friend bool operator==(const Box&, const Box&) = default;
};

inline Box MessageBox(std::string caption, std::string text)
{
    return { Box::Kind::Message, std::move(caption), std::move(text), {}, {} };
}

inline void PrintTo(const Box& box, std::ostream* out)
{
    static constexpr const char* kinds[] = { "ShowMessage", "MessageDlg", "ShowError" };
    *out << kinds[static_cast<int>(box.kind)] << "(\"" << box.caption << "\", \"" << box.text
         << "\"";
    if (box.kind == Box::Kind::Dialog)
        *out << ", type " << static_cast<int>(box.type);
    *out << ")";
}

// Records every box; `OnBox` runs after a box has been recorded and may throw, as a failing
// toolkit would.
class RecordingPresenter final : public comp::MessagePresenter {
public:
    std::vector<Box> Boxes;
    std::function<void(const Box&)> OnBox;
    comp::TModalResult Answer = comp::TModalResult::mrOk;

    void ShowMessage(const comp::Text& caption, const comp::Text& text) override
    {
        Record({ Box::Kind::Message, caption.ToUtf8(), text.ToUtf8(), {}, {} });
    }
    comp::TModalResult MessageDlg(const comp::Text& caption, const comp::Text& text,
        comp::TMsgDlgType type, comp::TMsgDlgButtons buttons) override
    {
        Record({ Box::Kind::Dialog, caption.ToUtf8(), text.ToUtf8(), type, buttons });
        return Answer;
    }
    void ShowError(const comp::Text& caption, const comp::Text& message) override
    {
        Record({ Box::Kind::Error, caption.ToUtf8(), message.ToUtf8(), {}, {} });
    }

private:
    void Record(Box box)
    {
        Boxes.push_back(std::move(box));
        if (OnBox)
            OnBox(Boxes.back());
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
