// The routines that the buttons of the main window demonstrate. They know nothing of windows;
// what they show, they show with ShowMessage.
#pragma once

#include "core/Text.h"

// Shows "Hallo, Welt!" Anzahl times, one box after another; nothing for Anzahl <= 0.
void TextAusgeben1(comp::Integer Anzahl);

// Shows Text Anzahl times, one box after another; nothing for Anzahl <= 0. The routine works on
// its own copy of Text.
void TextAusgeben2(comp::Integer Anzahl, comp::Text Text);

// The sum of the three, wrapping around past the 32-bit range as two's complement does.
comp::Integer SummeAusDrei(comp::Integer Zahl1, comp::Integer Zahl2, comp::Integer Zahl3);

// Takes its parameter by value: whatever it did with Wert, the caller would not see it.
void MachWas1(comp::Integer Wert);

// Takes its parameter by reference and adds 10 to the caller's variable, wrapping around.
void MachWas2(comp::Integer& Wert);
