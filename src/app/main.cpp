#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("larkspur"));
    QWidget w;
    w.setWindowTitle(QStringLiteral("Larkspur"));
    w.setFixedSize(320, 410);
    w.setStyleSheet(QStringLiteral("background: black"));
    w.show();
    return app.exec();
}
