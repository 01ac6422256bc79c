// A stored description from anywhere, parsed, loaded into a form and built on the headless
// toolkit, every button then clicked once: whatever the input, the parser and the loader either
// build the form or throw LoadError, and nothing crashes, leaks or reads out of bounds (the
// sanitizers watch).
#include "core/Application.h"
#include "core/Components.h"
#include "core/Description.h"
#include "core/Loader.h"
#include "core/Text.h"
#include "headless/HeadlessToolkit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Takes every component into the form and every method ending in "Click" as its handler, so
// that any tree of known classes is built rather than refused for a name.
class AnyMemberBinder final : public comp::FormBinder {
public:
    std::string_view ClassName() const override { return "TForm1"; }
    std::vector<std::string_view> MemberNames() const override { return {}; }
    Result BindMember(std::string_view /*name*/, comp::TComponent& /*component*/) override
    {
        return Result::Bound;
    }
    std::optional<comp::TNotifyEvent> Handler(std::string_view name) override
    {
        if (!name.ends_with("Click"))
            return std::nullopt;
        return [](comp::TObject* sender) {
            const auto* control = dynamic_cast<comp::TControl*>(sender);
            comp::Application->ShowMessageBox(
                comp::Text::FromUtf8("Klick"), control ? control->Caption : comp::Text());
        };
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<comp::ComponentNode> root;
    try {
        root = comp::ParseDescription(text, "FUZZ");
    } catch (const comp::LoadError&) {
        return 0;
    }

    auto made = std::make_unique<comp::headless::Toolkit>();
    comp::headless::Toolkit& toolkit = *made;
    comp::TApplication app(std::move(made));
    comp::TForm form;
    try {
        AnyMemberBinder binder;
        comp::BuildForm(form, *root, "FUZZ", binder);
    } catch (const comp::LoadError&) {
        return 0;
    }
    app.CreateWindowFor(form);
    form.Show();
    comp::headless::Window* window = toolkit.WindowOf(form);
    if (!window)
        std::abort();
    std::vector<std::string> buttons;
    for (const comp::headless::Control& control : window->Controls()) {
        if (control.button)
            buttons.push_back(control.component->Name.ToUtf8());
    }
    for (const std::string& name : buttons)
        window->Click(name);
    window->RequestClose();
    return 0;
}
