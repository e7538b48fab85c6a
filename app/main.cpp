#include "cli/Cli.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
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
    QLabel placeholder(QStringLiteral("Mokuranta"));
    placeholder.show();
    return app.exec();
}
