#include "Routinen.h"

#include "core/Dialogs.h"

#include <cstdint>

using comp::Integer;
using comp::Text;

namespace {

// Unsigned arithmetic wraps by definition; converting back is modular since C++20.
Integer WrappingAdd(Integer a, Integer b)
{
    return static_cast<Integer>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

} // namespace

void TextAusgeben1(Integer Anzahl)
{
    for (Integer i = 0; i < Anzahl; ++i)
        comp::ShowMessage("Hallo, Welt!");
}

void TextAusgeben2(Integer Anzahl, Text Text)
{
    for (Integer i = 0; i < Anzahl; ++i)
        comp::ShowMessage(Text);
}

Integer SummeAusDrei(Integer Zahl1, Integer Zahl2, Integer Zahl3)
{
    return WrappingAdd(WrappingAdd(Zahl1, Zahl2), Zahl3);
}

void MachWas1(Integer Wert)
{
    // The copy is the routine's own; changing it here would leave the caller's variable alone.
    static_cast<void>(Wert);
}

void MachWas2(Integer& Wert)
{
    Wert = WrappingAdd(Wert, 10);
}
