// The widget gallery as a program of its own: `widget_gallery` shows every
// design-system widget in a window for a look by hand.
#include "gallery.h"

#include "ui/theme.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::theme::install();
    QWidget* gallery = buildGallery();
    gallery->setWindowTitle(QStringLiteral("Venkora — komponen"));
    gallery->resize(1280, 720);
    gallery->show();
    return app.exec();
}
