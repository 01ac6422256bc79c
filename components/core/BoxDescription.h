// What a box shows and how it answers, decided once for every toolkit, which only draws it; and
// the values the application's boxes take and give.
#pragma once

#include "core/BoxText.h"
#include "core/Components.h"
#include "core/Text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace comp {

enum class TMsgDlgType : std::uint8_t {
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};
enum class TMsgDlgBtn : std::uint8_t { mbYes, mbNo, mbOK, mbCancel };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
enum class TModalResult : std::uint8_t { mrNone, mrOk, mrCancel, mrYes, mrNo };

enum class BoxIcon : std::uint8_t { None, Warning, Error, Information, Question };

// Where a box's row of buttons stands below its text.
enum class BoxButtonRow : std::uint8_t { BottomRight, BottomCentre };

struct BoxButton {
    TMsgDlgBtn kind;
    // With its accelerator mark (core/Caption.h).
    Text caption;
    TModalResult result;
    friend bool operator==(const BoxButton&, const BoxButton&) = default;
};

struct BoxDescription {
    Text caption;
    Text text;
    BoxIcon icon = BoxIcon::None;
    // What assistive technology reads for the icon; empty without one.
    Text iconName;
    // In the order they stand, left to right.
    std::vector<BoxButton> buttons;
    // Index into `buttons` of the one Enter presses.
    std::size_t defaultButton = 0;
    // Index into `buttons` of the one Escape and the close box answer; none where they do nothing
    // (docs/DESIGN.md, "The boxes").
    std::optional<std::size_t> escapeButton;
    BoxButtonRow buttonRow = BoxButtonRow::BottomRight;
    // The answer of a box that closes without a button being chosen (the program ends while it
    // is open, or the toolkit destroys it): the Escape button's, else Cancel.
    TModalResult closedResult = TModalResult::mrCancel;

    // What Ctrl+C in the box copies.
    std::u16string CopyText(BoxTextStyle style) const;

    friend bool operator==(const BoxDescription&, const BoxDescription&) = default;
};

// A box's text wraps where it would run wider than this share of the screen's width.
inline constexpr double kBoxTextScreenShare = 0.5;
// The widest a box's text runs, in pixels, on a screen `screenWidth` pixels wide.
int BoxTextMaxWidth(int screenWidth);

// What a box's title bar holds beside its caption, in the toolkit's pixels.
struct TitleBarMeasures {
    // The caption's advance in the font the toolkit measures it in.
    int captionAdvance = 0;
    // One of the title bar's buttons.
    int button = 0;
    // One of the frame's side edges; 0 where the width asked for is the box's inside.
    int edge = 0;
};
// The width a box needs for its title bar to show its caption whole (docs/DESIGN.md, "The
// boxes").
int BoxWidthForCaption(const TitleBarMeasures& measures);

// ShowMessage's box: no icon, one "OK".
BoxDescription DescribeMessage(const Text& caption, const Text& text);
// The typed dialog: the type's icon and the requested buttons, one "OK" where none is requested.
BoxDescription DescribeDialog(
    const Text& caption, const Text& text, TMsgDlgType type, TMsgDlgButtons buttons);
// The box of an error that left an event handler: the error icon, one "OK".
BoxDescription DescribeError(const Text& caption, const Text& message);

} // namespace comp
