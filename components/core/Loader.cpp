/*
 * Turns a parsed description into live controls through constexpr tables that map class names to
 * factories and property names to setters. Builder walks the tree depth first: it creates a
 * control, names it, gives it a parent, applies its properties, binds it to the form's member and
 * then descends into its children. Setters convert the parsed value to the field's type and write
 * it. The first mismatch throws a LoadError with the source line, and nothing done before it is
 * rolled back.
 */
#include "core/Loader.h"

#include <limits>
#include <set>
#include <span>

namespace comp {

namespace {

// Passed to every setter so that it can report errors and look up handlers. It owns neither part,
// so both must outlive the Builder.
struct Context {
    std::string_view source;
    FormBinder& binder;
};

// Being [[noreturn]], it lets the converters below end in a call to it without returning a value.
[[noreturn]] void Fail(const Context& context, const PropertyNode& property, std::string word,
    std::string_view problem)
{
    throw LoadError(context.source, property.line, std::move(word), problem);
}

// Accepts only the exact alternative the parser stored, with no conversion: a quoted number is not
// a number here. The reference points into the node, so it is valid only while the description
// tree lives.
template <class T>
const T& Expect(const Context& context, const PropertyNode& property, std::string_view expected)
{
    if (const T* value = std::get_if<T>(&property.value))
        return *value;
    Fail(context, property, property.name, expected);
}

Integer AsInteger(const Context& context, const PropertyNode& property)
{
    // The range is checked while the value is still a long long, before the narrowing cast:
    // 2147483648 is reported, not wrapped to a negative number.
    const long long value = Expect<long long>(context, property, "Zahl erwartet für");
    if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max())
        Fail(context, property, std::to_string(value), "Zahl außerhalb des Bereichs:");
    return static_cast<Integer>(value);
}

Text AsText(const Context& context, const PropertyNode& property)
{
    const std::string& utf8 = Expect<std::string>(context, property, "Text erwartet für");
    try {
        return Text::FromUtf8(utf8);
    } catch (const EncodingError&) {
        // Rethrown as a LoadError because EncodingError knows nothing of the source line.
        Fail(context, property, utf8, "Zeichen, die Windows-1252 nicht kennt, in");
    }
}

template <class E> struct EnumName {
    std::string_view name;
    E value;
};

// Compares names exactly, case included, and takes the array by reference so that its length is
// deduced from the table.
template <class E, std::size_t N>
E Lookup(const Context& context, const PropertyNode& property, const std::string& name,
    const EnumName<E> (&names)[N])
{
    for (const auto& entry : names) {
        if (entry.name == name)
            return entry.value;
    }
    Fail(context, property, name, "unbekannter Wert");
}

template <class E, std::size_t N>
E AsEnum(const Context& context, const PropertyNode& property, const EnumName<E> (&names)[N])
{
    return Lookup(context, property,
        Expect<Identifier>(context, property, "Bezeichner erwartet für").name, names);
}

// The values "true" and "false" arrive as identifiers, so they go through the same lookup as any
// enumeration.
constexpr EnumName<bool> kBooleans[] = { { "false", false }, { "true", true } };
constexpr EnumName<TColor> kColors[] = { { "clBtnFace", TColor::clBtnFace },
    { "clWindowText", TColor::clWindowText }, { "clWindow", TColor::clWindow },
    { "clBlack", TColor::clBlack }, { "clWhite", TColor::clWhite }, { "clNavy", TColor::clNavy } };
constexpr EnumName<TFontStyle> kFontStyles[]
    = { { "fsBold", TFontStyle::fsBold }, { "fsItalic", TFontStyle::fsItalic },
          { "fsUnderline", TFontStyle::fsUnderline }, { "fsStrikeOut", TFontStyle::fsStrikeOut } };
constexpr EnumName<TFontCharset> kCharsets[]
    = { { "DEFAULT_CHARSET", TFontCharset::DEFAULT_CHARSET },
          { "ANSI_CHARSET", TFontCharset::ANSI_CHARSET } };
constexpr EnumName<TPosition> kPositions[]
    = { { "poDesigned", TPosition::poDesigned }, { "poScreenCenter", TPosition::poScreenCenter } };
constexpr EnumName<TBitBtnKind> kKinds[] = { { "bkCustom", TBitBtnKind::bkCustom },
    { "bkHelp", TBitBtnKind::bkHelp }, { "bkClose", TBitBtnKind::bkClose } };

using Setter = void (*)(TComponent&, const PropertyNode&, const Context&);

// The setter is a plain function pointer, which keeps the tables constexpr; a lambda used in them
// must therefore capture nothing.
struct PropertyInfo {
    std::string_view name;
    Setter set;
};

template <class> struct ClassOf;
// Recovers the class from a member pointer's type, so that a table entry need not state it a
// second time.
template <class Class, class Value> struct ClassOf<Value Class::*> {
    using Type = Class;
};

// The downcast is unchecked. It holds because FindProperty offers a component only the properties
// of its own class and that class's bases.
template <auto Pointer> auto& Field(TComponent& component)
{
    using Class = typename ClassOf<decltype(Pointer)>::Type;
    return static_cast<Class&>(component).*Pointer;
}

template <auto Pointer> void SetInteger(TComponent& c, const PropertyNode& p, const Context& x)
{
    Field<Pointer>(c) = AsInteger(x, p);
}
template <auto Pointer> void SetText(TComponent& c, const PropertyNode& p, const Context& x)
{
    Field<Pointer>(c) = AsText(x, p);
}
// `Names` is bound as a reference to the table, which keeps the array size that AsEnum needs.
template <auto Pointer, auto& Names>
void SetEnum(TComponent& c, const PropertyNode& p, const Context& x)
{
    Field<Pointer>(c) = AsEnum(x, p, Names);
}

// Assigning any part of a control's font gives it a font of its own.
TFont& OwnFont(TComponent& component)
{
    auto& control = static_cast<TControl&>(component);
    // Properties apply in the order of the description, so a ParentFont that follows a font
    // property overrides this again.
    control.ParentFont = false;
    return control.Font;
}

// A dotted name such as "Font.Height" is matched whole, as one property name.
constexpr PropertyInfo kControlProperties[] = {
    { "Left", SetInteger<&TControl::Left> },
    { "Top", SetInteger<&TControl::Top> },
    { "Width", SetInteger<&TControl::Width> },
    { "Height", SetInteger<&TControl::Height> },
    { "Caption", SetText<&TControl::Caption> },
    { "Color", SetEnum<&TControl::Color, kColors> },
    { "ParentFont", SetEnum<&TControl::ParentFont, kBooleans> },
    { "Font.Name",
        [](TComponent& c, const PropertyNode& p, const Context& x) {
            OwnFont(c).Name = AsText(x, p);
        } },
    { "Font.Height",
        [](TComponent& c, const PropertyNode& p, const Context& x) {
            OwnFont(c).Height = AsInteger(x, p);
        } },
    { "Font.Color",
        [](TComponent& c, const PropertyNode& p, const Context& x) {
            OwnFont(c).Color = AsEnum(x, p, kColors);
        } },
    { "Font.Charset",
        [](TComponent& c, const PropertyNode& p, const Context& x) {
            OwnFont(c).Charset = AsEnum(x, p, kCharsets);
        } },
    { "Font.Style",
        [](TComponent& c, const PropertyNode& p, const Context& x) {
            // The set is collected first and then assigned, so it replaces the earlier style
            // instead of adding to it, and an unknown name leaves the font untouched.
            TFontStyles styles;
            for (const std::string& name : Expect<IdentifierSet>(x, p, "Menge erwartet für"))
                styles.Include(Lookup(x, p, name, kFontStyles));
            OwnFont(c).Style = styles;
        } },
};

constexpr PropertyInfo kWinControlProperties[] = {
    { "TabOrder", SetInteger<&TWinControl::TabOrder> },
    { "TabStop", SetEnum<&TWinControl::TabStop, kBooleans> },
};

constexpr PropertyInfo kFormProperties[] = {
    { "Position", SetEnum<&TForm::Position, kPositions> },
    { "PixelsPerInch", SetInteger<&TForm::PixelsPerInch> },
    { "TextHeight", SetInteger<&TForm::TextHeight> },
};

constexpr PropertyInfo kLabelProperties[] = {
    { "AutoSize", SetEnum<&TLabel::AutoSize, kBooleans> },
};

constexpr PropertyInfo kButtonProperties[] = {
    { "WordWrap", SetEnum<&TButton::WordWrap, kBooleans> },
    { "OnClick",
        [](TComponent& c, const PropertyNode& p, const Context& x) {
            const std::string& name
                = Expect<Identifier>(x, p, "Name einer Methode erwartet für").name;
            // The binder turns the method's name into a callable tied to the form; an empty
            // optional means the form class lists no such handler.
            auto handler = x.binder.Handler(name);
            if (!handler)
                Fail(x, p, name, "unbekannte Ereignisbehandlung");
            static_cast<TButton&>(c).OnClick = std::move(*handler);
        } },
};

constexpr PropertyInfo kBitBtnProperties[] = {
    { "Kind", SetEnum<&TBitBtn::Kind, kKinds> },
};

// One control class as the loader sees it. `base` chains to the class whose properties it
// inherits; `create` is null for classes that a description cannot instantiate.
struct ClassInfo {
    std::string_view name;
    const ClassInfo* base;
    std::unique_ptr<TControl> (*create)();
    std::span<const PropertyInfo> properties;
};

// Gives every factory the same signature, whatever the concrete class, so that it fits
// `ClassInfo::create`.
template <class T> std::unique_ptr<TControl> Create()
{
    return std::make_unique<T>();
}

// The `base` links must follow the C++ inheritance, since the setters cast by them. "Left" on a
// TBitBtn is sought in kBitBtn, kButton and kWinControl, and found in kControl.
constexpr ClassInfo kControl { "TControl", nullptr, nullptr, kControlProperties };
constexpr ClassInfo kWinControl { "TWinControl", &kControl, nullptr, kWinControlProperties };
// It has no factory because the form already exists when loading starts, and it is not in
// kRegistry, so a form nested in a form is an unknown class.
constexpr ClassInfo kForm { "TForm", &kWinControl, nullptr, kFormProperties };
constexpr ClassInfo kPanel { "TPanel", &kWinControl, Create<TPanel>, {} };
constexpr ClassInfo kGroupBox { "TGroupBox", &kWinControl, Create<TGroupBox>, {} };
constexpr ClassInfo kLabel { "TLabel", &kControl, Create<TLabel>, kLabelProperties };
constexpr ClassInfo kButton { "TButton", &kWinControl, Create<TButton>, kButtonProperties };
constexpr ClassInfo kBitBtn { "TBitBtn", &kButton, Create<TBitBtn>, kBitBtnProperties };

// The control classes a description may name.
constexpr const ClassInfo* kRegistry[] = { &kPanel, &kGroupBox, &kLabel, &kButton, &kBitBtn };

// Children calls `create` on the result unchecked, so each class entered in kRegistry needs a
// factory.
const ClassInfo* FindClass(std::string_view name)
{
    for (const ClassInfo* info : kRegistry) {
        if (info->name == name)
            return info;
    }
    return nullptr;
}

// Searches from the class itself up to its last base; an entry in a derived class would hide one
// of the same name further up.
const PropertyInfo* FindProperty(const ClassInfo& info, std::string_view name)
{
    for (const ClassInfo* cls = &info; cls; cls = cls->base) {
        for (const PropertyInfo& property : cls->properties) {
            if (property.name == name)
                return &property;
        }
    }
    return nullptr;
}

// Serves one load: the sets of names seen and members bound grow during the walk and are not
// reset.
class Builder {
public:
    Builder(TForm& form, std::string_view source, FormBinder& binder)
        : form_(form)
        , context_ { source, binder }
    {
    }

    void Build(const ComponentNode& root)
    {
        if (root.className != context_.binder.ClassName())
            Fail(root.line, root.className,
                "die Beschreibung gehört nicht zur Klasse "
                    + std::string(context_.binder.ClassName()) + ":");
        Name(form_, root);
        // The form's own properties are applied, and its Loaded() runs, before any of its children
        // is created.
        Apply(form_, root, kForm);
        Children(form_, root);
        // Children rejects a component without a member; this is the reverse check. It has to wait
        // until the whole tree is walked, because a member may belong to a control at any depth.
        for (const std::string_view member : context_.binder.MemberNames()) {
            if (!bound_.contains(member))
                Fail(root.line, std::string(member), "Feld fehlt in der Beschreibung:");
        }
    }

private:
    [[noreturn]] void Fail(int line, std::string word, const std::string& problem) const
    {
        throw LoadError(context_.source, line, std::move(word), problem);
    }

    void Name(TComponent& component, const ComponentNode& node)
    {
        // Names share one set for the whole form, the form's own included, so two controls in
        // different panels cannot have the same name.
        if (!names_.insert(node.name).second)
            Fail(node.line, node.name, "Name doppelt vergeben:");
        component.Name = Text::FromUtf8(node.name);
    }

    void Apply(TComponent& component, const ComponentNode& node, const ClassInfo& info)
    {
        for (const PropertyNode& property : node.properties) {
            const PropertyInfo* known = FindProperty(info, property.name);
            if (!known)
                Fail(property.line, property.name,
                    "unbekannte Eigenschaft von " + node.className + ":");
            known->set(component, property, context_);
        }
        // Called once per component, after its last property, so it sees the final values.
        component.Loaded();
    }

    void Children(TControl& parent, const ComponentNode& node)
    {
        // Leaving early for a node without children lets controls that hold none, such as labels,
        // pass the container check below.
        if (node.children.empty())
            return;
        auto* container = dynamic_cast<TWinControl*>(&parent);
        if (!container || !container->AcceptsControls())
            Fail(node.children.front().line, node.children.front().name,
                node.className + " kann keine Steuerelemente enthalten:");
        for (const ComponentNode& child : node.children) {
            const ClassInfo* info = FindClass(child.className);
            if (!info)
                Fail(child.line, child.className, "unbekannte Klasse");
            // The new control is handed over to the form at once; from here on only the reference
            // is used.
            TControl& control = form_.Insert(info->create());
            Name(control, child);
            // The parent is set before Apply, so the setters and Loaded() run on a control that
            // already has its place in the tree.
            control.SetParent(container);
            Apply(control, child, *info);
            // Controls at every depth bind to the one flat member list of the form class, so each
            // of them needs a member there.
            switch (context_.binder.BindMember(child.name, control)) {
            case FormBinder::Result::Unknown:
                Fail(child.line, child.name,
                    std::string(context_.binder.ClassName()) + " hat kein Feld");
            case FormBinder::Result::WrongClass:
                Fail(child.line, child.name,
                    "das Feld hat eine andere Klasse als " + child.className + ":");
            case FormBinder::Result::Bound:
                break;
            }
            bound_.insert(child.name);
            Children(control, child);
        }
    }

    TForm& form_;
    Context context_;
    // The transparent comparison of these sets lets contains() take a string_view without building
    // a string.
    std::set<std::string, std::less<>> names_;
    std::set<std::string, std::less<>> bound_;
};

} // namespace

void BuildForm(TForm& form, const ComponentNode& root, std::string_view source, FormBinder& binder)
{
    Builder(form, source, binder).Build(root);
}

} // namespace comp
