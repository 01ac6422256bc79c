// The routines that the buttons of the main window demonstrate. They know nothing of windows;
// what they show, they show with ShowMessage.
#pragma once

#include "Text.h"

using comp::Integer;
using comp::Text;

// Shows "Hallo, Welt!" Anzahl times, one box after another; nothing for Anzahl <= 0.
void TextAusgeben1(Integer Anzahl);

// Shows Text Anzahl times, one box after another; nothing for Anzahl <= 0. The routine works on
// its own copy of Text.
void TextAusgeben2(Integer Anzahl, Text Text);

// The sum of the three, wrapping around past the 32-bit range as two's complement does.
Integer SummeAusDrei(Integer Zahl1, Integer Zahl2, Integer Zahl3);

// Takes its parameter by value: whatever it did with Wert, the caller would not see it.
void MachWas1(Integer Wert);

// Takes its parameter by reference and adds 10 to the caller's variable, wrapping around.
void MachWas2(Integer& Wert);
