// UI layer: overlays, snack bars, scaffold back button, spline, chart, icons.
#include "router/navigator.h"
#include "ui/chart_view.h"
#include "ui/icons.h"
#include "ui/overlay_host.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/clamped_label.h"
#include "ui/spline.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

class TestUi : public QObject {
    Q_OBJECT
private slots:
    void dialogScrimAnswersNone();
    void dialogClosedFromItsButton();
    void focusReturnsWhenTheLastOverlayCloses();
    void snackBarsQueueAndColour();
    void scaffoldBackFollowsNavigator();
    void splineIsNaturalAndInterpolates();
    void monotoneSplineStaysWithinThePoints_data();
    void monotoneSplineStaysWithinThePoints();
    void monotoneSplineShape();
    void clampedLabelCutsToItsLines_data();
    void clampedLabelCutsToItsLines();
    void chartTooltipOnNearestPoint();
    void iconsRender();
};

void TestUi::dialogScrimAnswersNone() {
    QWidget root;
    root.resize(800, 600);
    root.show();
    auto* host = ui::OverlayHost::install(&root);
    QCOMPARE(ui::OverlayHost::of(&root), host);

    QVariant answer = QStringLiteral("unset");
    bool done = false;
    auto t = host->showDialog(new QLabel("Hapus data?")).then([&](QVariant v) {
        answer = v;
        done = true;
    });
    QCOMPARE(host->count(), 1);
    QVERIFY(host->isVisible());
    // A click beside the card, on the scrim.
    QWidget* layer = host->findChild<QWidget*>(QStringLiteral("overlayDialog"));
    QVERIFY(layer);
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(host->count(), 0);
    QVERIFY(!done);  // completes on the next turn, not inside the click
    QTRY_VERIFY(done);
    QVERIFY(!answer.isValid());
    QVERIFY(!host->isVisible());

    // Not dismissible: the scrim and Escape leave it open.
    bool done2 = false;
    auto t2 = host->showBottomSheet(new QLabel("Tunggu"), false).then([&](QVariant) { done2 = true; });
    layer = host->findChild<QWidget*>(QStringLiteral("overlaySheet"));
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(layer, Qt::Key_Escape);
    QTest::qWait(5);
    QCOMPARE(host->count(), 1);
    QVERIFY(!done2);
    QVERIFY(host->closeTop(7));
    QTRY_VERIFY(done2);

    // A window that goes away with a dialog open answers none.
    QVariant answer3 = QStringLiteral("unset");
    bool done3 = false;
    {
        QWidget gone;
        auto* goneHost = ui::OverlayHost::install(&gone);
        auto t3 = goneHost->showDialog(new QLabel("Simpan?")).then([&](QVariant v) {
            answer3 = v;
            done3 = true;
        });
    }
    QTRY_VERIFY(done3);
    QVERIFY(!answer3.isValid());
}

void TestUi::dialogClosedFromItsButton() {
    QWidget root;
    root.resize(600, 400);
    root.show();
    auto* content = new QWidget;
    auto* l = new QVBoxLayout(content);
    auto* yes = new QPushButton("Ya", content);
    l->addWidget(yes);
    QObject::connect(yes, &QPushButton::clicked, yes, [yes] { ui::OverlayHost::closeFor(yes, true); });
    // of() on a window without a host creates one.
    auto* host = ui::OverlayHost::of(&root);
    QVariant answer;
    bool done = false;
    auto t = host->showDialog(content).then([&](QVariant v) {
        answer = v;
        done = true;
    });
    QPointer<QWidget> guard = content;
    QTest::mouseClick(yes, Qt::LeftButton);
    QTRY_VERIFY(done);
    QCOMPARE(answer.toBool(), true);
    QTRY_VERIFY(!guard);  // the content went later, not inside its own click
}

void TestUi::focusReturnsWhenTheLastOverlayCloses() {
    QWidget root;
    root.resize(600, 400);
    auto* l = new QVBoxLayout(&root);
    auto* first = new QPushButton("Satu", &root);
    auto* page = new QLineEdit(&root);  // the page's focused widget
    l->addWidget(first);
    l->addWidget(page);
    root.show();
    root.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&root));
    page->setFocus();
    QTRY_VERIFY(page->hasFocus());
    auto* host = ui::OverlayHost::install(&root);
    auto* inDialog = new QLineEdit;
    auto t1 = host->showDialog(inDialog);
    inDialog->setFocus();
    auto t2 = host->showBottomSheet(new QLabel("Di atas"));
    QVERIFY(host->closeTop());
    QVERIFY(!page->hasFocus());  // the dialog below is still open
    QVERIFY(host->closeTop());
    QVERIFY(page->hasFocus());
}

void TestUi::snackBarsQueueAndColour() {
    QWidget root;
    root.resize(800, 600);
    root.show();
    auto* snack = ui::SnackBarHost::install(&root);
    QLabel page(&root);  // a page inside the window finds the same host
    QCOMPARE(ui::SnackBarHost::of(&page), snack);
    ui::SnackBarHost::showMessage(&page, "Tersimpan", ui::SnackKind::Success, 60);
    ui::SnackBarHost::showMessage(&page, "Gagal menyimpan: disk penuh", ui::SnackKind::Error, 60);
    ui::SnackBarHost::showMessage(&page, "2 task berhasil dihapus", ui::SnackKind::Warning, 60);
    QCOMPARE(snack->currentText(), QStringLiteral("Tersimpan"));
    QCOMPARE(snack->currentKind(), ui::SnackKind::Success);
    QCOMPARE(snack->grab().toImage().pixelColor(10, snack->height() / 2), QColor(0x2e, 0x7d, 0x32));
    QCOMPARE(snack->pendingCount(), 2);
    QVERIFY(snack->isVisible());
    QTRY_COMPARE(snack->currentText(), QStringLiteral("Gagal menyimpan: disk penuh"));
    QCOMPARE(snack->grab().toImage().pixelColor(10, snack->height() / 2), QColor(0xc6, 0x28, 0x28));
    QTRY_COMPARE(snack->currentKind(), ui::SnackKind::Warning);
    QCOMPARE(snack->grab().toImage().pixelColor(10, snack->height() / 2), QColor(0xef, 0x6c, 0x00));
    QTRY_VERIFY(!snack->isShowing());
    QVERIFY(!snack->isVisible());
    // The default duration is the 4 s of a snack bar.
    snack->showSnackBar("Info");
    QTest::qWait(3500);
    QVERIFY(snack->isShowing());
    QTRY_VERIFY_WITH_TIMEOUT(!snack->isShowing(), 2000);
}

void TestUi::scaffoldBackFollowsNavigator() {
    router::Navigator nav;
    nav.resize(400, 300);
    nav.show();
    auto* first = new ui::Scaffold("Menu");
    nav.resetTo(first, "/menu");
    QVERIFY(!first->backButton()->isVisible());
    auto* second = new ui::Scaffold("Pengaturan");
    bool closed = false;
    auto t = nav.push(second).then([&](QVariant) { closed = true; });
    QTRY_VERIFY(second->isVisible());
    QVERIFY(second->backButton()->isVisible());
    QCOMPARE(second->title(), QStringLiteral("Pengaturan"));
    QTest::mouseClick(second->backButton(), Qt::LeftButton);
    QTRY_VERIFY(closed);
    QCOMPARE(nav.depth(), 1);
    auto* fab = first->setFloatingButton(ui::icon("add"), "Tambah");
    QVERIFY(fab->isVisible());
    QVERIFY(first->rect().contains(fab->geometry()));
}

void TestUi::splineIsNaturalAndInterpolates() {
    ui::NaturalCubicSpline s({{0, 0}, {1, 1}, {2, 0}});
    QCOMPARE(s.valueAt(0), 0.0);
    QCOMPARE(s.valueAt(1), 1.0);
    QCOMPARE(s.valueAt(2), 0.0);
    // Hand-solved: inner second derivative -3, ends 0.
    QVERIFY(qAbs(s.valueAt(0.5) - 0.6875) < 1e-12);
    QVERIFY(qAbs(s.valueAt(1.5) - 0.6875) < 1e-12);
    // Collinear knots stay a straight line.
    ui::NaturalCubicSpline line({{0, 0}, {1, 2}, {3, 6}, {4, 8}});
    for (double x : {0.3, 1.7, 2.5, 3.9}) QVERIFY(qAbs(line.valueAt(x) - 2 * x) < 1e-9);
    const auto pts = line.sample(4);
    QCOMPARE(int(pts.size()), 13);
    QCOMPARE(pts.back(), QPointF(4, 8));
    // A repeated x does not divide by zero.
    ui::NaturalCubicSpline flat({{0, 0}, {1, 5}, {1, 7}, {2, 9}});
    QVERIFY(std::isfinite(flat.valueAt(0.5)));
    QVERIFY(std::isfinite(flat.valueAt(1.5)));
}

void TestUi::monotoneSplineStaysWithinThePoints_data() {
    QTest::addColumn<QList<QPointF>>("knots");
    // A planned S-curve that reaches 100 % and stays there: a natural spline
    // swings above 100 after the last rise.
    QTest::newRow("plan reaching 100") << QList<QPointF>{{0, 0}, {1, 25}, {2, 50}, {3, 100}, {4, 100}, {5, 100}};
    // The dashboard's months: a natural spline dips below 0 before each rise.
    QTest::newRow("costs with empty months") << QList<QPointF>{{0, 0}, {1, 0}, {2, 0}, {3, 20000}, {4, 0}, {5, 60000}};
    // Recorded progress held over weeks: no bump above a recorded value.
    QTest::newRow("actual held flat") << QList<QPointF>{{0, 0}, {1, 0}, {2, 24}, {3, 24}, {4, 32}, {5, 32}};
    QTest::newRow("uneven spacing") << QList<QPointF>{{0, 0}, {0.5, 10}, {3, 11}, {3.2, 90}, {7, 100}};
    QTest::newRow("falling") << QList<QPointF>{{0, 100}, {1, 90}, {2, 10}, {3, 0}};
}

// Every point of the drawn line lies between the two points of its segment,
// and a line through rising points never falls.
void TestUi::monotoneSplineStaysWithinThePoints() {
    QFETCH(QList<QPointF>, knots);
    const ui::MonotoneCubicSpline s(std::vector<QPointF>(knots.begin(), knots.end()));
    for (const QPointF& k : knots) QCOMPARE(s.valueAt(k.x()), k.y());
    const auto pts = s.sample(32);
    QCOMPARE(int(pts.size()), 1 + (knots.size() - 1) * 32);
    for (qsizetype k = 1; k < knots.size(); ++k) {
        const double lo = std::min(knots[k - 1].y(), knots[k].y());
        const double hi = std::max(knots[k - 1].y(), knots[k].y());
        double last = knots[k - 1].y();
        const bool rising = knots[k].y() >= knots[k - 1].y();
        for (int i = 1; i <= 32; ++i) {
            const double x = knots[k - 1].x() + (knots[k].x() - knots[k - 1].x()) * i / 32.0;
            const double y = s.valueAt(x);
            QVERIFY2(y >= lo && y <= hi, qPrintable(QStringLiteral("x %1 y %2").arg(x).arg(y)));
            QVERIFY(rising ? y >= last : y <= last);
            last = y;
        }
    }
}

void TestUi::monotoneSplineShape() {
    // A peak: flat tangent at the top, the end tangents are the end slopes.
    // Hand-computed Hermite at 0.5: 0.125 * 1 + 0.5 * 1 = 0.625 (the natural
    // spline gives 0.6875 and the same peak).
    ui::MonotoneCubicSpline peak({{0, 0}, {1, 1}, {2, 0}});
    QCOMPARE(peak.tangentAt(1), 0.0);
    QVERIFY(qAbs(peak.valueAt(0.5) - 0.625) < 1e-12);
    QVERIFY(qAbs(peak.valueAt(1.5) - 0.625) < 1e-12);
    // Collinear knots stay a straight line.
    ui::MonotoneCubicSpline line({{0, 0}, {1, 2}, {3, 6}, {4, 8}});
    for (double x : {0.3, 1.7, 2.5, 3.9}) QVERIFY(qAbs(line.valueAt(x) - 2 * x) < 1e-9);
    // A repeated x does not divide by zero; one or no knot is a constant.
    ui::MonotoneCubicSpline flat({{0, 0}, {1, 5}, {1, 7}, {2, 9}});
    QVERIFY(std::isfinite(flat.valueAt(0.5)));
    QVERIFY(std::isfinite(flat.valueAt(1.5)));
    QCOMPARE(ui::MonotoneCubicSpline({{2, 4}}).valueAt(7), 4.0);
    QCOMPARE(ui::MonotoneCubicSpline({}).sample(4).size(), size_t(0));
}

void TestUi::clampedLabelCutsToItsLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << "Rumah Tinggal" << 3 << false;
    QTest::newRow("10,000 characters in words") << QString("Gedung ").repeated(1429) << 3 << true;
    QTest::newRow("one word of 10,000") << QString(10000, QChar('A')) << 2 << true;
    QTest::newRow("one line") << QString("Renovasi ").repeated(40) << 1 << true;
}

// A long name is cut to its lines with an ellipsis; the label is never
// taller than those lines, and a short name shows as it is.
void TestUi::clampedLabelCutsToItsLines() {
    QFETCH(QString, text);
    QFETCH(int, maxLines);
    QFETCH(bool, cut);
    QWidget host;
    auto* col = new QVBoxLayout(&host);
    auto* label = new ui::ClampedLabel(text, maxLines);
    col->addWidget(label);
    col->addStretch(1);
    host.resize(300, 600);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const int line = QFontMetrics(label->font()).lineSpacing();
    QVERIFY(label->height() <= maxLines * line + 2);
    QCOMPARE(label->isClamped(), cut);
    QCOMPARE(label->fullText(), text);
    const QStringList lines = label->text().split('\n');
    QVERIFY(lines.size() <= maxLines);
    for (const QString& l : lines) QVERIFY(QFontMetrics(label->font()).horizontalAdvance(l) <= label->width());
    if (cut) {
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QCOMPARE(lines.size(), maxLines);
        QCOMPARE(label->toolTip(), text);
    } else {
        QCOMPARE(label->text(), text);
    }
    // Wider, the text takes fewer lines or more of it shows; never more lines.
    host.resize(900, 600);
    QTRY_VERIFY(label->width() > 800);
    QVERIFY(label->text().split('\n').size() <= maxLines);
    QVERIFY(label->height() <= maxLines * line + 2);
}

void TestUi::chartTooltipOnNearestPoint() {
    ui::ChartView chart;
    chart.resize(500, 320);
    ui::ValueAxis x;
    x.min = 1;
    x.max = 4;
    x.interval = 1;
    x.title = "Minggu Ke-";
    ui::ValueAxis y;
    y.min = 0;
    y.max = 100;
    y.interval = 10;
    y.format = [](double v) { return QString::number(v, 'f', 0) + "%"; };
    QCOMPARE(int(y.ticks().size()), 11);
    QCOMPARE(y.ticks().back(), 100.0);
    chart.setXAxis(x);
    chart.setYAxis(y);
    chart.setSeries({{"Rencana", Qt::blue, {{1, 10}, {2, 40}, {3, 70}, {4, 100}}, ui::ChartSeries::Type::Spline},
                     {"Realisasi", Qt::red, {{1, 5}, {2, 30}, {3, 45}}, ui::ChartSeries::Type::SplineArea}});
    chart.show();
    const QPointF p = chart.toPixel({3, 45});
    chart.hoverAt(p + QPointF(6, -4));
    QCOMPARE(chart.tooltipText(), QStringLiteral("Realisasi: 45%"));
    chart.hoverAt(chart.toPixel({3, 70}) + QPointF(-3, 3));
    QCOMPARE(chart.tooltipText(), QStringLiteral("Rencana: 70%"));
    chart.hoverAt(QPointF(chart.plotArea().center().x() + 200, 2));  // far from every point
    QVERIFY(chart.tooltipText().isEmpty());
    // A tap on a point shows its tooltip too.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.toPixel({2, 40}).toPoint());
    QCOMPARE(chart.tooltipText(), QStringLiteral("Rencana: 40%"));
    // The area of the second series is filled: a pixel below its curve takes its colour.
    chart.hoverAt({-100, -100});
    const QImage img = chart.grab().toImage();
    QDir().mkpath(QStringLiteral(VENKORA_BINARY_DIR "/screenshots"));
    img.save(QStringLiteral(VENKORA_BINARY_DIR "/screenshots/chart_view.png"));
    const QPoint below = chart.toPixel({2, 10}).toPoint();
    const QColor c = img.pixelColor(below);
    QVERIFY2(c.red() > c.blue() + 20, qPrintable(c.name()));

    // Category axis: month names at x = 0..n-1.
    ui::ValueAxis months;
    months.categories = {"Jan", "Feb", "Mar"};
    months.max = 2;
    QCOMPARE(months.label(1), QStringLiteral("Feb"));
    QCOMPARE(int(months.ticks().size()), 3);
    QVERIFY(months.label(7).isEmpty());
}

void TestUi::iconsRender() {
    const QStringList names = ui::iconNames();
    QVERIFY(names.contains("dashboard") && names.contains("grid_filled") && names.contains("building"));
    for (const QString& n : names) {
        const QImage img = ui::iconPixmap(n, 24, Qt::black).toImage();
        int inked = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) inked += img.pixelColor(x, y).alpha() > 100;
        QVERIFY2(inked > 8, qPrintable(n));
    }
    QVERIFY(ui::icon("no-such-icon").isNull());
}

QTEST_MAIN(TestUi)
#include "test_ui.moc"
