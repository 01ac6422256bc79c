/*
 * Rebuilds the form around each test function, dropping the borrowed window pointer before its
 * form.
 */
#include "WindowTest.h"

#include "GuiTest.h"

#include <QTest>

namespace guitest {

void WindowTest::init()
{
    form = std::make_unique<TForm1>();
    window = ShowActive(*form);
    QVERIFY(window);
}

void WindowTest::cleanup()
{
    window = nullptr;
    form.reset();
}

} // namespace guitest
