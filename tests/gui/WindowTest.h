// The fixture of the GUI tests that need the main window: a fresh form for each test function,
// shown and active as a user finds it, and gone afterwards.
#pragma once

#include "TForm1.h"

#include <QObject>
#include <QWidget>

#include <memory>

namespace guitest {

class WindowTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TForm1> form;
    QWidget* window = nullptr;

protected slots:
    void init();
    void cleanup();
};

} // namespace guitest
