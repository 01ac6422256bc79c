// The toolkit on Qt: starting Qt, its event loop, and the application icon.
#include "qt/QtToolkit.h"
#include "core/Application.h"
#include "core/Fonts.h"
#include "qt/QtSupport.h"
#include "startup/DescriptorLimit.h"
#include "startup/SessionBus.h"
#include "startup/StandardStreams.h"

#include "core/MessagePresenter.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

namespace comp::qt {

namespace {

std::filesystem::path RunningExecutable()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path {} : path;
}

// The program's one line where it cannot start, and exit code 1.
[[noreturn]] void ExitRefusing(std::string_view message) noexcept
{
    startup::StderrMuted::WriteToRealStderr(
        ErrorLine(RunningExecutable().filename().string(), message));
    std::_Exit(1);
}

[[noreturn]] void ExitWithoutDisplay() noexcept
{
    ExitRefusing(NoDisplayError().what());
}

// Installed while Qt starts, with stderr muted: Qt's fatal error ends the process with the
// program's one line, its other messages are left out (docs/DESIGN.md, "The start on Linux").
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg)
        ExitWithoutDisplay();
}

class QtToolkit final : public Toolkit {
public:
    explicit QtToolkit(IconImage icon)
        : icon_(icon)
    {
    }

    std::filesystem::path ExecutablePath() const override { return RunningExecutable(); }

    void Start(const std::string& programName) override
    {
        if (application_)
            return;
        programName_ = programName;
        argv_[0] = programName_.data();
        startup::OpenClosedStandardStreams();
        // Too few descriptors make Qt crash or hang (docs/DESIGN.md, "Few descriptors").
        if (const auto shortage = startup::RaiseDescriptorLimit())
            ExitRefusing(startup::TooFewDescriptorsMessage(*shortage));
        {
            const startup::StderrMuted muted;
            // Still with one thread, and silent where the display turns the program away.
            startup::DeclineBusAutolaunch();
            const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
            // Qt would otherwise take options such as -platform or -style from the command line.
            application_.emplace(argc_, argv_);
            qInstallMessageHandler(previous);
        }

        // Closing the main form ends the application; that is the layer's decision, not Qt's.
        application_->setQuitOnLastWindowClosed(false);
        if (!icon_.Xpm.empty())
            QApplication::setWindowIcon(QIcon(QPixmap(icon_.Xpm.data())));
        // The name of the menu entry, which Wayland shells take as the program's app id to find
        // its icon and entry; on X11 they go by the window's class, which the entry names.
        QGuiApplication::setDesktopFileName(QStringLiteral(DEMO_APP_ID));
        InstallAccessibility();
        // The described faces' stand-ins (docs/DESIGN.md, "Fonts").
        for (const std::string_view described : kFacesWithStandIns) {
            QStringList standIns;
            for (const std::string_view face : FaceStandIns(described))
                standIns.append(
                    QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size())));
            QFont::insertSubstitutions(
                QString::fromUtf8(described.data(), static_cast<qsizetype>(described.size())),
                standIns);
        }
    }

    void RunEventLoop() override { application_->exec(); }
    void QuitEventLoop() override { application_->exit(0); }

    std::unique_ptr<MessagePresenter> CreatePresenter() override { return qt::CreatePresenter(); }

    std::unique_ptr<NativeWindow> CreateForm(const TForm& form, FormEvents& events) override
    {
        return CreateWindow(form, events);
    }

private:
    IconImage icon_;
    std::string programName_;
    int argc_ = 1;
    char* argv_[2] = { nullptr, nullptr };
    std::optional<QApplication> application_;
};

} // namespace

std::unique_ptr<Toolkit> CreateToolkit(IconImage icon)
{
    return std::make_unique<QtToolkit>(icon);
}

} // namespace comp::qt
