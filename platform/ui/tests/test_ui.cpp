// UI layer: overlays, snack bars, scaffold back button, spline, chart, icons.
#include "router/navigator.h"
#include "ui/button.h"
#include "ui/chart_view.h"
#include "ui/chip.h"
#include "ui/dialog_frame.h"
#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/navigation.h"
#include "ui/overlay_host.h"
#include "ui/record_list_view.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/clamped_label.h"
#include "ui/spline.h"
#include "ui/tab_bar.h"
#include "ui/text_field.h"
#include "ui/theme.h"
#include "ui/translations.h"
#include "common/wait.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QShortcut>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {}  // namespace

// A page's own kind of scroll area.
class OwnScrollArea : public QScrollArea {
    Q_OBJECT
};

class TestUi : public QObject {
    Q_OBJECT
private slots:
    void contrastOfTwoColours_data();
    void contrastOfTwoColours();
    void secondaryTextIsReadable_data();
    void secondaryTextIsReadable();
    void dialogScrimAnswersNone();
    void dialogClosedFromItsButton();
    void focusReturnsWhenTheLastOverlayCloses();
    void snackBarsQueueAndColour();
    void messageFromASheetIsOnTop();
    void messageStandsAboveTheControlsNeededNext_data();
    void messageStandsAboveTheControlsNeededNext();
    void tabCyclesInsideADialog();
    void tallContentScrollsAndFrameIsOptional();
    void sheetOfAListShowsItsMiddle();
    void enterAnswersAQuestionWithoutFields();
    void escapeAndAltLeftGoBack_data();
    void escapeAndAltLeftGoBack();
    void unsavedEditsAskBeforeLeaving_data();
    void unsavedEditsAskBeforeLeaving();
    void enterAndSpaceClickAFocusedButton_data();
    void enterAndSpaceClickAFocusedButton();
    void firstInputFocusedOnEveryShow();
    void focusStaysOnThePageWhileItsButtonWorks_data();
    void focusStaysOnThePageWhileItsButtonWorks();
    void ampersandPaintedOnce();
    void dialogLabelNotElidedAt800();
    void questionFocusesItsDefaultButton();
    void dialogGrowsWithItsError_data();
    void dialogGrowsWithItsError();
    void dialogSizesToWhatItShows_data();
    void dialogSizesToWhatItShows();
    void fieldFitsValueSuffixAndMessage();
    void recordListLeavesRoomForTheFloatingButton();
    void fontsScaleInTheirUnit();
    void qtTextsFollowTheCatalogue();
    void everyTabStopShowsItsFocus();
    void scrollingListOfTextTakesTheKeys();
    void scrollBarNeverMovesTheContent_data();
    void scrollBarNeverMovesTheContent();
    void tableHeadingStandsOverItsColumn();
    void scaffoldBackFollowsNavigator();
    void monotoneSplineStaysWithinThePoints_data();
    void monotoneSplineStaysWithinThePoints();
    void monotoneSplineShape();
    void clampedLabelCutsToItsLines_data();
    void clampedLabelCutsToItsLines();
    void clampedLabelCostsWhatAShortOneDoes();
    void chartTooltipOnNearestPoint();
    void iconsRender();
};

void TestUi::contrastOfTwoColours_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << QColor(0x6B, 0x6B, 0x6B) << QColor(0x6B, 0x6B, 0x6B) << 1.0;
    QTest::newRow("#9E9E9E on #FAFDFB") << QColor(0x9E, 0x9E, 0x9E) << QColor(0xFA, 0xFD, 0xFB) << 2.62;
    QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
}

// Worked values of the relative-luminance formula, either order.
void TestUi::contrastOfTwoColours() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(std::abs(ui::theme::contrastRatio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(ui::theme::contrastRatio(a, b))));
    QVERIFY(std::abs(ui::theme::contrastRatio(b, a) - ratio) < 0.01);
}

void TestUi::secondaryTextIsReadable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("background");
    using namespace ui::theme;
    for (const auto& [name, colour] :
         {std::pair{"background", kBackground}, std::pair{"surface", kSurface},
          std::pair{"white card", kSurfaceContainerLowest}, std::pair{"light container", kSurfaceContainerLow}}) {
        QTest::newRow(qPrintable(QStringLiteral("list empty text on %1").arg(QLatin1String(name))))
            << QStringLiteral("empty") << colour;
        QTest::newRow(qPrintable(QStringLiteral("placeholder on %1").arg(QLatin1String(name))))
            << QStringLiteral("placeholder") << colour;
    }
}

// Grey secondary text and field hints reach 4.5:1 on the backgrounds they stand on.
void TestUi::secondaryTextIsReadable() {
    QFETCH(QString, text);
    QFETCH(QColor, background);
    QColor colour;
    if (text == QLatin1String("empty")) {
        ui::RecordListView list(QStringLiteral("things"));
        list.setEmptyState(QStringLiteral("inventory"), QStringLiteral("Belum ada data"));
        auto* label = list.findChild<QLabel*>(QStringLiteral("thingsEmptyText"));
        QVERIFY(label);
        colour = label->palette().color(QPalette::WindowText);
    } else {
        colour = ui::theme::palette().color(QPalette::Active, QPalette::PlaceholderText);
    }
    const qreal ratio = ui::theme::contrastRatio(colour, background);
    QVERIFY2(ratio >= 4.5,
             qPrintable(QStringLiteral("%1 on %2: %3").arg(colour.name(), background.name()).arg(ratio, 0, 'f', 2)));
}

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
    WAIT_VERIFY(done);
    QVERIFY(!answer.isValid());
    QVERIFY(!host->isVisible());

    // Not dismissible: the scrim and Escape leave it open.
    bool done2 = false;
    auto t2 = host->showBottomSheet(new QLabel("Tunggu"), false).then([&](QVariant) { done2 = true; });
    layer = host->findChild<QWidget*>(QStringLiteral("overlaySheet"));
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(layer, Qt::Key_Escape);
    QVERIFY(venkora::testing::queuedWorkRan());
    QCOMPARE(host->count(), 1);
    QVERIFY(!done2);
    QVERIFY(host->closeTop(7));
    WAIT_VERIFY(done2);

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
    WAIT_VERIFY(done3);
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
    WAIT_VERIFY(done);
    QCOMPARE(answer.toBool(), true);
    WAIT_VERIFY(!guard);  // the content went later, not inside its own click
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
    WAIT_VERIFY(page->hasFocus());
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
    // Each message as it comes up, with its kind and colour: it stays only 60 ms.
    QStringList shown;
    QList<ui::SnackKind> kinds;
    QList<QColor> colours;
    QObject::connect(snack, &ui::SnackBarHost::messageShown, snack, [&](const QString& text) {
        shown << text;
        kinds << snack->currentKind();
        colours << snack->grab().toImage().pixelColor(10, snack->height() / 2);
    });
    ui::SnackBarHost::showMessage(&page, "Tersimpan", ui::SnackKind::Success, 60);
    ui::SnackBarHost::showMessage(&page, "Gagal menyimpan: disk penuh", ui::SnackKind::Error, 60);
    ui::SnackBarHost::showMessage(&page, "2 task berhasil dihapus", ui::SnackKind::Warning, 60);
    QCOMPARE(snack->currentText(), QStringLiteral("Tersimpan"));
    QCOMPARE(snack->currentKind(), ui::SnackKind::Success);
    QCOMPARE(snack->pendingCount(), 2);
    QVERIFY(snack->isVisible());
    WAIT_COMPARE(shown, (QStringList{"Tersimpan", "Gagal menyimpan: disk penuh", "2 task berhasil dihapus"}));
    QCOMPARE(kinds, (QList<ui::SnackKind>{ui::SnackKind::Success, ui::SnackKind::Error, ui::SnackKind::Warning}));
    QCOMPARE(colours, (QList<QColor>{QColor(0x2e, 0x7d, 0x32), QColor(0xc6, 0x28, 0x28), QColor(0xef, 0x6c, 0x00)}));
    WAIT_VERIFY(!snack->isShowing());
    QVERIFY(!snack->isVisible());
    // The default duration is the 4 s of a snack bar (a coarse timer: within 5 %). The event
    // loop may be late to notice, never early.
    QElapsedTimer since;
    since.start();
    snack->showSnackBar("Info");
    QVERIFY(snack->isShowing());
    WAIT_VERIFY(!snack->isShowing());
    QVERIFY2(since.elapsed() >= 3800, qPrintable(QString::number(since.elapsed())));
    QVERIFY2(since.elapsed() < 5500, qPrintable(QString::number(since.elapsed())));
}

namespace {
// Columns of `img` (within rows y0..y1) that hold ink darker than the background.
QList<int> inkColumns(const QImage& img, int y0, int y1) {
    QList<int> cols;
    for (int x = 0; x < img.width(); ++x)
        for (int y = y0; y <= y1; ++y)
            if (img.pixelColor(x, y).lightness() < 140) {
                cols << x;
                break;
            }
    return cols;
}
}  // namespace

void TestUi::messageFromASheetIsOnTop() {
    QWidget root;
    root.resize(800, 600);
    auto* snack = ui::SnackBarHost::install(&root);
    // A page's floating button, dimmed behind the overlays.
    auto* floating = new QPushButton("Tambah", &root);
    floating->setGeometry(600, 530, 180, 56);
    ui::SnackBarHost::keepClear(floating);
    auto* host = ui::OverlayHost::install(&root);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    enum Shape { Sheet, Dialog, TallDialog };
    for (Shape shape : {Sheet, Dialog, TallDialog}) {
        auto* content = new QWidget;
        auto* l = new QVBoxLayout(content);
        l->addWidget(new QLineEdit(content));
        auto* add = new QPushButton("Tambah", content);
        l->addWidget(add);
        // A dialog that leaves no room for the message below it.
        if (shape == TallDialog) content->setMinimumHeight(root.height() - 60);
        auto t = shape == Sheet ? host->showBottomSheet(content) : host->showDialog(content);
        const bool inside = shape != Dialog;
        // A message raised from inside the overlay, as a form's check does.
        ui::SnackBarHost::showMessage(add, "Masukkan volume yang valid (lebih dari 0)", ui::SnackKind::Error, 5000);
        QVERIFY(snack->isVisible());
        // Under a dialog, in the window, never over its fields; inside a sheet or a dialog
        // leaving no room below. Nothing covers it.
        const QRect area(host->mapTo(&root, host->topArea().topLeft()), host->topArea().size());
        const QRect g = snack->geometry();
        QVERIFY2(inside ? area.contains(g) : g.top() > area.bottom() && root.rect().contains(g),
                 qPrintable(QStringLiteral("%1..%2, surface %3..%4")
                                .arg(g.top())
                                .arg(g.bottom())
                                .arg(area.top())
                                .arg(area.bottom())));
        // Under a dialog, where there is room, it keeps off the dimmed button too.
        if (shape == Dialog) QVERIFY(!g.intersects(floating->geometry()));
        QWidget* atCentre = root.childAt(g.center());
        QVERIFY(atCentre == snack || snack->isAncestorOf(atCentre));
        // Painted in its own colour, not dimmed by the scrim.
        const QImage img = root.grab().toImage();
        QCOMPARE(img.pixelColor(g.left() + 4, g.center().y()), ui::theme::kSnackError);
        // A second overlay opened above it does not bury it either.
        auto t2 = host->showDialog(new QLabel("Di atas"));
        QWidget* atCentre2 = root.childAt(snack->geometry().center());
        QVERIFY(atCentre2 == snack || snack->isAncestorOf(atCentre2));
        host->closeAll();
        snack->dismissCurrent();
    }
}

void TestUi::messageStandsAboveTheControlsNeededNext_data() {
    QTest::addColumn<QString>("control");
    for (const char* c : {"default button", "floating button", "dialog actions", "keypad"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

// A message never lies over the control the user needs next: it stands
// above it, and a click on the control reaches the control.
void TestUi::messageStandsAboveTheControlsNeededNext() {
    QFETCH(QString, control);
    QWidget root;
    root.resize(800, 600);
    auto* snack = ui::SnackBarHost::install(&root);
    auto* host = ui::OverlayHost::install(&root);
    auto* l = new QVBoxLayout(&root);
    l->setContentsMargins(0, 0, 0, 0);
    auto* page = new ui::Scaffold("Perusahaan");
    l->addWidget(page);
    auto* body = new QWidget;
    auto* bl = new QVBoxLayout(body);
    bl->addStretch(1);
    QList<QWidget*> needed;
    if (control == QLatin1String("default button")) {
        // A main button across the bottom of the page.
        auto* save = new ui::Button("SIMPAN PROFIL", ui::Button::Filled);
        save->setMinimumHeight(48);
        bl->addWidget(save);
        ui::setDefaultButton(page, save);
        needed << save;
    } else if (control == QLatin1String("keypad")) {
        // A keypad filling the lower part of the page: its bottom row included.
        auto* keypad = new QWidget;
        auto* grid = new QGridLayout(keypad);
        for (int i = 0; i < 12; ++i) {
            auto* key = new QPushButton(QString::number(i));
            key->setMinimumSize(64, 64);
            grid->addWidget(key, i / 3, i % 3);
            needed << key;
        }
        bl->addWidget(keypad, 0, Qt::AlignHCenter);
        ui::SnackBarHost::keepClear(keypad);
    }
    page->setBody(body);
    if (control == QLatin1String("floating button")) needed << page->setFloatingButton(QIcon(), "Tambah");
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    QWidget* from = page;
    if (control == QLatin1String("dialog actions")) {
        auto* frame = new ui::DialogFrame("Edit Volume");
        frame->setContent(new QLineEdit);
        needed << frame->addAction("Batal") << frame->addButton("Simpan", ui::Button::Filled, true);
        auto t = host->showDialog(frame);
        WAIT_VERIFY(needed.last()->isVisible());
        from = frame;
    }
    ui::SnackBarHost::showMessage(from, "Masukkan volume yang valid (lebih dari 0)", ui::SnackKind::Error, 5000);
    WAIT_VERIFY(snack->isVisible());
    const QRect g = snack->geometry();
    QVERIFY(root.rect().contains(g));
    for (QWidget* c : needed) {
        const QRect r(c->mapTo(&root, QPoint(0, 0)), c->size());
        QVERIFY2(!g.intersects(r), qPrintable(QStringLiteral("message %1..%2 over %3 at %4..%5")
                                                  .arg(g.top())
                                                  .arg(g.bottom())
                                                  .arg(c->metaObject()->className())
                                                  .arg(r.top())
                                                  .arg(r.bottom())));
        QWidget* at = root.childAt(r.center());
        QVERIFY(at == c || c->isAncestorOf(at));
    }
    host->closeAll();
}

void TestUi::tabCyclesInsideADialog() {
    QWidget root;
    root.resize(800, 600);
    auto* l = new QVBoxLayout(&root);
    auto* behindFirst = new QPushButton("Kembali", &root);
    auto* behind = new QLineEdit(&root);
    l->addWidget(behindFirst);
    l->addWidget(behind);
    root.show();
    root.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&root));
    behind->setFocus();
    auto* host = ui::OverlayHost::install(&root);

    auto* frame = new ui::DialogFrame("Tambah Section");
    auto* field = new ui::TextField("Nama Section");
    frame->setContent(field);
    frame->setFirstInput(field->lineEdit());
    ui::Button* cancel = frame->addAction("Batal");
    ui::Button* save = frame->addAction("Simpan", ui::Button::Filled, true, true);
    auto t = host->showDialog(frame);
    WAIT_VERIFY(field->lineEdit()->hasFocus());
    // Tab walks field -> Batal -> Simpan -> field, never to the page behind.
    QList<QWidget*> seen;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget();
    }
    QCOMPARE(seen, (QList<QWidget*>{cancel, save, field->lineEdit(), cancel, save, field->lineEdit()}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), save);
    // The page behind grabbing the focus gets it taken back.
    behindFirst->setFocus();
    WAIT_VERIFY(save->hasFocus());
    // Closed: the focus is back where it was before the dialog.
    QVERIFY(host->closeTop());
    WAIT_VERIFY(behind->hasFocus());
}

void TestUi::tallContentScrollsAndFrameIsOptional() {
    QWidget root;
    root.resize(800, 400);
    root.show();
    root.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&root));  // the keys below go to the focused row
    auto* host = ui::OverlayHost::install(&root);
    // Sixteen rows of 48 px in a 400 px window: the sheet scrolls, its rows never overlap.
    auto* rows = new QWidget;
    auto* l = new QVBoxLayout(rows);
    QList<QPushButton*> buttons;
    for (int i = 0; i < 16; ++i) {
        auto* b = new QPushButton(QStringLiteral("Cadangan %1").arg(i + 1), rows);
        b->setMinimumHeight(48);
        l->addWidget(b);
        buttons << b;
    }
    auto t = host->showBottomSheet(rows);
    WAIT_VERIFY(host->topArea().height() <= 360);
    const auto rowsApart = [&] {
        for (int i = 1; i < buttons.size(); ++i)
            if (buttons[i]->geometry().top() < buttons[i - 1]->geometry().bottom()) return false;
        return true;
    };
    WAIT_VERIFY(rowsApart());
    auto* scroll = host->findChild<QScrollArea*>("overlayScroll");
    QVERIFY(scroll);
    WAIT_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
    const QRect area = host->topArea();
    // Tab to the last row scrolls it into view.
    buttons.last()->setFocus();
    QTest::keyClick(buttons.last(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), buttons.last());
    const QRect last(buttons.last()->mapTo(&root, QPoint(0, 0)), buttons.last()->size());
    QVERIFY(QRect(host->mapTo(&root, area.topLeft()), area.size()).contains(last));
    host->closeAll();

    // Without the frame: the content lies on the scrim as it paints itself.
    auto* own = new QLabel("Pengumuman");
    own->setFixedSize(300, 200);
    own->setAutoFillBackground(true);
    QPalette pal = own->palette();
    pal.setColor(QPalette::Window, Qt::white);
    own->setPalette(pal);
    auto t2 = host->showDialog(own, true, ui::OverlayHost::Frame::None);
    WAIT_COMPARE(host->topArea().size(), QSize(300, 200));
    const QImage img = root.grab().toImage();
    // Just outside the content: the scrim over the window, no grey card.
    const QPoint outside = host->topArea().topLeft() + QPoint(-6, 40);
    const QColor scrimOnly = img.pixelColor(5, 5);
    QCOMPARE(img.pixelColor(outside), scrimOnly);
    host->closeAll();
}

// A sheet whose list scrolls by itself takes the height a sheet may have and
// shows what stands in its middle (an empty state) in view; it never scrolls.
void TestUi::sheetOfAListShowsItsMiddle() {
    QWidget root;
    root.resize(800, 600);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    auto* host = ui::OverlayHost::install(&root);
    auto* sheet = new ui::BottomSheetFrame("Pilih Analisa");
    sheet->setFillsHeight(true);
    auto* content = new QWidget;
    auto* l = new QVBoxLayout(content);
    l->addWidget(new QLineEdit);
    l->addStretch(1);
    auto* empty = new QLabel("Tidak ada hasil");
    l->addWidget(empty);
    l->addStretch(1);
    sheet->setContent(content);
    auto t = host->showBottomSheet(sheet);
    WAIT_COMPARE(host->topArea().height(), 540);  // nine tenths of the window
    QVERIFY(venkora::testing::queuedWorkRan());
    const QRect area = host->topArea();
    const QRect label(empty->mapTo(host, QPoint(0, 0)), empty->size());
    QVERIFY(area.contains(label));
    QVERIFY(std::abs(label.center().y() - area.center().y()) < area.height() / 4);
    QCOMPARE(host->findChild<QScrollArea*>("overlayScroll")->verticalScrollBar()->maximum(), 0);
    host->closeAll();
}

// A question holds no field: Enter answers with its default action.
void TestUi::enterAnswersAQuestionWithoutFields() {
    QWidget root;
    root.resize(600, 400);
    root.show();
    root.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&root));
    auto* host = ui::OverlayHost::install(&root);
    auto* question = new ui::DialogFrame("Peringatan Analisa");
    question->setText("Perubahan dapat merubah semua koefisien.");
    question->addAction("Batal", ui::Button::Text, false);
    question->addAction("Lanjutkan", ui::Button::Filled, true, true);
    QVariant answer;
    auto t = host->showDialog(question).then([&](QVariant v) { answer = v; });
    WAIT_VERIFY(QApplication::focusWidget() && host->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    WAIT_COMPARE(answer, QVariant(true));
    QCOMPARE(host->count(), 0);
}

void TestUi::escapeAndAltLeftGoBack_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focus");
    for (const char* focus : {"field", "button", "app bar action", "floating button"}) {
        QTest::newRow(qPrintable(QStringLiteral("Escape, %1").arg(focus)))
            << int(Qt::Key_Escape) << int(Qt::NoModifier) << QString::fromLatin1(focus);
        QTest::newRow(qPrintable(QStringLiteral("Alt+Left, %1").arg(focus)))
            << int(Qt::Key_Left) << int(Qt::AltModifier) << QString::fromLatin1(focus);
    }
}

void TestUi::escapeAndAltLeftGoBack() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focus);
    router::Navigator nav;
    nav.resize(400, 300);
    nav.show();
    nav.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&nav));
    auto* first = new ui::Scaffold("Menu");
    nav.resetTo(first, "/menu");
    auto* second = new ui::Scaffold("Pengaturan");
    auto* body = new QWidget;
    auto* l = new QVBoxLayout(body);
    auto* field = new ui::TextField("Nama");
    auto* button = new ui::Button("Simpan");
    auto* other = new ui::Button("Batal");
    l->addWidget(field);
    l->addWidget(button);
    l->addWidget(other);
    second->setBody(body);
    QToolButton* action = second->addAction(QIcon(), "Import", "importAction");
    QPushButton* fab = second->setFloatingButton(QIcon(), "Tambah");
    bool closed = false;
    auto t = nav.push(second).then([&](QVariant) { closed = true; });
    WAIT_VERIFY(second->isVisible());
    QWidget* target = focus == QLatin1String("field")            ? static_cast<QWidget*>(field->lineEdit())
                      : focus == QLatin1String("button")         ? static_cast<QWidget*>(button)
                      : focus == QLatin1String("app bar action") ? static_cast<QWidget*>(action)
                                                                 : static_cast<QWidget*>(fab);
    target->setFocus(Qt::TabFocusReason);
    WAIT_VERIFY(target->hasFocus());
    // From whatever has the focus on the page: a button does not keep the key for itself.
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    WAIT_VERIFY(closed);
    QCOMPARE(nav.depth(), 1);
    // The first page has no back arrow: the key does nothing there.
    WAIT_VERIFY(first->isVisible());
    QTest::keyClick(first, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(venkora::testing::queuedWorkRan());
    QCOMPARE(nav.depth(), 1);
}

void TestUi::unsavedEditsAskBeforeLeaving_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("back arrow") << QStringLiteral("arrow");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    QTest::newRow("Alt+Left") << QStringLiteral("Alt+Left");
}

// A form with edits asks before it is left; "Cancel" (Enter or Escape too)
// keeps it with its edits, "Leave" leaves; an unchanged form leaves at once.
void TestUi::unsavedEditsAskBeforeLeaving() {
    QFETCH(QString, how);
    router::Navigator nav;
    nav.resize(600, 500);
    nav.show();
    nav.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&nav));
    ui::OverlayHost::install(&nav);
    nav.resetTo(new ui::Scaffold("Menu"), "/menu");
    auto* form = new ui::Scaffold("Tambah Material");
    auto* field = new ui::TextField("Nama");
    form->setBody(field);
    form->setUnsavedCheck([field] { return !field->text().isEmpty(); });
    bool closed = false;
    auto t = nav.push(form).then([&](QVariant) { closed = true; });
    WAIT_VERIFY(form->isVisible());
    field->lineEdit()->setFocus();
    WAIT_VERIFY(field->lineEdit()->hasFocus());
    auto* host = ui::OverlayHost::of(form);
    auto leave = [&] {
        if (how == QLatin1String("arrow"))
            QTest::mouseClick(form->backButton(), Qt::LeftButton);
        else if (how == QLatin1String("Escape"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
    };
    QTest::keyClicks(field->lineEdit(), "Semen");
    for (int answer : {Qt::Key_Escape, Qt::Key_Return}) {
        leave();
        WAIT_COMPARE(host->count(), 1);
        auto* question = host->topContent();
        QCOMPARE(question->objectName(), QStringLiteral("unsavedEditsDialog"));
        // Escape and Enter both keep the page and its edits.
        WAIT_VERIFY(question->findChild<QPushButton*>("unsavedStay")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(answer));
        WAIT_COMPARE(host->count(), 0);
        QVERIFY(venkora::testing::queuedWorkRan());
        QVERIFY(!closed);
        QCOMPARE(field->text(), QStringLiteral("Semen"));
    }
    leave();
    WAIT_COMPARE(host->count(), 1);
    QTest::mouseClick(host->topContent()->findChild<QPushButton*>("unsavedLeave"), Qt::LeftButton);
    WAIT_VERIFY(closed);
    QCOMPARE(nav.depth(), 1);

    // Unchanged: it leaves at once, without a question.
    auto* again = new ui::Scaffold("Tambah Material");
    auto* empty = new ui::TextField("Nama");
    again->setBody(empty);
    again->setUnsavedCheck([empty] { return !empty->text().isEmpty(); });
    closed = false;
    auto t2 = nav.push(again).then([&](QVariant) { closed = true; });
    WAIT_VERIFY(again->isVisible());
    empty->lineEdit()->setFocus();
    WAIT_VERIFY(empty->lineEdit()->hasFocus());
    form = again;
    leave();
    WAIT_VERIFY(closed);
    QCOMPARE(host->count(), 0);
}

void TestUi::enterAndSpaceClickAFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    for (const char* b : {"button", "icon button", "app bar action", "floating button", "chip", "rail item"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, Enter").arg(b))) << QString::fromLatin1(b) << int(Qt::Key_Return);
        QTest::newRow(qPrintable(QStringLiteral("%1, keypad Enter").arg(b)))
            << QString::fromLatin1(b) << int(Qt::Key_Enter);
        QTest::newRow(qPrintable(QStringLiteral("%1, Space").arg(b))) << QString::fromLatin1(b) << int(Qt::Key_Space);
    }
}

// Enter on a focused button clicks that button, not the page's default one.
void TestUi::enterAndSpaceClickAFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QWidget root;
    root.resize(600, 400);
    auto* l = new QVBoxLayout(&root);
    auto* page = new ui::Scaffold("Master Satuan");
    l->addWidget(page);
    auto* body = new QWidget;
    auto* bl = new QVBoxLayout(body);
    auto* save = new ui::Button("Simpan", ui::Button::Filled);
    bl->addWidget(save);
    ui::setDefaultButton(page, save);
    QAbstractButton* target = nullptr;
    if (button == QLatin1String("button"))
        target = new ui::Button("Batal");
    else if (button == QLatin1String("icon button"))
        target = new ui::IconButton("close", "Tutup");
    else if (button == QLatin1String("chip"))
        target = new ui::Chip("Bulanan");
    else if (button == QLatin1String("rail item"))
        target = new ui::NavigationItem("Menu", "grid");
    if (target) bl->addWidget(target);
    page->setBody(body);
    if (button == QLatin1String("app bar action")) target = page->addAction(QIcon(), "Import", "importCsv");
    if (button == QLatin1String("floating button")) target = page->setFloatingButton(QIcon(), "Tambah");
    QVERIFY(target);
    root.show();
    root.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&root));
    int clicks = 0, saves = 0;
    connect(target, &QAbstractButton::clicked, this, [&] { ++clicks; });
    connect(save, &QAbstractButton::clicked, this, [&] { ++saves; });
    target->setFocus(Qt::TabFocusReason);
    WAIT_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    WAIT_COMPARE(clicks, 1);
    QCOMPARE(saves, 0);
}

void TestUi::firstInputFocusedOnEveryShow() {
    router::Navigator nav;
    nav.resize(500, 400);
    nav.show();
    nav.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&nav));
    auto* form = new ui::Scaffold("Tambah Material");
    auto* body = new QWidget;
    auto* l = new QVBoxLayout(body);
    auto* name = new ui::TextField("Nama Material");
    auto* price = new ui::TextField("Harga");
    l->addWidget(name);
    l->addWidget(price);
    form->setBody(body);
    // Set before the page is shown: it is focused when it opens, not the back arrow.
    ui::setFirstInput(form, name->lineEdit());
    nav.resetTo(new ui::Scaffold("Menu"), "/menu");
    auto t = nav.push(form);
    WAIT_VERIFY(name->lineEdit()->hasFocus());
    // The user moves on; a page above it comes and goes.
    price->lineEdit()->setFocus();
    auto* above = new ui::Scaffold("Jadwal");
    auto t2 = nav.push(above);
    WAIT_VERIFY(above->isVisible());
    WAIT_VERIFY(!price->lineEdit()->hasFocus());
    nav.pop();
    WAIT_VERIFY(form->isVisible());
    WAIT_VERIFY(price->lineEdit()->hasFocus());  // where it was

    // A page without inputs keeps its shortcuts working after a second show.
    auto* page = new ui::Scaffold("Detail Proyek");
    int added = 0;
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), page);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QShortcut::activated, page, [&] { ++added; });
    auto t3 = nav.push(page);
    WAIT_VERIFY(page->isVisible());
    WAIT_VERIFY(page->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == page);
    auto t4 = nav.push(new ui::Scaffold("Jadwal"));
    WAIT_VERIFY(!page->isVisible());
    nav.pop();
    WAIT_VERIFY(page->isVisible());
    WAIT_VERIFY(page->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == page);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(added, 1);
}

void TestUi::focusStaysOnThePageWhileItsButtonWorks_data() {
    QTest::addColumn<bool>("hides");
    QTest::newRow("disabled while it works") << false;
    QTest::newRow("hidden by the face it shows") << true;
}

// A button that its own click disables or hides (a sign-in that runs) does
// not send the focus on to the navigation beside the page or to the page's
// next control; the focus waits on the page and is back on the button once
// it is usable again.
void TestUi::focusStaysOnThePageWhileItsButtonWorks() {
    QFETCH(bool, hides);
    QWidget window;
    auto* h = new QHBoxLayout(&window);
    auto* rail = new ui::NavigationItem("Dashboard", "dashboard");
    auto* page = new ui::Scaffold("Backup & Restore");
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    auto* login = new ui::Button("Login", ui::Button::Filled);
    auto* next = new ui::Button("Backup ke File", ui::Button::Tonal);
    col->addWidget(login);
    col->addWidget(next);
    col->addStretch();
    page->setBody(body);
    h->addWidget(page, 1);
    h->addWidget(rail);  // after the page in the focus chain
    QObject::connect(login, &QPushButton::clicked, login, [login, hides] {
        if (hides)
            login->hide();
        else
            login->setEnabled(false);
    });
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    login->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), login);
    QTest::keyClick(login, Qt::Key_Space);
    QVERIFY(hides ? login->isHidden() : !login->isEnabled());
    QWidget* waiting = QApplication::focusWidget();
    QVERIFY(waiting);
    QVERIFY2(waiting == page || page->isAncestorOf(waiting), qPrintable(waiting->metaObject()->className()));
    QVERIFY(waiting != next);
    QVERIFY(!rail->hasFocus());
    if (hides)
        login->show();
    else
        login->setEnabled(true);
    WAIT_COMPARE(QApplication::focusWidget(), login);
    // Moved on by the user, the focus stays where the user put it.
    next->setFocus(Qt::TabFocusReason);
    login->setEnabled(false);
    login->setEnabled(true);
    QCOMPARE(QApplication::focusWidget(), next);
}

void TestUi::ampersandPaintedOnce() {
    // The tab bar: "Volume & Material" painted with one "&", the same width as
    // the same text in a plain label.
    ui::TabBar tabs;
    tabs.addTab("Volume & Material");
    tabs.addTab("Konversi Mutu");
    QCOMPARE(tabs.label(0), QStringLiteral("Volume & Material"));
    tabs.resize(600, 48);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    const QImage img = tabs.grab().toImage();
    const QRect r = tabs.tabRect(0);
    QList<int> cols;
    for (int c : inkColumns(img.copy(r.adjusted(0, 8, 0, -8)), 0, r.height() - 17)) cols << c;
    QVERIFY(!cols.isEmpty());
    const int painted = cols.last() - cols.first() + 1;
    const QFontMetrics fm(tabs.font());
    const int once = fm.horizontalAdvance("Volume & Material");
    const int twice = fm.horizontalAdvance("Volume && Material");
    QVERIFY2(qAbs(painted - once) < qAbs(painted - twice), qPrintable(QString::number(painted)));
    // A menu entry and a rail label keep their "&" too.
    ui::Menu menu;
    QAction* a = menu.addEntry("Jadwal & Kurva S");
    QCOMPARE(a->iconText(), QStringLiteral("Jadwal & Kurva S"));
    QCOMPARE(QKeySequence::mnemonic(a->text()), QKeySequence());
    ui::NavigationItem item("Bahan & Upah", "grid");
    QCOMPARE(item.label(), QStringLiteral("Bahan & Upah"));
}

void TestUi::dialogLabelNotElidedAt800() {
    QWidget root;
    root.resize(800, 720);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    auto* host = ui::OverlayHost::install(&root);
    auto* frame = new ui::DialogFrame("Tambah Kategori");
    auto* field = new ui::TextField("Nama Kategori (misal: Bahan, Upah)");
    field->setHint("Nama section, misal: Pekerjaan Persiapan Lapangan");
    frame->setContent(field);
    frame->addAction("Batal");
    frame->addAction("Simpan", ui::Button::Filled, true, true);
    auto t = host->showDialog(frame);
    // The label in the outline and the hint show whole, once the dialog is laid out.
    QLabel* label = field->labelWidget();
    WAIT_VERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    const QFontMetrics fm(field->lineEdit()->font());
    WAIT_VERIFY(field->lineEdit()->width() >= fm.horizontalAdvance(field->lineEdit()->placeholderText()));
    QVERIFY(host->topArea().width() <= 800 - 48);
    host->closeAll();
}

// A dialog without an input (a question, the rating prompt) opens with the
// focus on its default button; one with an input on the input.
void TestUi::questionFocusesItsDefaultButton() {
    QWidget root;
    root.resize(800, 720);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    root.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&root));
    auto* host = ui::OverlayHost::install(&root);
    auto* question = new ui::DialogFrame("Hapus Client?");
    question->setText("Anda yakin?");
    ui::Button* cancel = question->addAction("Batal", ui::Button::Text, false, true);
    question->addAction("Hapus", ui::Button::Text, true);
    auto asked = host->showDialog(question);
    WAIT_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(cancel));
    host->closeAll();

    auto* form = new ui::DialogFrame("Tambah Satuan");
    auto* field = new ui::TextField("Nama Satuan");
    form->setContent(field);
    form->setFirstInput(field->lineEdit());
    form->addAction("Simpan", ui::Button::Filled, true, true);
    auto filled = host->showDialog(form);
    WAIT_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field->lineEdit()));
    QVERIFY(venkora::testing::queuedWorkRan());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field->lineEdit()));
    host->closeAll();
}

void TestUi::dialogGrowsWithItsError_data() {
    QTest::addColumn<QString>("error");
    QTest::newRow("short") << QStringLiteral("Masukkan bilangan bulat");
    QTest::newRow("longer than the card") << QStringLiteral(
        "Volume terlalu besar: total pekerjaan melebihi Rp 1.000.000.000.000.000 dan tidak dapat disimpan");
}

// An error line under a field of a shown dialog: the card is measured again
// and grows downwards to show it whole, keeping its width, left edge and top;
// the body never scrolls it out of sight. Cleared, the card shrinks back.
void TestUi::dialogGrowsWithItsError() {
    QFETCH(QString, error);
    QWidget root;
    root.resize(800, 720);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    auto* host = ui::OverlayHost::install(&root);
    auto* frame = new ui::DialogFrame("Tambah Satuan");
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto* field = new ui::TextField("Nama Satuan");
    col->addWidget(field);
    col->addWidget(new ui::TextField("Keterangan (Opsional)"));
    frame->setContent(content);
    frame->addAction("Batal");
    frame->addAction("Simpan", ui::Button::Filled, true, true);
    auto t = host->showDialog(frame);
    WAIT_VERIFY(!host->topArea().isEmpty());
    QVERIFY(venkora::testing::queuedWorkRan());
    const QRect before = host->topArea();

    field->setErrorText(error);
    QLabel* message = field->supportingLabel();
    WAIT_VERIFY(message->isVisible() && host->topArea().height() > before.height());
    QVERIFY(venkora::testing::queuedWorkRan());
    const QRect card = host->topArea();
    QCOMPARE(card.width(), before.width());
    QCOMPARE(card.left(), before.left());
    QCOMPARE(card.top(), before.top());
    // Whole on screen: inside the card, clipped by none of the widgets it lies in, all its lines.
    QRect shown(message->mapTo(host, QPoint(0, 0)), message->size());
    const QRect whole = shown;
    for (QWidget* p = message->parentWidget(); p && p != host; p = p->parentWidget())
        shown &= QRect(p->mapTo(host, QPoint(0, 0)), p->size());
    QCOMPARE(shown, whole);
    QVERIFY(card.contains(whole));
    QVERIFY(message->height() >= message->heightForWidth(message->width()));
    auto* body = frame->findChild<QScrollArea*>(QStringLiteral("dialogBody"));
    QVERIFY(body);
    QCOMPARE(body->verticalScrollBar()->maximum(), 0);

    field->setErrorText(QString());
    WAIT_COMPARE(host->topArea().height(), before.height());
    QCOMPARE(host->topArea(), before);
    host->closeAll();
}

void TestUi::dialogSizesToWhatItShows_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("window");
    for (const QSize window : {QSize(1280, 720), QSize(800, 720)}) {
        const QString at = QStringLiteral(" %1").arg(window.width());
        for (const char* kind :
             {"wrapping title", "pinned body", "fixed-width own card", "tall list", "question", "own list and total"})
            QTest::newRow(qPrintable(QString::fromLatin1(kind) + at)) << QString::fromLatin1(kind) << window;
    }
}

// A dialog is measured at the width its content gets: a wrapping title, a
// body of a pinned width and a list taller than the window all keep their
// actions in view in a card centred in the window, with no scrollbar of the
// overlay beside a framed dialog.
void TestUi::dialogSizesToWhatItShows() {
    QFETCH(QString, kind);
    QFETCH(QSize, window);
    QWidget root;
    root.resize(window);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    auto* host = ui::OverlayHost::install(&root);
    const QString longName = QStringLiteral(
        "Pemasangan 1 m2 dinding bata merah tebal 1/2 batu campuran 1 PC : 4 PP termasuk plesteran dan acian halus");

    QWidget* content = nullptr;
    ui::DialogFrame* frame = nullptr;
    QList<QLabel*> texts;      // must show whole
    QList<QWidget*> controls;  // must stand inside the card, in the window
    if (kind == QLatin1String("fixed-width own card")) {
        // A content painting its own card, pinned to 360 px, taller than the window.
        content = new QWidget;
        content->setFixedWidth(360);
        auto* l = new QVBoxLayout(content);
        auto* text = new QLabel(QStringList(40, longName).join(QLatin1Char(' ')));
        text->setWordWrap(true);
        l->addWidget(text);
        auto* close = new QPushButton(QStringLiteral("Tutup"));
        l->addWidget(close);
        texts << text;
    } else if (kind == QLatin1String("question")) {
        // Only a text and two answers.
        frame = new ui::DialogFrame;
        frame->setText(QStringLiteral("Perubahan belum disimpan. Keluar tanpa menyimpan?"));
        controls << frame->addAction(QStringLiteral("Batal"), ui::Button::Text, QVariant(), true)
                 << frame->addAction(QStringLiteral("Keluar"), ui::Button::Filled, true);
        content = frame;
    } else {
        frame = new ui::DialogFrame(kind == QLatin1String("wrapping title")
                                        ? QStringLiteral("Hapus Pekerjaan \"%1\"?").arg(longName)
                                        : QStringLiteral("Detail"));
        texts << frame->titleLabel();
        auto* body = new QWidget;
        auto* l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
        auto* name = new QLabel(longName);
        name->setWordWrap(true);
        ui::theme::setTextStyle(name, ui::theme::Type::TitleLarge);
        l->addWidget(name);
        texts << name;
        if (kind == QLatin1String("pinned body")) {
            // At most 552 and at least 480 px wide, with a list of its own.
            body->setMaximumWidth(552);
            body->setMinimumWidth(480);
            auto* list = new QScrollArea;
            auto* rows = new QWidget;
            auto* rl = new QVBoxLayout(rows);
            for (int i = 0; i < 12; ++i) rl->addWidget(new QLabel(QStringLiteral("Baris %1").arg(i + 1)));
            list->setWidget(rows);
            list->setWidgetResizable(true);
            list->setMinimumHeight(360);
            l->addWidget(list, 1);
        } else if (kind == QLatin1String("tall list")) {
            for (int i = 0; i < 60; ++i) l->addWidget(new QLabel(QStringLiteral("Baris %1").arg(i + 1)));
        } else if (kind == QLatin1String("own list and total")) {
            // Under a name of several lines, a list of 40 rows that scrolls
            // by itself and a total below it.
            name->setText(QStringList(3, longName).join(QLatin1Char(' ')));
            auto* list = new QScrollArea;
            list->setObjectName(QStringLiteral("ownList"));
            auto* rows = new QWidget;
            auto* rl = new QVBoxLayout(rows);
            for (int i = 0; i < 40; ++i) rl->addWidget(new QLabel(QStringLiteral("Baris %1").arg(i + 1)));
            list->setWidget(rows);
            list->setWidgetResizable(true);
            list->setMinimumHeight(144);
            l->addWidget(list, 1);
            auto* total = new QLabel(QStringLiteral("Total Harga Satuan: Rp 78.000,00"));
            l->addWidget(total);
            texts << total;
            frame->setContentScrolls(true);
        }
        frame->setContent(body);
        controls << frame->addAction(QStringLiteral("Batal"))
                 << frame->addAction(QStringLiteral("Hapus"), ui::Button::Filled, true, true);
        content = frame;
    }
    auto t = host->showDialog(content, true, frame ? ui::OverlayHost::Frame::Card : ui::OverlayHost::Frame::None);
    WAIT_VERIFY(!host->topArea().isEmpty());
    QVERIFY(venkora::testing::queuedWorkRan());
    const QRect card = host->topArea();
    const QRect inWindow = root.rect().adjusted(24, 24, -24, -24);

    // Centred, inside the window less its margins.
    QVERIFY2(inWindow.contains(card),
             qPrintable(
                 QStringLiteral("card %1,%2 %3x%4").arg(card.x()).arg(card.y()).arg(card.width()).arg(card.height())));
    QVERIFY(std::abs(card.center().x() - root.rect().center().x()) <= 1);
    QVERIFY(std::abs(card.center().y() - root.rect().center().y()) <= 1);
    // The actions stand whole inside the card.
    for (QWidget* c : controls) {
        QVERIFY(c->isVisible());
        const QRect r(c->mapTo(host, QPoint(0, 0)), c->size());
        QVERIFY2(card.contains(r),
                 qPrintable(c->objectName() + QLatin1Char(' ') + static_cast<QPushButton*>(c)->text()));
    }
    // Texts are as high as their wrapped lines at the width they have.
    if (kind == QLatin1String("question")) texts << frame->findChild<QLabel*>(QStringLiteral("dialogText"));
    for (QLabel* label : texts) QVERIFY(label->height() >= label->heightForWidth(label->width()));
    auto* outer = host->findChild<QScrollArea*>(QStringLiteral("overlayScroll"));
    QVERIFY(outer);
    if (frame) {
        // No scrollbar of the overlay: the body scrolls inside the frame when it must.
        QVERIFY(!outer->verticalScrollBar()->isVisible());
        auto* body = frame->findChild<QScrollArea*>(QStringLiteral("dialogBody"));
        QVERIFY(body);
        QCOMPARE(body->verticalScrollBar()->maximum() > 0, kind == QLatin1String("tall list"));
        QCOMPARE(frame->height(), outer->viewport()->height());
        if (kind == QLatin1String("tall list")) QCOMPARE(card.height(), window.height() - 48);
        if (kind == QLatin1String("own list and total")) {
            // Only its own list scrolls; the total stays whole below it.
            QVERIFY(!body->verticalScrollBar()->isVisible());
            QVERIFY(frame->findChild<QScrollArea*>(QStringLiteral("ownList"))->verticalScrollBar()->maximum() > 0);
            QLabel* total = texts.last();
            QCOMPARE(total->visibleRegion().boundingRect(), total->rect());
            QVERIFY(card.contains(QRect(total->mapTo(host, QPoint(0, 0)), total->size())));
            QVERIFY(total->height() >= total->sizeHint().height());
        }
        if (kind == QLatin1String("pinned body")) {
            // The body gets the width it was measured at, within its bounds.
            QWidget* body = frame->content();
            QVERIFY(body->width() >= 480 && body->width() <= 552);
            QCOMPARE(body->width(), frame->width());
        }
    } else {
        // Too tall for the window: it scrolls, with its bar beside it, never over its pinned width.
        QVERIFY(outer->verticalScrollBar()->maximum() > 0);
        QCOMPARE(outer->viewport()->width(), 360);
        QCOMPARE(content->width(), 360);
    }
    host->closeAll();
}

void TestUi::fieldFitsValueSuffixAndMessage() {
    // A narrow fixed field (88 px) with a suffix shows "45,5" and "%" and its error text whole.
    QWidget row;
    auto* l = new QHBoxLayout(&row);
    auto* week = new ui::TextField("Mg 1");
    week->setSuffix("%");
    week->setFixedWidth(88);
    l->addWidget(week, 0, Qt::AlignTop);
    l->addStretch(1);
    week->setText("45,5");
    row.resize(600, 120);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QLineEdit* e = week->lineEdit();
    e->setCursorPosition(e->text().size());
    const QFontMetrics fm(e->font());
    QVERIFY(e->width() >= fm.horizontalAdvance("45,5") + 4);
    QVERIFY(QRect(QPoint(0, 0), week->box()->size()).contains(week->suffixLabel()->geometry()));
    week->setErrorText("Format tidak valid");
    QLabel* msg = week->supportingLabel();
    WAIT_VERIFY(msg->isVisible());
    WAIT_VERIFY(msg->contentsRect().width() >= msg->fontMetrics().horizontalAdvance(msg->text()));
    WAIT_VERIFY(msg->height() >= msg->heightForWidth(msg->width()));
}

void TestUi::recordListLeavesRoomForTheFloatingButton() {
    ui::Scaffold page("Material");
    auto* list = new ui::RecordListView("materials");
    page.setBody(list);
    page.setFloatingButton(ui::icon("add"), "Tambah Material");
    QList<ui::Record> records;
    for (int i = 0; i < 30; ++i) {
        ui::Record r;
        r.id = i + 1;
        r.title = QStringLiteral("Material %1").arg(i + 1);
        records << r;
    }
    list->showRecords(records);
    page.resize(600, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    WAIT_VERIFY(list->bottomRoom() > 0);
    // Scrolled to the end, the last card lies wholly above the floating button.
    QListView* view = list->listView();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    const auto lastInPage = [&] {
        const QRect last = view->visualRect(view->model()->index(29, 0));
        return QRect(view->viewport()->mapTo(&page, last.topLeft()), last.size());
    };
    WAIT_VERIFY(lastInPage().bottom() <
                page.findChild<QPushButton*>(QStringLiteral("floatingButton"))->geometry().top());
}

void TestUi::fontsScaleInTheirUnit() {
    QStringList warnings;
    static QStringList* sink = nullptr;
    sink = &warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            if (sink) *sink << m;
        });
    const QFont px = ui::theme::font(ui::theme::Type::BodyMedium);  // 14 px
    QCOMPARE(ui::theme::scaled(px, 1.3).pixelSize(), 18);
    QCOMPARE(ui::theme::scaled(px, 0.9).pixelSize(), 13);
    QFont pt;
    pt.setPointSizeF(10);
    QCOMPARE(ui::theme::scaled(pt, 1.5).pointSizeF(), 15.0);
    qInstallMessageHandler(previous);
    sink = nullptr;
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

void TestUi::everyTabStopShowsItsFocus() {
    ui::theme::install();
    // A form in a scroll area, then a list of cards: Tab goes from the
    // field to the list (not to the scroll area, which draws no ring), and
    // the list reached by Tab shows its focus on its first card.
    QWidget root;
    auto* l = new QVBoxLayout(&root);
    auto* scroll = new QScrollArea(&root);
    scroll->setWidgetResizable(true);
    auto* form = new QWidget;
    auto* fl = new QVBoxLayout(form);
    auto* name = new ui::TextField("Nama");
    fl->addWidget(name);
    scroll->setWidget(form);
    l->addWidget(scroll);
    auto* list = new ui::RecordListView("things");
    QList<ui::Record> records;
    for (int i = 0; i < 3; ++i) {
        ui::Record r;
        r.id = i + 1;
        r.title = QStringLiteral("Semen %1").arg(i + 1);
        records << r;
    }
    list->showRecords(records);
    l->addWidget(list);
    root.resize(500, 600);
    root.show();
    root.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&root));
    QCOMPARE(scroll->focusPolicy(), Qt::NoFocus);
    name->lineEdit()->setFocus();
    QTest::keyClick(name->lineEdit(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list->listView());
    QCOMPARE(list->listView()->currentIndex().row(), 0);
    QVERIFY(list->listView()->selectionModel()->isSelected(list->listView()->currentIndex()));
}

void TestUi::qtTextsFollowTheCatalogue() {
    // No catalogue anywhere: nothing is installed and Qt's texts stay.
    QVERIFY(!ui::installQtTranslations(QStringLiteral("xx"), QStringLiteral("/nonexistent/catalogue.json")));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    // The application's catalogue of Qt's texts, as it starts: the file dialog's own labels follow it.
    QFile f(QStringLiteral(":/translations/qtbase_id.json"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonObject catalogue = QJsonDocument::fromJson(f.readAll()).object();
    const QString lookIn = catalogue.value("QFileDialog").toObject().value("Look in:").toString();
    const QString cancel = catalogue.value("QPlatformTheme").toObject().value("Cancel").toString();
    QVERIFY(!lookIn.isEmpty() && lookIn != QStringLiteral("Look in:"));
    QVERIFY(ui::installQtTranslations(QStringLiteral("id"), QStringLiteral(":/translations/qtbase_id.json")));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), lookIn);
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(box && box->button(QDialogButtonBox::Cancel));
    QCOMPARE(box->button(QDialogButtonBox::Cancel)->text(), cancel);
}

// A scroll area of text cards that is taller than its view is reached by Tab
// and scrolled by the arrow and page keys; one whose content holds its own tab
// stops passes Tab on to them.
void TestUi::scrollingListOfTextTakesTheKeys() {
    ui::theme::install();
    QWidget root;
    root.resize(400, 300);
    auto* l = new QVBoxLayout(&root);
    auto* before = new ui::Button("Edit");
    l->addWidget(before);
    auto makeArea = [&](bool withButtons) {
        auto* area = new QScrollArea;
        auto* rows = new QWidget;
        auto* rl = new QVBoxLayout(rows);
        for (int i = 0; i < 30; ++i) {
            if (withButtons)
                rl->addWidget(new ui::Button(QStringLiteral("Baris %1").arg(i + 1)));
            else
                rl->addWidget(new QLabel(QStringLiteral("Semen Portland %1 × Rp 1.500,00").arg(i + 1)));
        }
        area->setWidget(rows);
        area->setWidgetResizable(true);
        l->addWidget(area);
        return area;
    };
    QScrollArea* text = makeArea(false);
    QScrollArea* form = makeArea(true);
    root.show();
    root.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&root));
    WAIT_VERIFY(text->verticalScrollBar()->maximum() > 0);
    QCOMPARE(text->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(form->focusPolicy(), Qt::NoFocus);
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    WAIT_VERIFY(text->hasFocus());
    QScrollBar* bar = text->verticalScrollBar();
    QTest::keyClick(text, Qt::Key_Down);
    QCOMPARE(bar->value(), bar->singleStep());
    QTest::keyClick(text, Qt::Key_PageDown);
    QVERIFY(bar->value() > bar->singleStep());
    QTest::keyClick(text, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(text, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    // Its focus shows: the ring is painted over it.
    const QImage img = text->grab().toImage();
    QCOMPARE(img.pixelColor(text->width() / 2, 1), ui::theme::kPrimary);
    // On from the list: straight into the buttons of the other area.
    QTest::keyClick(text, Qt::Key_Tab);
    WAIT_VERIFY(QApplication::focusWidget() && form->widget()->isAncestorOf(QApplication::focusWidget()));
}

void TestUi::scrollBarNeverMovesTheContent_data() {
    QTest::addColumn<bool>("ownKind");
    QTest::newRow("plain scroll area") << false;
    QTest::newRow("a page's own kind") << true;
}

// A scroll area keeps its content as wide as the view whether it
// scrolls or not: its bar stands over the view's right edge while the
// content is taller than the view, and moves it by click, wheel and keys.
void TestUi::scrollBarNeverMovesTheContent() {
    QFETCH(bool, ownKind);
    ui::theme::install();
    QWidget root;
    root.resize(400, 300);
    auto* l = new QVBoxLayout(&root);
    l->setContentsMargins(0, 0, 0, 0);
    QScrollArea* area = ownKind ? new OwnScrollArea : new QScrollArea;
    area->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 16);
    col->addWidget(new QLabel("Persentase Biaya"));
    col->addStretch();
    area->setWidget(body);
    l->addWidget(area);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    auto* bar = area->findChild<QScrollBar*>("overlayScrollBar");
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    const int width = body->width();
    QCOMPARE(width, area->viewport()->width());

    QList<QLabel*> rows;
    for (int i = 0; i < 30; ++i) col->insertWidget(1, rows.emplace_back(new QLabel(QStringLiteral("Baris %1").arg(i))));
    WAIT_VERIFY(bar->isVisible());
    QCOMPARE(body->width(), width);
    QVERIFY(!area->verticalScrollBar()->isVisible());
    const QRect view(area->viewport()->mapTo(area, QPoint(0, 0)), area->viewport()->size());
    QCOMPARE(bar->geometry().right(), view.right());
    QCOMPARE(bar->geometry().top(), view.top());
    QCOMPARE(bar->height(), view.height());
    QVERIFY(bar->width() <= 12);
    QCOMPARE(bar->maximum(), area->verticalScrollBar()->maximum());

    // A click on the track under the handle scrolls on; so does the wheel
    // over the content; a scroll by other means moves the bar's handle.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
    QVERIFY(area->verticalScrollBar()->value() > 0);
    area->verticalScrollBar()->setValue(0);
    QCOMPARE(bar->value(), 0);
    QWheelEvent wheel(QPointF(50, 50), area->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &wheel);
    QVERIFY(area->verticalScrollBar()->value() > 0);
    QCOMPARE(bar->value(), area->verticalScrollBar()->value());

    // Short again: the bar goes, the content keeps its width.
    qDeleteAll(rows);
    WAIT_VERIFY(!bar->isVisible());
    QCOMPARE(body->width(), width);
}

// The heading of a table column starts where the column's texts start.
void TestUi::tableHeadingStandsOverItsColumn() {
    ui::theme::install();
    QTableWidget table(2, 2);
    table.setHorizontalHeaderLabels({"Diameter", "Berat"});
    table.setItem(0, 0, new QTableWidgetItem("Diameter 6"));
    table.setItem(1, 0, new QTableWidgetItem("Diameter 8"));
    table.setItem(0, 1, new QTableWidgetItem("Berat 0,222"));
    table.setItem(1, 1, new QTableWidgetItem("Berat 0,395"));
    table.item(1, 0)->setBackground(QColor(0xE3, 0xF2, 0xFD));  // a tinted row keeps its tint
    table.verticalHeader()->hide();
    table.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table.setShowGrid(false);
    table.resizeColumnsToContents();
    table.resize(400, 160);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    const QImage heading = table.horizontalHeader()->grab().toImage();
    const QImage cells = table.viewport()->grab().toImage();
    const qreal dpr = cells.devicePixelRatio();
    // The first ink in `area` of `img`, from the area's left, in the widget's pixels.
    const auto firstInk = [dpr](const QImage& img, const QRect& area) {
        const QImage part = img.copy(QRect(area.topLeft() * dpr, area.size() * dpr));
        const QList<int> ink = inkColumns(part, 0, part.height() - 1);
        return ink.isEmpty() ? -1 : qRound(ink.first() / dpr);
    };
    for (int c = 0; c < 2; ++c) {
        const int left = table.columnViewportPosition(c), width = table.columnWidth(c);
        const int head = firstInk(heading, QRect(left, 0, width, table.horizontalHeader()->height() - 2));
        const int cell = firstInk(cells, QRect(left, table.rowViewportPosition(0), width, table.rowHeight(0)));
        QVERIFY(head >= 0 && cell >= 0);
        QVERIFY2(std::abs(head - cell) <= 1,
                 qPrintable(QStringLiteral("column %1: heading at %2, texts at %3").arg(c).arg(head).arg(cell)));
        // Not at the very edge: the texts have the room of the heading's padding.
        QVERIFY(cell >= 8);
    }
    const QRect tinted = table.visualItemRect(table.item(1, 0));
    QCOMPARE(cells.pixelColor(QPoint(tinted.left() + 2, tinted.center().y()) * dpr), QColor(0xE3, 0xF2, 0xFD));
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
    WAIT_VERIFY(second->isVisible());
    QVERIFY(second->backButton()->isVisible());
    QCOMPARE(second->title(), QStringLiteral("Pengaturan"));
    QTest::mouseClick(second->backButton(), Qt::LeftButton);
    WAIT_VERIFY(closed);
    QCOMPARE(nav.depth(), 1);
    auto* fab = first->setFloatingButton(ui::icon("add"), "Tambah");
    QVERIFY(fab->isVisible());
    QVERIFY(first->rect().contains(fab->geometry()));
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
    QTest::newRow("1 MB in words") << QString("Proyek ").repeated(150000) << 3 << true;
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
    WAIT_VERIFY(label->width() > 800);
    QVERIFY(label->text().split('\n').size() <= maxLines);
    QVERIFY(label->height() <= maxLines * line + 2);
}

// A label's cost does not grow with its text: a name of a megabyte is laid out, measured and
// resized as fast as a short one (laying out the whole of it took seconds).
void TestUi::clampedLabelCostsWhatAShortOneDoes() {
    const auto cost = [](const QString& text) {
        QElapsedTimer timer;
        timer.start();
        QWidget host;
        auto* col = new QVBoxLayout(&host);
        auto* label = new ui::ClampedLabel(text, 3);
        col->addWidget(label);
        for (int w : {300, 420, 260, 900}) {
            host.resize(w, 600);
            host.adjustSize();
            label->heightForWidth(w);
            label->sizeHint();
        }
        return timer.nsecsElapsed();
    };
    cost(QStringLiteral("warm-up"));
    const qint64 shortOne = cost(QString("Rumah Tinggal Dua Lantai ").repeated(8));
    const qint64 longOne = cost(QString("Rumah Tinggal Dua Lantai ").repeated(42000));  // about 1 MB
    QVERIFY2(longOne < 10 * shortOne + 200'000'000,
             qPrintable(QStringLiteral("%1 ms against %2 ms").arg(longOne / 1e6).arg(shortOne / 1e6)));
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
    // Drawn in the screen's pixels: 24 logical pixels at the given ratio, and
    // at the application's when none is given (a page that forgets it).
    const QPixmap sharp = ui::iconPixmap("add", 24, Qt::black, 2.0);
    QCOMPARE(sharp.size(), QSize(48, 48));
    QCOMPARE(sharp.deviceIndependentSize(), QSizeF(24, 24));
    QCOMPARE(ui::iconPixmap("add", 24).devicePixelRatio(), qApp->devicePixelRatio());
}

QTEST_MAIN(TestUi)
#include "test_ui.moc"
