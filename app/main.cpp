#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mokuranta"));
    QLabel placeholder(QStringLiteral("Mokuranta"));
    placeholder.show();
    return app.exec();
}
