// The spinner turns while shown, stops when hidden, and paints its arc.
#include "ui/spinner.h"
#include "ui/theme.h"
#include "common/wait.h"

#include <QImage>
#include <QTest>

class TestSpinner : public QObject {
    Q_OBJECT
private slots:
    void turnsOnlyWhileShown() {
        ui::theme::install();
        QWidget window;
        // The window owns the spinner as its parent and deletes it when the window goes out of
        // scope.
        auto* spin = new ui::Spinner(24, QColor(0xE6, 0x51, 0x00), &window);
        QCOMPARE(spin->sizeHint(), QSize(24, 24));
        QVERIFY(!spin->isSpinning());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(spin->isSpinning());
        // The angle is sampled once the spinner runs; WAIT_VERIFY then polls until it differs,
        // which shows the turning is driven over time.
        const int before = spin->angle();
        WAIT_VERIFY(spin->angle() != before);

        // The arc is drawn in the spinner's colour.
        const QImage image = spin->grab().toImage();
        bool coloured = false;
        for (int y = 0; y < image.height() && !coloured; ++y)
            for (int x = 0; x < image.width() && !coloured; ++x) {
                const QColor c = image.pixelColor(x, y);
                // The spinner's colour is red 230, blue 0, so this pixel test matches it. A single
                // opaque pixel is enough, because anti-aliased edges may not qualify.
                coloured = c.alpha() > 200 && c.red() > 200 && c.blue() < 60;
            }
        QVERIFY(coloured);

        // Only the spinner is hidden while the window stays shown, so turning depends on the
        // spinner's own visibility.
        spin->hide();
        QVERIFY(!spin->isSpinning());
    }
};

QTEST_MAIN(TestSpinner)
#include "test_spinner.moc"
