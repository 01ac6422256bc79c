// Builds a form's components from its stored description and binds them to the form class:
// each component to the member of its name, each OnClick to the handler of its name.
//
// A form class lists its members and handlers in an explicit table, so that the compiler checks
// every member pointer and only the lookup by name stays dynamic:
//
//     const comp::FormBindings<TForm1> TForm1::Bindings {
//         .ClassName = "TForm1",
//         .Members = { comp::Member<&TForm1::BtnOk>("BtnOk") },
//         .Handlers = { { "BtnOkClick", &TForm1::BtnOkClick } },
//     };
#pragma once

#include "core/Components.h"
#include "core/Description.h"

#include <optional>
#include <string_view>
#include <vector>

namespace comp {

template <class Form> struct MemberBinding {
    std::string_view Name;
    // Stores the component in the member; false when it is of another class.
    bool (*Bind)(Form& form, TComponent& component);
};

template <class Form> struct HandlerBinding {
    std::string_view Name;
    void (Form::*Handler)(TObject* Sender);
};

template <class Form> struct FormBindings {
    std::string_view ClassName;
    std::vector<MemberBinding<Form>> Members;
    std::vector<HandlerBinding<Form>> Handlers;
};

namespace detail {
template <class> struct MemberPointer;
template <class Form, class Control> struct MemberPointer<Control * Form::*> {
    using FormType = Form;
    using ControlType = Control;
};
} // namespace detail

// A table entry binding the component named `name` to the member `Pointer`.
template <auto Pointer> constexpr auto Member(std::string_view name)
{
    using Traits = detail::MemberPointer<decltype(Pointer)>;
    using Form = typename Traits::FormType;
    return MemberBinding<Form> { name, [](Form& form, TComponent& component) {
                                    auto* control
                                        = dynamic_cast<typename Traits::ControlType*>(&component);
                                    form.*Pointer = control;
                                    return control != nullptr;
                                } };
}

// What the loader needs of a form class, with the class itself erased.
class FormBinder {
public:
    FormBinder() = default;
    FormBinder(const FormBinder&) = delete;
    FormBinder& operator=(const FormBinder&) = delete;
    virtual ~FormBinder() = default;

    virtual std::string_view ClassName() const = 0;
    virtual std::vector<std::string_view> MemberNames() const = 0;
    enum class Result { Bound, Unknown, WrongClass };
    virtual Result BindMember(std::string_view name, TComponent& component) = 0;
    virtual std::optional<TNotifyEvent> Handler(std::string_view name) = 0;
};

// Builds `form` from a parsed description. Throws LoadError, naming the line and the word, for
// an unknown class, property, value, member or handler, a duplicate name, a control placed in a
// control that holds none, or a member that the description leaves out.
void BuildForm(TForm& form, const ComponentNode& root, std::string_view source, FormBinder& binder);

// Parses and builds in one step.
template <class Form>
void LoadForm(Form& form, std::string_view description, std::string_view source,
    const FormBindings<Form>& bindings)
{
    class TableBinder final : public FormBinder {
    public:
        TableBinder(Form& form, const FormBindings<Form>& bindings)
            : form_(form)
            , bindings_(bindings)
        {
        }
        std::string_view ClassName() const override { return bindings_.ClassName; }
        std::vector<std::string_view> MemberNames() const override
        {
            std::vector<std::string_view> names;
            for (const auto& member : bindings_.Members)
                names.push_back(member.Name);
            return names;
        }
        Result BindMember(std::string_view name, TComponent& component) override
        {
            for (const auto& member : bindings_.Members) {
                if (member.Name == name)
                    return member.Bind(form_, component) ? Result::Bound : Result::WrongClass;
            }
            return Result::Unknown;
        }
        std::optional<TNotifyEvent> Handler(std::string_view name) override
        {
            for (const auto& handler : bindings_.Handlers) {
                if (handler.Name == name) {
                    return [form = &form_, method = handler.Handler](
                               TObject* sender) { (form->*method)(sender); };
                }
            }
            return std::nullopt;
        }

    private:
        Form& form_;
        const FormBindings<Form>& bindings_;
    };

    TableBinder binder(form, bindings);
    BuildForm(form, ParseDescription(description, source), source, binder);
}

} // namespace comp
