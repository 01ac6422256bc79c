// Entry point: bring up the application, create the main window and run until it is closed.
#include "Application.h"
#include "TForm1.h"

using comp::Application;

int main()
{
    return comp::RunProgram([] {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    });
}
