// Entry point: bring up the application on this system's toolkit, create the main window and run
// until it is closed.
#include "TForm1.h"
#include "core/Application.h"
#include "core/Resources.h"

#if defined(__EMSCRIPTEN__)
#include "web/WebToolkit.h"
namespace toolkit = comp::web;
#elif defined(_WIN32)
#include "win32/Win32Toolkit.h"
namespace toolkit = comp::win32;
#else
#include "qt/QtToolkit.h"
namespace toolkit = comp::qt;
#endif

using comp::Application;

int main()
{
    return comp::RunProgram([] { return toolkit::CreateToolkit(comp::resources::MAINICON); },
        [] {
            Application->Initialize();
            Application->CreateForm(Form1);
            Application->Run();
        });
}
