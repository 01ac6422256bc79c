// The application icon: 32 x 32 pixels in at most 16 colours, drawn as a small message box.
#include "Resources.h"

namespace {

const char* const xpm[] = {
    "32 32 7 1",
    "  c None",
    "b c #0000FF",
    "d c #808080",
    "g c #C0C0C0",
    "k c #000000",
    "n c #000080",
    "w c #FFFFFF",
    "                                ",
    "                                ",
    "                                ",
    " kkkkkkkkkkkkkkkkkkkkkkkkkkkkk  ",
    " knnnnnnnnnnnnnnnnnnnnnnnnnnnk  ",
    " knbbbbbbbbbbnnnnnnnnnnnggggnkdd",
    " knbbbbbbbbbbnnnnnnnnnnngkkgnkdd",
    " knbbbbbbbbbbnnnnnnnnnnngkkgnkdd",
    " knbbbbbbbbbbnnnnnnnnnnnggggnkdd",
    " knnnnnnnnnnnnnnnnnnnnnnnnnnnkdd",
    " kgggggggggggggggggggggggggggkdd",
    " kgggggggggggggggggggggggggggkdd",
    " kgggkkkkkkkkkkkkkkkkkkkkkgggkdd",
    " kgggkkkkkkkkkkkkkkkkkkkkkgggkdd",
    " kgggggggggggggggggggggggggggkdd",
    " kgggkkkkkkkkkkkkkkkgggggggggkdd",
    " kgggkkkkkkkkkkkkkkkgggggggggkdd",
    " kgggggggggggggggggggggggggggkdd",
    " kgggggggggggggggggggggggggggkdd",
    " kgggggggggwwwwwwwwwwkgggggggkdd",
    " kgggggggggwggggggggdkgggggggkdd",
    " kgggggggggwggggggggdkgggggggkdd",
    " kgggggggggwggggggggdkgggggggkdd",
    " kgggggggggwggggggggdkgggggggkdd",
    " kgggggggggwdddddddddkgggggggkdd",
    " kgggggggggkkkkkkkkkkkgggggggkdd",
    " kgggggggggggggggggggggggggggkdd",
    " kgggggggggggggggggggggggggggkdd",
    " kkkkkkkkkkkkkkkkkkkkkkkkkkkkkdd",
    "   ddddddddddddddddddddddddddddd",
    "   ddddddddddddddddddddddddddddd",
    "                                ",
};

} // namespace

namespace comp::resources {
const IconImage MAINICON { xpm };
} // namespace comp::resources
