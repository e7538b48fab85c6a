// Every test program runs with a GUI application object (fonts, painting;
// widgets for the window tests) on the offscreen platform, so no display is
// needed, and as a private user: home, XDG and runtime folders of its own, so
// no test reads or writes the real user's files.

#ifdef MOKU_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include "common/TestEnv.h"
#include "common/TestPictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku::test;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/mokuranta-test-home-XXXXXX"));
    if (!home.isValid())
        return 2;
    const auto folder = [&](const char *name) {
        QDir(home.path()).mkpath(QLatin1String(name));
        return QFile::encodeName(home.filePath(QLatin1String(name)));
    };
    const ScopedEnv env[] = {
        {"HOME", QFile::encodeName(home.path())},
        {"XDG_CONFIG_HOME", folder("config")},
        {"XDG_DATA_HOME", folder("data")},
        {"XDG_CACHE_HOME", folder("cache")},
        {"XDG_DOCUMENTS_DIR", folder("docs")},
        {"XDG_RUNTIME_DIR", folder("runtime")}, // 0700, as QTemporaryDir makes its folders
    };
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    FinishTestPictures(result != 0);
    return result;
}
