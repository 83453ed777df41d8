// The widget gallery at the two window widths, saved as PNGs under the build
// folder (screenshots/), with the facts a look at them must confirm.
#include "gallery.h"

#include "ui/text_field.h"
#include "ui/theme.h"
#include "common/wait.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

class TestGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::theme::install(); }
    void screenshots_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("800") << 800;
    }
    void screenshots() {
        QFETCH(int, width);
        std::unique_ptr<QWidget> gallery(buildGallery());
        gallery->resize(width, 720);
        gallery->show();
        QApplication::setActiveWindow(gallery.get());
        QVERIFY(QTest::qWaitForWindowActive(gallery.get()));
        auto* focused = gallery->findChild<QLineEdit*>(QStringLiteral("galleryFocusedField"));
        QVERIFY(focused);
        focused->setFocus(Qt::TabFocusReason);
        WAIT_VERIFY(focused->hasFocus());
        // Nothing wider than the window: no horizontal scrolling.
        auto* scroll = static_cast<QScrollArea*>(gallery.get());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        // Every field of a column ends at the same x.
        QMap<int, QList<int>> rightEdges;
        for (auto* f : gallery->findChildren<ui::FieldFrame*>()) {
            if (!f->isVisible()) continue;  // a list's search field that is not in use
            const QPoint tl = f->box()->mapTo(gallery.get(), QPoint(0, 0));
            rightEdges[tl.x()] << tl.x() + f->box()->width();
        }
        for (const auto& edges : rightEdges)
            for (int e : edges) QCOMPARE(e, edges.first());
        const QString dir = QStringLiteral(VENKORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        // The whole page, not only the part in the window.
        QWidget* page = scroll->widget();
        QVERIFY(page->grab().save(dir + QStringLiteral("/gallery_%1.png").arg(width)));
        QVERIFY(gallery->grab().save(dir + QStringLiteral("/gallery_%1_window.png").arg(width)));
    }
};

QTEST_MAIN(TestGallery)
#include "test_gallery.moc"
