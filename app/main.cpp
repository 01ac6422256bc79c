// Entry point: bring up the application on this system's toolkit, create the main window and run
// until it is closed.
#include "Application.h"
#include "Resources.h"
#include "TForm1.h"

#ifdef _WIN32
#include "Win32Toolkit.h"
namespace toolkit = comp::win32;
#else
#include "QtToolkit.h"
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
