#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "cli/Cli.h"
#include "exif/ExifDataFiles.h"
#include "exif/ExifGroupFiles.h"
#include "platform/CatalogueFiles.h"
#include "platform/DataFile.h"

#include <QApplication>
#include <QTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The splash: version for one second while the window is made.
void ShowSplash()
{
    QLabel splash;
    splash.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash.setObjectName(QStringLiteral("FrmOpenning"));
    splash.setFixedSize(559, 362);
    splash.setAlignment(Qt::AlignCenter);
    splash.setStyleSheet(QStringLiteral("background:#20324a;color:white;font-size:28px;"));
    splash.setText(QStringLiteral("Mokuranta\n\nVer 5.20"));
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

    // A second start hands its files to the running window and ends.
    moku::SingleInstance instance(QStringLiteral("Mokuranta"));
    if (instance.ForwardToRunning(args))
        return 0;

    // Shift+Ctrl held at start rebuilds the text catalogue from its defaults.
    const bool rebuild = (QGuiApplication::queryKeyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) ==
                         (Qt::ShiftModifier | Qt::ControlModifier);
    if (qEnvironmentVariableIsEmpty("MOKURANTA_NO_SPLASH"))
        ShowSplash();
    // The catalogue, then the EXIF title files, through the same scheme.
    const moku::DataFile ext01(QStringLiteral("EXT01"), moku::DefaultExt01Text);
    const moku::DataFile exk01(QStringLiteral("EXK01"), moku::DefaultExk01Text);
    std::vector<moku::DataFile> exifFiles = {ext01, exk01};
    for (moku::DataFile &f : moku::ExifGroupDataFiles())
        exifFiles.push_back(std::move(f));
    if (moku::StartCatalogue(rebuild, exifFiles))
        moku::FollowExifDataFiles(ext01.workingPath(), exk01.workingPath());

    moku::TFrmMokuranta window(args);
    instance.Listen([&window](const QStringList &files) {
        window.showNormal();
        window.raise();
        window.activateWindow();
        QStringList photos;
        for (const QString &f : files)
            if (f.endsWith(QStringLiteral(".cp2"), Qt::CaseInsensitive))
                window.OpenLayout(f);
            else
                photos << f;
        photos.sort();
        window.PlacePhotos(photos, QPoint(310, 150));
    });
    window.show();
    if (window.WizardAtStart())
        QTimer::singleShot(0, &window, [&window] { window.CmdKantanDesign(); });
    const int rc = app.exec();
    moku::CaptionHintDelete();
    return rc;
}
