#include "app/Artwork.h"
#include "app/Icons.h"
#include "app/MainWindow.h"
#include "app/ProgramStart.h"
#include "app/SingleInstance.h"
#include "app/captions/CaptionApplier.h"
#include "cli/Cli.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The splash: our picture with the version for one second while the
// window is made.
void ShowSplash()
{
    QLabel splash;
    splash.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash.setObjectName(QStringLiteral("FrmOpenning"));
    splash.setFixedSize(559, 362);
    splash.setPixmap(QPixmap::fromImage(moku::ProgramArtwork(splash.size(), true)));
    if (QScreen *s = QGuiApplication::primaryScreen())
        splash.move(s->geometry().center() - QPoint(559 / 2, 362 / 2));
    splash.show();
    splash.repaint();
    QApplication::processEvents();
    QThread::msleep(1000);
}

// Qt wants a private runtime folder; sessions without one (ssh, CI) get
// a folder of their own instead of a warning on every start.
void EnsureRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/mokuranta-runtime-" + QByteArray::number(getuid());
    if (::mkdir(dir.constData(), 0700) == 0 || errno == EEXIST) {
        struct stat st {};
        if (::stat(dir.constData(), &st) == 0 && st.st_uid == getuid() && (st.st_mode & 077) == 0)
            qputenv("XDG_RUNTIME_DIR", dir);
    }
}

// A session that ends (logout, `kill`) sends SIGTERM or SIGHUP: the program
// then leaves its event loop and ends as after Close, without asking, so
// the next start does not take it for a crash.
int gQuitPipe[2] = {-1, -1};

void QuitOnSignal(QApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gQuitPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(gQuitPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QApplication::quit(); });
    struct sigaction sa {};
    sa.sa_handler = [](int) {
        const char c = 1;
        [[maybe_unused]] const auto n = ::write(gQuitPipe[0], &c, 1); // async-signal-safe
    };
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    EnsureRuntimeDir();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    if (moku::IsHeadlessCommand(args)) {
        // Headless commands need fonts and painting but no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("Mokuranta"));
        return moku::RunHeadless(args);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mokuranta"));
    QApplication::setApplicationVersion(QLatin1String(moku::kProgramVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral("mokuranta"));
    QTranslator qtTexts;
    moku::UseJapanese(app, qtTexts);
    moku::UseProgramIcons();

    // A second start hands its files to the running window and ends.
    moku::SingleInstance instance(QStringLiteral("Mokuranta"));
    if (instance.ForwardToRunning(args))
        return 0;

    // From here on a failing data file is shown, not only logged.
    moku::InstallDataErrorBoxes();
    // Shift+Ctrl held at start rebuilds the text catalogue from its defaults.
    const bool rebuild = (QGuiApplication::queryKeyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) ==
                         (Qt::ShiftModifier | Qt::ControlModifier);
    if (qEnvironmentVariableIsEmpty("MOKURANTA_NO_SPLASH"))
        ShowSplash();
    const moku::TProgramData data(rebuild);

    moku::TFrmMokuranta window(args);
    instance.Listen([&window](const QStringList &files) {
        window.showNormal();
        window.raise();
        window.activateWindow();
        window.OpenFromShell(files);
    });
    QuitOnSignal(app);
    window.show();
    if (window.WizardAtStart())
        QTimer::singleShot(0, &window, [&window] { window.CmdKantanDesign(); });
    return app.exec();
}
