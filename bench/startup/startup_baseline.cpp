// A minimal Qt Widgets window program: the same window, one painted widget.

#include "first_frame.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {
class Plain : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x00, 0x79, 0x6B)); }
};
}  // namespace

int main(int argc, char** argv) {
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    (void)argc;
    Plain window;
    window.setWindowTitle(QStringLiteral("Venkora"));
    window.move(10, 10);
    window.resize(1280, 720);
    new FirstFrameWatcher(&window, [] { QCoreApplication::quit(); });
    window.show();
    return app.exec();
}
