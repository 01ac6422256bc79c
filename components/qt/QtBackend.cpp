// Starting Qt, its event loop, and the application icon.
#include "Backend.h"
#include "Dialogs.h"
#include "QtSupport.h"
#include "Resources.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace comp::backend {

class Toolkit {
public:
    explicit Toolkit(const std::string& programName)
        : programName_(programName)
    {
        argv_[0] = programName_.data();
        // Qt would otherwise take options such as -platform or -style from the command line.
        application_.emplace(argc_, argv_);
    }

    QApplication& Application() { return *application_; }

private:
    std::string programName_;
    int argc_ = 1;
    char* argv_[2] = { nullptr, nullptr };
    std::optional<QApplication> application_;
};

void ToolkitDeleter::operator()(Toolkit* toolkit) const noexcept
{
    delete toolkit;
}

namespace {

// Installed while Qt starts. When no platform can start, Qt reports a fatal error and would
// abort the process; this ends it with one clear line and exit code 1 instead. Qt's own
// warnings from the platform plugin say the same at more length, so they are left out.
void StartupMessageHandler(
    QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
            "%s: Keine grafische Anzeige erreichbar, das Programm kann nicht starten.\n",
            ExecutablePath().filename().c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0)
        return;
    std::fprintf(
        stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

} // namespace

std::filesystem::path ExecutablePath()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path {} : path;
}

ToolkitPtr StartToolkit(const std::string& programName)
{
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
    ToolkitPtr toolkit(new Toolkit(programName));
    qInstallMessageHandler(previous);

    QApplication& application = toolkit->Application();
    // Closing the main form ends the application; that is the layer's decision, not Qt's.
    application.setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QPixmap(resources::MAINICON.Xpm.data())));
    // The name of the menu entry, by which shells find the program's icon and entry (Wayland's
    // app id, X11's application id).
    QGuiApplication::setDesktopFileName(QStringLiteral(DEMO_APP_ID));
    InstallFormAccessibility();
    // The fonts of the descriptions are those of another desktop; these are their nearest
    // installed relatives, Liberation Sans being metric-compatible with Arial.
    const QStringList sansSerif { "Liberation Sans", "Arimo", "DejaVu Sans" };
    QFont::insertSubstitutions("MS Sans Serif", sansSerif);
    QFont::insertSubstitutions("Arial", sansSerif);
    return toolkit;
}

void RunEventLoop(Toolkit& toolkit)
{
    toolkit.Application().exec();
}

void QuitEventLoop(Toolkit& toolkit)
{
    toolkit.Application().exit(0);
}

} // namespace comp::backend
