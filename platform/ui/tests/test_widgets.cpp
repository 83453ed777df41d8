// Design-system widgets: text fields, switch, check box, tab bar, buttons, dialog
// frame, keyboard conventions, snack bar placement, focus rings.
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/check_box.h"
#include "ui/chip.h"
#include "ui/dialog_frame.h"
#include "ui/keyboard.h"
#include "ui/lazy_column.h"
#include "ui/expandable_card.h"
#include "ui/list_row.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"
#include "ui/switch.h"
#include "ui/tab_bar.h"
#include "ui/text_field.h"
#include "ui/theme.h"
#include "common/wait.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QTransform>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A shown, active window holding `w`.
struct Window {
    QWidget root;
    QVBoxLayout* layout;
    Window() {
        layout = new QVBoxLayout(&root);
        root.resize(480, 360);
    }
    bool show() {
        root.show();
        QApplication::setActiveWindow(&root);
        return QTest::qWaitForWindowActive(&root);
    }
};

QColor pixel(QWidget* w, QPoint p) { return w->grab().toImage().pixelColor(p); }

}  // namespace

class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::theme::install(); }
    void fieldShowsLabelSuffixAndError();
    void fieldOutlineFollowsState_data();
    void fieldOutlineFollowsState();
    void switchToggles();
    void selectorListIsPaddedAndThemed_data();
    void selectorListIsPaddedAndThemed();
    void checkBoxToggles();
    void radioButtonsChooseOne();
    void cutTextsShowWholeInTheTooltip_data();
    void cutTextsShowWholeInTheTooltip();
    void tabIndicatorFollowsCurrentTab();
    void buttonKindsAndBusy_data();
    void buttonKindsAndBusy();
    void buttonLeadingImage();
    void dialogEnterAndEscape();
    void pageEnterAndFirstInput();
    void snackBarCentresOverContentArea();
    void cardsRowsAndChipsAnswerClicksAndKeys();
    void textEmphasisKeepsTheSize();
    void avatarShowsALetter();
    void cardGradientAndDialogIconColour();
    void widgetListSelectionIsTonal();
    void focusIsVisible_data();
    void focusIsVisible();
    void expandableCardOpensFromItsTitleRow();
    void expandableCardBodyFollowsItsTitleOnTab();
    void lazyColumnMakesTheRowsInView();
    void lazyColumnTabsThroughEveryRow_data();
    void lazyColumnTabsThroughEveryRow();
    void lazyColumnSaysWhenItsEndIsNear();
    void lazyColumnFollowsWhatMovesItInTheView();
    void listCardPaintsItsOwnShadow();
    void rowsWalkWithUpAndDown_data();
    void rowsWalkWithUpAndDown();
};

void TestWidgets::fieldShowsLabelSuffixAndError() {
    Window w;
    auto* f = new ui::TextField(QStringLiteral("Panjang"));
    f->setSuffix(QStringLiteral("m"));
    f->setHelperText(QStringLiteral("Sisi terpanjang"));
    w.layout->addWidget(f);
    auto* other = new ui::SelectField(QStringLiteral("Jenis"));
    other->comboBox()->addItems({QStringLiteral("Polos"), QStringLiteral("Ulir")});
    other->setSuffix(QStringLiteral("mm"));
    w.layout->addWidget(other);
    QVERIFY(w.show());

    // The unit lies inside the outline, right of the input, at its right end.
    const QRect box = f->box()->geometry();
    const QRect suffix = f->suffixLabel()->geometry();
    QVERIFY(f->suffixLabel()->isVisible());
    QCOMPARE(f->suffixLabel()->parentWidget(), f->box());
    QVERIFY(QRect(QPoint(0, 0), box.size()).contains(suffix));
    QVERIFY(suffix.left() > f->lineEdit()->geometry().right());
    QVERIFY(box.width() - suffix.right() < 24);
    // Two fields in one column end at the same x.
    QCOMPARE(f->box()->mapTo(&w.root, QPoint(f->box()->width(), 0)).x(),
             other->box()->mapTo(&w.root, QPoint(other->box()->width(), 0)).x());
    QCOMPARE(other->suffixLabel()->parentWidget(), other->box());

    QCOMPARE(f->supportingLabel()->text(), QStringLiteral("Sisi terpanjang"));
    f->setErrorText(QStringLiteral("Wajib diisi"));
    QVERIFY(f->hasError());
    QCOMPARE(f->supportingLabel()->text(), QStringLiteral("Wajib diisi"));
    QCOMPARE(f->supportingLabel()->palette().color(QPalette::WindowText), ui::theme::kError);
    f->setErrorText(QString());
    QCOMPARE(f->supportingLabel()->text(), QStringLiteral("Sisi terpanjang"));
    f->setEnabled(false);
    QVERIFY(!f->lineEdit()->isEnabled());
    // The label is painted in the outline's top edge.
    bool inked = false;
    const QImage img = f->box()->grab().toImage();
    for (int x = 16; x < 40; ++x)
        for (int y = 0; y < 14; ++y) inked |= img.pixelColor(x, y) != img.pixelColor(2, 2);
    QVERIFY(inked);
}

void TestWidgets::fieldOutlineFollowsState_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QColor>("outline");
    QTest::newRow("rest") << "rest" << ui::theme::kOutline;
    QTest::newRow("focused") << "focused" << ui::theme::kPrimary;
    QTest::newRow("error") << "error" << ui::theme::kError;
    QTest::newRow("error, focused") << "error-focused" << ui::theme::kError;
}

void TestWidgets::fieldOutlineFollowsState() {
    QFETCH(QString, state);
    QFETCH(QColor, outline);
    Window w;
    auto* f = new ui::TextField(QStringLiteral("Lebar"));
    auto* first = new QLineEdit;
    w.layout->addWidget(first);
    w.layout->addWidget(f);
    QVERIFY(w.show());
    first->setFocus();
    if (state.startsWith("error")) f->setErrorText(QStringLiteral("Angka tidak valid"));
    if (state.endsWith("focused")) {
        f->lineEdit()->setFocus(Qt::TabFocusReason);
        WAIT_VERIFY(f->isFocused());
    }
    // The left edge of the outline, half way down the box.
    QCOMPARE(pixel(f->box(), QPoint(0, f->box()->height() / 2 + 4)), outline);
}

void TestWidgets::switchToggles() {
    Window w;
    auto* s = new ui::Switch(QStringLiteral("Bentuk Kolom"), QStringLiteral("Persegi atau bulat"));
    w.layout->addWidget(s);
    QVERIFY(w.show());
    QSignalSpy toggled(s, &QAbstractButton::toggled);
    QVERIFY(!s->isChecked());
    QTest::mouseClick(s, Qt::LeftButton, {}, s->trackRect().center());
    QVERIFY(s->isChecked());
    // A click on the label toggles too.
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(10, s->height() / 2));
    QVERIFY(!s->isChecked());
    s->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s, Qt::Key_Space);
    QVERIFY(s->isChecked());
    QCOMPARE(toggled.count(), 3);
    // The track is primary when on, and the texts fit the hint.
    WAIT_COMPARE(pixel(s, s->trackRect().center() + QPoint(-14, 0)), ui::theme::kPrimary);
    QVERIFY(s->sizeHint().width() >
            QFontMetrics(ui::theme::font(ui::theme::Type::BodyMedium)).horizontalAdvance(s->subtitle()));
    s->setEnabled(false);
    QTest::mouseClick(s, Qt::LeftButton, {}, s->trackRect().center());
    QVERIFY(s->isChecked());
}

void TestWidgets::selectorListIsPaddedAndThemed_data() {
    QTest::addColumn<bool>("field");
    QTest::newRow("select field") << true;
    QTest::newRow("plain selector") << false;
}

// The open list of a selector: rows of 40 px, their texts 12 px in from
// the edge, on the theme's container colour, outlined; the chosen row tonal.
void TestWidgets::selectorListIsPaddedAndThemed() {
    QFETCH(bool, field);
    Window w;
    QComboBox* combo = nullptr;
    if (field) {
        auto* f = new ui::SelectField(QStringLiteral("Ukuran Diameter"));
        combo = f->comboBox();
        w.layout->addWidget(f);
    } else {
        combo = new QComboBox;
        w.layout->addWidget(combo);
    }
    w.layout->addStretch();
    combo->addItems({QStringLiteral("D8"), QStringLiteral("D10"), QStringLiteral("D12")});
    combo->setCurrentIndex(1);
    QVERIFY(w.show());
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    WAIT_VERIFY(list->isVisible());
    const QRect row = list->visualRect(list->model()->index(0, 0));
    QVERIFY2(row.height() >= 40, qPrintable(QString::number(row.height())));
    const QImage img = list->viewport()->grab().toImage();
    const qreal dpr = img.devicePixelRatio();
    int ink = -1;
    for (int x = row.left(); x < row.right() && ink < 0; ++x)
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (img.pixelColor(QPoint(x, y) * dpr).lightness() < 120) {
                ink = x - row.left();
                break;
            }
    QVERIFY2(ink >= 12 && ink <= 20, qPrintable(QString::number(ink)));
    QCOMPARE(img.pixelColor(QPoint(row.right() - 2, row.center().y()) * dpr), ui::theme::kSurfaceContainer);
    const QRect chosen = list->visualRect(list->model()->index(1, 0));
    QCOMPARE(img.pixelColor(QPoint(chosen.right() - 2, chosen.center().y()) * dpr), ui::theme::kSecondaryContainer);
    // Outlined, so it stands out from the page it opens over.
    const QImage whole = list->grab().toImage();
    QCOMPARE(whole.pixelColor(QPoint(0, list->height() / 2) * whole.devicePixelRatio()), ui::theme::kOutlineVariant);
    combo->hidePopup();
}

void TestWidgets::checkBoxToggles() {
    Window w;
    auto* bare = new ui::CheckBox;
    auto* labelled = new ui::CheckBox(QStringLiteral("Simpan salinan"));
    w.layout->addWidget(bare);
    w.layout->addWidget(labelled);
    w.layout->addStretch();
    QVERIFY(w.show());
    // Without a label it is the box and its margin; a label adds its width.
    QVERIFY(bare->sizeHint().width() >= 18 && bare->sizeHint().width() <= 40);
    QVERIFY(bare->sizeHint().height() >= 18 && bare->sizeHint().height() <= 40);
    QVERIFY(labelled->sizeHint().width() >
            bare->sizeHint().width() +
                QFontMetrics(ui::theme::font(ui::theme::Type::BodyLarge)).horizontalAdvance(labelled->text()));
    QVERIFY(bare->boxRect().width() >= 18 && bare->boxRect().width() <= 20);

    QSignalSpy toggled(labelled, &QAbstractButton::toggled);
    const QImage unchecked = labelled->grab().toImage();
    QTest::mouseClick(labelled, Qt::LeftButton, {}, labelled->boxRect().center());
    QVERIFY(labelled->isChecked());
    // The box fills with the primary colour, and the picture changes.
    QCOMPARE(pixel(labelled, labelled->boxRect().topLeft() + QPoint(2, 9)), ui::theme::kPrimary);
    QVERIFY(labelled->grab().toImage() != unchecked);
    // A click on the label toggles too; so does Space.
    QTest::mouseClick(labelled, Qt::LeftButton, {}, QPoint(labelled->width() / 2, labelled->height() / 2));
    QVERIFY(!labelled->isChecked());
    labelled->setFocus(Qt::TabFocusReason);
    QTest::keyClick(labelled, Qt::Key_Space);
    QVERIFY(labelled->isChecked());
    QCOMPARE(toggled.count(), 3);
    QCOMPARE(toggled.last().first().toBool(), true);

    // Disabled: neither a click nor Space changes it, and it looks different.
    const QImage enabledChecked = labelled->grab().toImage();
    labelled->setEnabled(false);
    QVERIFY(labelled->grab().toImage() != enabledChecked);
    QTest::mouseClick(labelled, Qt::LeftButton, {}, labelled->boxRect().center());
    QTest::keyClick(labelled, Qt::Key_Space);
    QVERIFY(labelled->isChecked());
    QCOMPARE(toggled.count(), 3);
}

// Radio buttons of one parent: one of them chosen, by a click anywhere on it
// or by the arrow keys; the chosen one shows a primary dot in its ring.
void TestWidgets::radioButtonsChooseOne() {
    Window w;
    auto* line = new QWidget;
    auto* h = new QHBoxLayout(line);
    auto* plain = new ui::RadioButton(QStringLiteral("Besi Polos"));
    auto* deformed = new ui::RadioButton(QStringLiteral("Besi Ulir"));
    h->addWidget(plain);
    h->addWidget(deformed);
    h->addStretch();
    w.layout->addWidget(line);
    w.layout->addStretch();
    plain->setChecked(true);
    QVERIFY(w.show());
    QVERIFY(plain->boxRect().width() >= 18 && plain->boxRect().width() <= 24);
    QCOMPARE(pixel(plain, plain->boxRect().center()), ui::theme::kPrimary);
    QCOMPARE(pixel(deformed, deformed->boxRect().center()), ui::theme::kSurface);

    // A click on the other's label chooses it and clears the first; a click
    // on the chosen one keeps it.
    QTest::mouseClick(deformed, Qt::LeftButton, {}, QPoint(deformed->width() - 6, deformed->height() / 2));
    QVERIFY(deformed->isChecked());
    QVERIFY(!plain->isChecked());
    QCOMPARE(pixel(deformed, deformed->boxRect().center()), ui::theme::kPrimary);
    QCOMPARE(pixel(plain, plain->boxRect().center()), ui::theme::kSurface);
    QTest::mouseClick(deformed, Qt::LeftButton, {}, deformed->boxRect().center());
    QVERIFY(deformed->isChecked());

    // The arrow keys move the choice with the focus; the focus shows a ring.
    deformed->setFocus(Qt::TabFocusReason);
    QTest::keyClick(deformed, Qt::Key_Left);
    QVERIFY(plain->isChecked());
    QVERIFY(!deformed->isChecked());
    QCOMPARE(QApplication::focusWidget(), plain);
    const QImage ringed = plain->grab().toImage();
    plain->clearFocus();
    QVERIFY(plain->grab().toImage() != ringed);

    // Disabled: a click does not choose it.
    deformed->setEnabled(false);
    QTest::mouseClick(deformed, Qt::LeftButton, {}, deformed->boxRect().center());
    QVERIFY(!deformed->isChecked());
    QVERIFY(plain->isChecked());
}

void TestWidgets::cutTextsShowWholeInTheTooltip_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("tooltip");
    const QString agree = QStringLiteral("Saya menyetujui Syarat & Ketentuan serta Kebijakan Privasi aplikasi");
    const QString lock = QStringLiteral("Minta 6 digit PIN setiap kali aplikasi dibuka di komputer ini");
    QTest::newRow("check box cut") << "check" << 160 << agree;
    QTest::newRow("check box whole") << "check" << 700 << QString();
    QTest::newRow("radio button cut") << "radio" << 160 << agree;
    QTest::newRow("switch subtitle cut") << "switch" << 260 << lock;
    QTest::newRow("switch whole") << "switch" << 700 << QString();
    QTest::newRow("tab cut") << "tab" << 240 << QStringLiteral("Volume Beton & Kebutuhan Material");
    QTest::newRow("expandable card subtitle cut") << "card" << 240 << lock;
    QTest::newRow("expandable card whole") << "card" << 900 << QString();
}

// A text that a widget paints cut short shows whole in its tooltip; one
// that shows whole has none.
void TestWidgets::cutTextsShowWholeInTheTooltip() {
    QFETCH(QString, widget);
    QFETCH(int, width);
    QFETCH(QString, tooltip);
    const QString agree = QStringLiteral("Saya menyetujui Syarat & Ketentuan serta Kebijakan Privasi aplikasi");
    const QString lock = QStringLiteral("Minta 6 digit PIN setiap kali aplikasi dibuka di komputer ini");
    std::unique_ptr<QWidget> w;
    QPoint at;
    if (widget == QLatin1String("check") || widget == QLatin1String("radio")) {
        if (widget == QLatin1String("check"))
            w = std::make_unique<ui::CheckBox>(agree);
        else
            w = std::make_unique<ui::RadioButton>(agree);
        w->resize(width, 40);
        at = QPoint(width - 20, 20);
    } else if (widget == QLatin1String("switch")) {
        w = std::make_unique<ui::Switch>(QStringLiteral("Kunci Aplikasi"), lock);
        w->resize(width, 56);
        at = QPoint(20, 28);
    } else if (widget == QLatin1String("tab")) {
        auto* tabs = new ui::TabBar;
        tabs->addTab(QStringLiteral("Volume Beton & Kebutuhan Material"));
        tabs->addTab(QStringLiteral("Mutu"));
        w.reset(tabs);
        w->resize(width, 48);
        w->show();
        at = tabs->tabRect(0).center();
    } else {
        auto* card = new ui::ExpandableCard;
        card->setTitle(QStringLiteral("Galian tanah"));
        card->setSubtitle(lock);
        w.reset(card);
        w->resize(width, 120);
        at = QPoint(30, card->titleRow().center().y());
    }
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QToolTip::hideText();
    WAIT_VERIFY(!QToolTip::isVisible());  // a tooltip hides a moment after it is told to
    QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w.get(), &help);
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tooltip);
    QToolTip::hideText();
}

void TestWidgets::tabIndicatorFollowsCurrentTab() {
    Window w;
    auto* tabs = new ui::TabBar;
    for (auto t : {"Volume", "Campuran", "Tulangan"}) tabs->addTab(QString::fromLatin1(t));
    w.layout->addWidget(tabs);
    w.layout->addStretch();
    QVERIFY(w.show());
    auto under = [tabs](int i) {
        const QRect ind = tabs->indicatorRect();
        const QRect tab = tabs->tabRect(i);
        return ind.left() >= tab.left() && ind.right() <= tab.right() && ind.bottom() >= tab.bottom() - 3;
    };
    QVERIFY(under(0));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QCOMPARE(tabs->currentIndex(), 2);
    WAIT_VERIFY(under(2));
    // The tabs share the width.
    QVERIFY(qAbs(tabs->tabRect(0).width() - tabs->tabRect(2).width()) <= 1);
    tabs->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tabs, Qt::Key_Left);
    QCOMPARE(tabs->currentIndex(), 1);
    WAIT_VERIFY(under(1));
    // Painted: primary under the current tab, not under the others.
    const QImage img = tabs->grab().toImage();
    QCOMPARE(img.pixelColor(tabs->tabRect(1).center().x(), tabs->height() - 2), ui::theme::kPrimary);
    QVERIFY(img.pixelColor(tabs->tabRect(0).center().x(), tabs->height() - 2) != ui::theme::kPrimary);
}

void TestWidgets::buttonKindsAndBusy_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("container");
    QTest::newRow("filled") << int(ui::Button::Filled) << ui::theme::kPrimary;
    QTest::newRow("tonal") << int(ui::Button::Tonal) << ui::theme::kSecondaryContainer;
    QTest::newRow("outlined") << int(ui::Button::Outlined) << ui::theme::kSurface;
    QTest::newRow("text") << int(ui::Button::Text) << ui::theme::kSurface;
}

void TestWidgets::buttonKindsAndBusy() {
    QFETCH(int, kind);
    QFETCH(QColor, container);
    Window w;
    w.root.setAutoFillBackground(true);
    auto* b = new ui::Button(QStringLiteral("Simpan"), ui::Button::Kind(kind));
    w.layout->addWidget(b, 0, Qt::AlignLeft);
    w.layout->addStretch();
    QVERIFY(w.show());
    QCOMPARE(b->height(), ui::theme::kButtonHeight);
    const QImage img = w.root.grab().toImage();
    QCOMPARE(img.pixelColor(b->geometry().topLeft() + QPoint(12, 20)), container);

    QSignalSpy clicked(b, &QAbstractButton::clicked);
    QTest::mouseClick(b, Qt::LeftButton);
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(clicked.count(), 2);
    const int plain = b->sizeHint().width();
    b->setIconName(QStringLiteral("save"));
    QVERIFY(b->sizeHint().width() > plain);
    b->setBusy(true);
    QTest::mouseClick(b, Qt::LeftButton);
    QTest::keyClick(b, Qt::Key_Space);
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(clicked.count(), 2);
    b->setBusy(false);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(clicked.count(), 3);
}

void TestWidgets::buttonLeadingImage() {
    Window w;
    auto* b = new ui::Button(QStringLiteral("Login"), ui::Button::Elevated);
    b->setColors(Qt::white, ui::theme::kPrimary);
    w.layout->addWidget(b, 0, Qt::AlignLeft);
    w.layout->addStretch();
    QVERIFY(w.show());
    const int plain = b->sizeHint().width();
    QPixmap mark(48, 48);
    mark.fill(QColor(0xEA, 0x43, 0x35));
    b->setLeadingImage(mark);
    QVERIFY(b->hasLeadingImage());
    QVERIFY(b->sizeHint().width() > plain);
    // The image keeps its own colours, drawn 24 px wide before the text.
    auto imageShown = [&] {
        const QImage img = b->grab().toImage();
        const QFontMetrics fm(b->font());
        const int x = (b->width() - (fm.horizontalAdvance(b->text()) + 24 + 8)) / 2 + 12;
        return img.pixelColor(QPoint(x, b->height() / 2) * img.devicePixelRatio()) == QColor(0xEA, 0x43, 0x35);
    };
    QVERIFY(imageShown());
    b->setBusy(true);
    QVERIFY(!imageShown());
    b->setBusy(false);
    b->setLeadingImage(QPixmap());
    QCOMPARE(b->sizeHint().width(), plain);
}

void TestWidgets::dialogEnterAndEscape() {
    QWidget root;
    root.resize(800, 600);
    root.show();
    QApplication::setActiveWindow(&root);
    QVERIFY(QTest::qWaitForWindowActive(&root));
    auto* host = ui::OverlayHost::install(&root);

    // Enter in the dialog's input clicks the default action.
    auto* d = new ui::DialogFrame(QStringLiteral("Nama Kategori"));
    auto* name = new ui::TextField(QStringLiteral("Nama"));
    d->setContent(name);
    d->setFirstInput(name->lineEdit());
    d->addAction(QStringLiteral("Batal"), ui::Button::Text);
    d->addAction(QStringLiteral("Simpan"), ui::Button::Filled, QStringLiteral("saved"), true);
    QVariant answer;
    bool done = false;
    auto t = host->showDialog(d).then([&](QVariant v) {
        answer = v;
        done = true;
    });
    WAIT_VERIFY(name->lineEdit()->hasFocus());
    QTest::keyClicks(name->lineEdit(), QStringLiteral("Besi"));
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    WAIT_VERIFY(done);
    QCOMPARE(answer.toString(), QStringLiteral("saved"));

    // Escape from inside a dismissible dialog answers none.
    auto* d2 = new ui::DialogFrame(QStringLiteral("Hapus?"));
    auto* field = new ui::TextField(QStringLiteral("Alasan"));
    d2->setContent(field);
    d2->setFirstInput(field->lineEdit());
    d2->addAction(QStringLiteral("Hapus"), ui::Button::Filled, true, true);
    done = false;
    answer = QStringLiteral("unset");
    auto t2 = host->showDialog(d2).then([&](QVariant v) {
        answer = v;
        done = true;
    });
    WAIT_VERIFY(field->lineEdit()->hasFocus());
    QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
    WAIT_VERIFY(done);
    QVERIFY(!answer.isValid());

    // Not dismissible: Escape leaves it open; its action closes it.
    auto* d3 = new ui::DialogFrame(QStringLiteral("Perbarui"));
    d3->setText(QStringLiteral("Versi baru tersedia."));
    ui::Button* later = d3->addAction(QStringLiteral("Nanti"), ui::Button::Text, 2);
    done = false;
    auto t3 = host->showDialog(d3, false).then([&](QVariant v) {
        answer = v;
        done = true;
    });
    QTest::keyClick(host->findChild<QWidget*>(QStringLiteral("overlayDialog")), Qt::Key_Escape);
    QVERIFY(venkora::testing::queuedWorkRan());
    QCOMPARE(host->count(), 1);
    QVERIFY(!done);
    QTest::mouseClick(later, Qt::LeftButton);
    WAIT_VERIFY(done);
    QCOMPARE(answer.toInt(), 2);
}

void TestWidgets::pageEnterAndFirstInput() {
    Window w;
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* line = new ui::TextField(QStringLiteral("Nama"));
    auto* area = new ui::TextArea(QStringLiteral("Alamat"));
    auto* save = new ui::Button(QStringLiteral("Simpan"));
    v->addWidget(line);
    v->addWidget(area);
    v->addWidget(save);
    ui::setDefaultButton(page, save);
    ui::setFirstInput(page, line->lineEdit());
    QCOMPARE(ui::defaultButton(page), save);
    w.layout->addWidget(page);
    QVERIFY(w.show());
    WAIT_VERIFY(line->lineEdit()->hasFocus());
    QSignalSpy clicked(save, &QAbstractButton::clicked);
    QTest::keyClick(line->lineEdit(), Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    // A multi-line input keeps Enter for a new line.
    area->textEdit()->setFocus();
    QTest::keyClick(area->textEdit(), Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(area->textEdit()->toPlainText(), QStringLiteral("\n"));
    // A disabled or busy default button is not clicked.
    save->setBusy(true);
    QTest::keyClick(line->lineEdit(), Qt::Key_Return);
    save->setBusy(false);
    save->setEnabled(false);
    QTest::keyClick(line->lineEdit(), Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
}

void TestWidgets::snackBarCentresOverContentArea() {
    QWidget root;
    root.resize(1000, 600);
    auto* rail = new QWidget(&root);
    rail->setGeometry(0, 0, 200, 600);
    auto* content = new QWidget(&root);
    content->setGeometry(200, 0, 800, 520);
    root.show();
    auto* snack = ui::SnackBarHost::install(&root);
    snack->setContentArea(content);
    snack->showSnackBar(QStringLiteral("Profil perusahaan disimpan"));
    QVERIFY(snack->isVisible());
    auto middle = [snack] { return snack->x() + snack->width() / 2; };
    QCOMPARE(middle(), 600);
    QVERIFY(snack->geometry().bottom() < 520);
    QVERIFY(snack->geometry().left() >= 200);
    // The area moves (a narrow window puts the content over a bottom bar).
    content->setGeometry(0, 0, 1000, 540);
    WAIT_COMPARE(middle(), 500);
    // Without an area the window is the area.
    snack->setContentArea(nullptr);
    QCOMPARE(snack->geometry().bottom(), 600 - 1 - 16);
}

void TestWidgets::cardsRowsAndChipsAnswerClicksAndKeys() {
    Window w;
    auto* card = new ui::Card(ui::Card::Outlined);
    card->setMinimumSize(120, 60);
    card->setClickable(true);
    auto* row = new ui::ListRow(QStringLiteral("Pengaturan"), QStringLiteral("PPN & Profil"));
    row->setClickable(true);
    row->setLeadingIcon(QStringLiteral("settings"), QColor(0x60, 0x7D, 0x8B));
    row->setTrailingChevron(true);
    auto* group = new QButtonGroup(&w.root);
    auto* polos = new ui::Chip(QStringLiteral("Polos"));
    auto* ulir = new ui::Chip(QStringLiteral("Ulir"));
    group->addButton(polos);
    group->addButton(ulir);
    polos->setChecked(true);
    for (QWidget* x : std::initializer_list<QWidget*>{card, row, polos, ulir}) w.layout->addWidget(x);
    QVERIFY(w.show());
    QSignalSpy cardClicks(card, &ui::Card::clicked);
    QSignalSpy rowClicks(row, &ui::ListRow::clicked);
    QTest::mouseClick(card, Qt::LeftButton);
    card->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card, Qt::Key_Return);
    QTest::mouseClick(row, Qt::LeftButton);
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Space);
    QCOMPARE(cardClicks.count(), 2);
    QCOMPARE(rowClicks.count(), 2);
    QVERIFY(row->height() >= 72);
    QTest::mouseClick(ulir, Qt::LeftButton);
    QVERIFY(ulir->isChecked() && !polos->isChecked());
    QTest::mouseClick(ulir, Qt::LeftButton);
    QVERIFY(ulir->isChecked());  // one of the group stays chosen
}

void TestWidgets::textEmphasisKeepsTheSize() {
    using namespace ui::theme;
    const QFont plain = font(Type::BodySmall);
    const QFont both = font(Type::BodySmall, Bold | Italic);
    QCOMPARE(both.pixelSize(), plain.pixelSize());
    QVERIFY(both.bold() && both.italic());
    QVERIFY(font(Type::BodySmall, Italic).italic() && !font(Type::BodySmall, Italic).bold());
    QVERIFY(!font(Type::BodySmall, Regular).italic());
    QLabel label;
    const QColor red(0xD3, 0x2F, 0x2F);
    setTextStyle(&label, Type::BodyMedium, red, Bold);
    QVERIFY(label.font().bold());
    QCOMPARE(label.font().pixelSize(), pixelSize(Type::BodyMedium));
    QCOMPARE(label.palette().color(QPalette::WindowText), red);
}

void TestWidgets::avatarShowsALetter() {
    Window w;
    auto* avatar = new ui::Avatar(48);
    avatar->setDiscColor(Qt::white);
    avatar->setIcon(QStringLiteral("person"), Qt::white);  // invisible on the disc
    w.layout->addWidget(avatar);
    QVERIFY(w.show());
    // Dark pixels inside the disc: only the letter draws any.
    auto darkPixels = [&] {
        const QImage img = avatar->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).alpha() > 200 && img.pixelColor(x, y).lightness() < 100) ++n;
        return n;
    };
    QCOMPARE(darkPixels(), 0);
    avatar->setLetter(QStringLiteral("W"), Qt::black);
    QCOMPARE(avatar->letter(), QStringLiteral("W"));
    QCOMPARE(avatar->accessibleName(), QStringLiteral("W"));
    QVERIFY(darkPixels() > 20);
    avatar->setLetter(QString());
    QCOMPARE(darkPixels(), 0);
}

void TestWidgets::cardGradientAndDialogIconColour() {
    Window w;
    auto* card = new ui::Card(ui::Card::Filled);
    card->setFixedSize(200, 100);
    card->setRadius(4);
    const QColor blue(0x42, 0xA5, 0xF5), navy(0x15, 0x65, 0xC0);
    card->setGradient(blue, navy);
    w.layout->addWidget(card);
    QVERIFY(w.show());
    QVERIFY(card->hasGradient());
    const QImage img = card->grab().toImage();
    const qreal dpr = img.devicePixelRatio();
    auto near = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
    };
    QVERIFY(near(img.pixelColor(QPoint(6, 6) * dpr), blue));
    QVERIFY(near(img.pixelColor(QPoint(193, 93) * dpr), navy));

    ui::DialogFrame frame(QStringLiteral("Perhatian"));
    const QColor orange(0xFB, 0x8C, 0x00);
    frame.setIconName(QStringLiteral("warning"), orange);
    const QImage icon = frame.findChild<QLabel*>(QStringLiteral("dialogIcon"))->pixmap().toImage();
    bool orangeSeen = false;
    for (int y = 0; y < icon.height() && !orangeSeen; ++y)
        for (int x = 0; x < icon.width() && !orangeSeen; ++x)
            orangeSeen = icon.pixelColor(x, y).alpha() == 255 && near(icon.pixelColor(x, y), orange);
    QVERIFY(orangeSeen);
}

void TestWidgets::widgetListSelectionIsTonal() {
    Window w;
    auto* list = new QListWidget;
    for (const char* name : {"Budi", "Sari"}) {
        auto* item = new QListWidgetItem(list);
        item->setSizeHint(QSize(200, 40));
        list->setItemWidget(item, new QLabel(QString::fromLatin1(name)));
    }
    w.layout->addWidget(list);
    QVERIFY(w.show());
    list->setCurrentRow(1);
    const QImage img = list->viewport()->grab().toImage();
    const qreal dpr = img.devicePixelRatio();
    // The chosen row in secondary-container, the other on the surface behind the list.
    QCOMPARE(img.pixelColor(QPoint(190, 60) * dpr), ui::theme::kSecondaryContainer);
    QVERIFY(img.pixelColor(QPoint(190, 20) * dpr) != ui::theme::kSecondaryContainer);
    QVERIFY(img.pixelColor(QPoint(190, 20) * dpr) != ui::theme::kPrimary);
}

void TestWidgets::focusIsVisible_data() {
    QTest::addColumn<QString>("kind");
    for (auto k : {"filled", "text", "icon", "switch", "checkbox", "chip", "card", "row", "tabs", "field"})
        QTest::newRow(k) << QString::fromLatin1(k);
}

void TestWidgets::focusIsVisible() {
    QFETCH(QString, kind);
    Window w;
    w.root.setAutoFillBackground(true);
    auto* before = new QLineEdit;
    w.layout->addWidget(before);
    QWidget* target = nullptr;
    QWidget* focusable = nullptr;
    if (kind == "filled")
        target = new ui::Button(QStringLiteral("Simpan"), ui::Button::Filled);
    else if (kind == "text")
        target = new ui::Button(QStringLiteral("Batal"), ui::Button::Text);
    else if (kind == "icon")
        target = new ui::IconButton(QStringLiteral("more_vert"), QStringLiteral("Lainnya"));
    else if (kind == "switch")
        target = new ui::Switch(QStringLiteral("Kunci aplikasi"));
    else if (kind == "checkbox")
        target = new ui::CheckBox;
    else if (kind == "chip")
        target = new ui::Chip(QStringLiteral("Ulir"));
    else if (kind == "card") {
        auto* c = new ui::Card(ui::Card::Elevated);
        c->setMinimumSize(100, 60);
        c->setClickable(true);
        target = c;
    } else if (kind == "row") {
        auto* r = new ui::ListRow(QStringLiteral("Satuan"));
        r->setClickable(true);
        target = r;
    } else if (kind == "tabs") {
        auto* t = new ui::TabBar;
        t->addTab(QStringLiteral("Satu"));
        t->addTab(QStringLiteral("Dua"));
        target = t;
    } else {
        auto* f = new ui::TextField(QStringLiteral("Nama"));
        focusable = f->lineEdit();
        target = f;
    }
    if (!focusable) focusable = target;
    w.layout->addWidget(target);
    QVERIFY(w.show());
    before->setFocus();
    const QImage rest = target->grab().toImage();
    // Tab reaches the widget (no invisible stop in between) and draws a ring.
    QTest::keyClick(before, Qt::Key_Tab);
    WAIT_VERIFY(focusable->hasFocus());
    QVERIFY(target->grab().toImage() != rest);
}

// An opening card answers its title row (click, Enter, Space) and nothing below it; its body
// is made at the first opening only, and its chevron turns a quarter clockwise while open.
void TestWidgets::expandableCardOpensFromItsTitleRow() {
    Window w;
    auto* card = new ui::ExpandableCard;
    card->setTitle(QStringLiteral("Pasangan dinding bata merah tebal setengah batu dengan adukan 1 PC : 4 PP"));
    card->setSubtitle(QStringLiteral("Minggu 1 - 4"));
    int made = 0;
    QPointer<QLineEdit> field;
    card->setBodyFactory([&] {
        ++made;
        auto* body = new QWidget;
        auto* l = new QVBoxLayout(body);
        l->setContentsMargins(16, 0, 16, 12);
        field = new QLineEdit(body);
        l->addWidget(field);
        return body;
    });
    w.layout->addWidget(card);
    w.layout->addStretch(1);  // as in a column of cards: the card takes the height it asks for
    QVERIFY(w.show());
    QSignalSpy toggles(card, &ui::ExpandableCard::toggled);
    const QImage closed = card->chevron().toImage();
    const int closedHeight = card->height();
    QVERIFY(!card->hasBody());

    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, card->titleRow().height() / 2));
    QVERIFY(card->isOpen());
    QCOMPARE(made, 1);
    QCOMPARE(toggles.count(), 1);
    QCOMPARE(
        card->chevron().toImage().convertToFormat(QImage::Format_ARGB32),
        closed.transformed(QTransform().rotate(90), Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32));
    WAIT_VERIFY(card->height() > closedHeight);
    QVERIFY(field && field->isVisible());
    QVERIFY(field->geometry().top() + field->parentWidget()->y() >= card->titleRow().height() - 4);

    // Enter in the body's field is the field's, not the card's; below the title row is not a toggle.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(4, card->height() - 6));
    QVERIFY(card->isOpen());
    QCOMPARE(toggles.count(), 1);

    card->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card, Qt::Key_Space);
    QVERIFY(!card->isOpen());
    QVERIFY(!field->isVisible());
    QCOMPARE(card->chevron().toImage(), closed);
    QTest::keyClick(card, Qt::Key_Return);
    QVERIFY(card->isOpen());
    QCOMPARE(made, 1);
    QCOMPARE(toggles.count(), 3);
}

void TestWidgets::expandableCardBodyFollowsItsTitleOnTab() {
    Window w;
    auto* first = new ui::ExpandableCard;
    first->setTitle(QStringLiteral("Galian Tanah"));
    auto* second = new ui::ExpandableCard;
    second->setTitle(QStringLiteral("Urugan Pasir"));
    QPointer<QLineEdit> a, b;
    QPointer<ui::Button> save;
    // As a page's body: the button made before the fields it stands below, all of it after
    // the second card.
    first->setBodyFactory([&] {
        auto* body = new QWidget;
        auto* l = new QVBoxLayout(body);
        save = new ui::Button(QStringLiteral("Simpan"), ui::Button::Filled, body);
        a = new QLineEdit(body);
        b = new QLineEdit(body);
        l->addWidget(a);
        l->addWidget(b);
        l->addWidget(save);
        first->setBodyTabOrder({a, b, save});
        return body;
    });
    w.layout->addWidget(first);
    w.layout->addWidget(second);
    w.layout->addStretch(1);
    QVERIFY(w.show());
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Return);
    QVERIFY(first->isOpen());
    WAIT_VERIFY(a && a->isVisible());
    const QList<QWidget*> forward = {a, b, save, second};
    for (QWidget* want : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), want);
    }
    const QList<QWidget*> back = {save, b, a, first};
    for (QWidget* want : back) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), want);
    }
    // Closed, the body's widgets are no tab stops: Tab goes from card to card.
    QTest::keyClick(first, Qt::Key_Space);
    QVERIFY(!first->isOpen());
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), second);
}

namespace {

// A column of `rows` fields in a scroll area of the window, 20, 30 or 40 px tall by key (the
// height a row's data gives it), 8 px apart.
struct LazyFixture {
    Window w;
    QLineEdit* before = new QLineEdit;  // a field above the column
    QScrollArea* scroll = new QScrollArea;
    ui::LazyColumn* column = new ui::LazyColumn;
    QHash<qint64, int> heights;
    QSet<qint64> keep;
    int made = 0;
    // With `pairs`, a row is two fields side by side in a widget that takes no focus itself.
    explicit LazyFixture(int rows, bool pairs = false) {
        column->setSpacing(8);
        column->setDelegate({[this, pairs]() -> QWidget* {
                                 ++made;
                                 if (!pairs) return new QLineEdit;
                                 auto* row = new QWidget;
                                 auto* l = new QHBoxLayout(row);
                                 l->setContentsMargins(0, 0, 0, 0);
                                 l->addWidget(new QLineEdit(row));
                                 l->addWidget(new QLineEdit(row));
                                 return row;
                             },
                             [this](QWidget* f, qint64 key) {
                                 f->setObjectName(QStringLiteral("f%1").arg(key));
                                 f->setFixedHeight(heights.value(key));
                                 const QList<QLineEdit*> fields = f->findChildren<QLineEdit*>();
                                 for (qsizetype i = 0; i < fields.size(); ++i)
                                     fields[i]->setObjectName(
                                         QStringLiteral("f%1%2").arg(key).arg(QChar(char16_t(u'a' + i))));
                             },
                             [this](QWidget* f) { return keep.contains(column->keyOf(f).value_or(-1)); }});
        QList<qint64> keys;
        for (qint64 k = 0; k < rows; ++k) {
            keys << k;
            heights.insert(k, 20 + 10 * int(k % 3));
        }
        column->setKeys(keys);
        before->setObjectName(QStringLiteral("before"));
        w.layout->addWidget(before);
        auto* body = new QWidget;
        auto* l = new QVBoxLayout(body);
        l->addWidget(column);
        l->addStretch(1);
        scroll->setWidgetResizable(true);
        scroll->setWidget(body);
        w.layout->addWidget(scroll);
    }
    // Where the row of `key` should stand: the rows above it with their gaps.
    int topOf(qint64 key) const {
        int y = 0;
        for (qint64 k = 0; k < key; ++k) y += heights.value(k) + 8;
        return y;
    }
    // "" when every made field stands in its row, in order, near the view and shown.
    QString check() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        qint64 previous = -1;
        for (QWidget* f : column->madeWidgets()) {
            const qint64 key = column->keyOf(f).value();
            if (key <= previous) return QStringLiteral("f%1 out of order").arg(key);
            previous = key;
            if (f->objectName() != QStringLiteral("f%1").arg(key))
                return f->objectName() + QStringLiteral(" bound wrong");
            if (!f->isVisible()) return f->objectName() + QStringLiteral(" hidden");
            if (f->geometry() != QRect(0, topOf(key), column->width(), heights.value(key)))
                return QStringLiteral("f%1 at %2").arg(key).arg(f->y());
        }
        return QString();
    }
    int viewTop() const { return scroll->verticalScrollBar()->value(); }
};

}  // namespace

// A column that grows as it is scrolled: the end is announced once the view nears the last row,
// once for each length, and not for rows far below the view.
void TestWidgets::lazyColumnSaysWhenItsEndIsNear() {
    LazyFixture f(500);
    QSignalSpy ends(f.column, &ui::LazyColumn::endReached);
    QVERIFY(f.w.show());
    WAIT_COMPARE(f.check(), QString());
    QCOMPARE(ends.count(), 0);
    QScrollBar* bar = f.scroll->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    WAIT_COMPARE(f.check(), QString());
    QCOMPARE(ends.count(), 0);
    bar->setValue(bar->maximum());
    WAIT_COMPARE(ends.count(), 1);
    QVERIFY(f.column->widgetIfMade(499));
    // The next rows arrive: the end is far again until the view comes down to it.
    QList<qint64> keys = f.column->keys();
    for (qint64 k = 500; k < 1000; ++k) {
        keys << k;
        f.heights.insert(k, 20 + 10 * int(k % 3));
    }
    f.column->setKeys(keys);
    WAIT_COMPARE(f.column->height(), f.topOf(999) + f.heights.value(999));
    bar->setValue(bar->value() + 10);
    WAIT_COMPARE(f.check(), QString());
    QCOMPARE(ends.count(), 1);
    bar->setValue(bar->maximum());
    WAIT_COMPARE(ends.count(), 2);
    // A column whose rows all fit in the view is at its end as soon as it shows them. Before it
    // shows, with one row's widget made (to be focused first), it asks for the room of all.
    ui::LazyColumn few;
    few.setSpacing(4);
    QSignalSpy fewEnds(&few, &ui::LazyColumn::endReached);
    few.setDelegate({[] { return new QLabel(QStringLiteral("baris")); }, [](QWidget*, qint64) {}});
    few.setKeys({1, 2, 3});
    const int rowHeight = few.widget(2)->sizeHint().height();
    QCOMPARE(few.heightForWidth(300), 3 * rowHeight + 2 * 4);
    few.show();
    WAIT_COMPARE(fewEnds.count(), 1);
}

// The column moved within the view without a scroll (what stands above it shrank): the rows now
// in view get their widgets.
void TestWidgets::lazyColumnFollowsWhatMovesItInTheView() {
    Window w;
    auto* scroll = new QScrollArea;
    auto* body = new QWidget;
    auto* l = new QVBoxLayout(body);
    auto* holder = new QWidget;  // the column stands in a widget of its own, below a tall one
    auto* hl = new QVBoxLayout(holder);
    auto* above = new QWidget;
    above->setFixedHeight(3000);
    auto* column = new ui::LazyColumn;
    column->setDelegate({[] { return new QLabel(QStringLiteral("baris")); }, [](QWidget*, qint64) {}});
    QList<qint64> keys;
    for (qint64 k = 0; k < 200; ++k) keys << k;
    column->setKeys(keys);
    hl->addWidget(column);
    l->addWidget(above);
    l->addWidget(holder);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    w.layout->addWidget(scroll);
    QVERIFY(w.show());
    WAIT_VERIFY(column->height() > 1000);
    QCOMPARE(column->widgetIfMade(0), nullptr);
    above->setFixedHeight(0);
    WAIT_VERIFY(column->widgetIfMade(0) && column->widgetIfMade(2));
}

void TestWidgets::lazyColumnMakesTheRowsInView() {
    LazyFixture f(3000);
    QVERIFY(f.w.show());
    const int total = f.topOf(2999) + f.heights.value(2999);
    WAIT_COMPARE(f.column->height(), total);
    WAIT_COMPARE(f.check(), QString());
    // Only the rows near the view have widgets: a 360 px window shows about a dozen rows.
    QVERIFY(f.column->madeWidgets().size() >= 8);
    QVERIFY(f.column->madeWidgets().size() < 40);
    QVERIFY(f.made < 40);
    QPointer<QWidget> first = f.column->widgetIfMade(0);
    QVERIFY(first);

    // Scrolled to the end: the last rows get widgets, the first ones lose theirs, except one
    // the delegate keeps.
    f.keep.insert(1);
    QPointer<QWidget> kept = f.column->widgetIfMade(1);
    f.scroll->verticalScrollBar()->setValue(f.scroll->verticalScrollBar()->maximum());
    WAIT_COMPARE(f.check(), QString());
    QVERIFY(f.column->widgetIfMade(2999));
    QVERIFY(!first);
    QVERIFY(kept);
    QCOMPARE(f.column->keyOf(kept), 1);
    QVERIFY(f.column->madeWidgets().size() < 40);

    // A row whose data changes is bound again and the rows below it move; rows that go lose
    // their widgets, rows that stay keep theirs.
    f.scroll->verticalScrollBar()->setValue(0);
    WAIT_COMPARE(f.check(), QString());
    QPointer<QWidget> row3 = f.column->widgetIfMade(3);
    QVERIFY(row3);
    f.heights[0] = 50;
    f.column->rowChanged(0);
    WAIT_COMPARE(f.check(), QString());
    QCOMPARE(row3->y(), f.topOf(3));
    QPointer<QWidget> row2 = f.column->widgetIfMade(2);
    QList<qint64> keys = {3, 1};
    for (qint64 k = 4; k < 3000; ++k) keys << k;
    f.column->setKeys(keys);
    f.heights.remove(0);
    f.heights.remove(2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!row2);
    QCOMPARE(f.column->widgetIfMade(3), row3.data());
    QCOMPARE(f.column->keys().size(), 2998);
    WAIT_COMPARE(row3->y(), 0);
    const QList<QWidget*> firstTwo{row3.data(), kept.data()};
    QCOMPARE(f.column->madeWidgets().mid(0, 2), firstTwo);
    f.column->setKeys({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!row3 && !kept);
    WAIT_COMPARE(f.column->height(), 0);
}

void TestWidgets::lazyColumnTabsThroughEveryRow_data() {
    QTest::addColumn<bool>("pairs");
    QTest::newRow("a field a row") << false;
    QTest::newRow("two fields a row") << true;
}

void TestWidgets::lazyColumnTabsThroughEveryRow() {
    QFETCH(bool, pairs);
    LazyFixture f(400, pairs);
    QStringList stops;
    for (qint64 key = 0; key < 60; ++key)
        for (const QString& suffix : pairs ? QStringList{"a", "b"} : QStringList{""})
            stops << QStringLiteral("f%1").arg(key) + suffix;
    QLineEdit* before = f.before;
    QVERIFY(f.w.show());
    WAIT_COMPARE(f.check(), QString());
    // From the field above the column, Tab visits every row in order, far past the first view,
    // scrolling each into view; Shift+Tab goes back the same way.
    before->setFocus(Qt::TabFocusReason);
    for (const QString& stop : std::as_const(stops)) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), stop);
    }
    QVERIFY(f.viewTop() > f.topOf(40));
    WAIT_COMPARE(f.check(), QString());
    QVERIFY(f.column->madeWidgets().size() < 40);
    for (qsizetype i = stops.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), stops[i]);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), before);
}

void TestWidgets::listCardPaintsItsOwnShadow() {
    Window w;
    ui::Card* card = ui::whiteListCard(QStringLiteral("row"), nullptr, 12);
    card->setFixedSize(200, 60);
    w.layout->addWidget(card);
    QVERIFY(w.show());
    QVERIFY(!card->graphicsEffect());  // no effect rendering the card anew on every paint
    QVERIFY(ui::whiteCard(QStringLiteral("other"), &w.root)->graphicsEffect());
    const QImage shot = card->grab().toImage();
    QCOMPARE(shot.pixelColor(100, 30), QColor(Qt::white));
    // The shadow: the last pixel rows under the white shape are grey, and lighter further down.
    const QColor near = shot.pixelColor(100, 60 - ui::kPaintedShadowDepth);
    const QColor far = shot.pixelColor(100, 59);
    QVERIFY2(near != QColor(Qt::white) && near.alpha() > 0, qPrintable(near.name(QColor::HexArgb)));
    QVERIFY2(far.alpha() <= near.alpha(), qPrintable(far.name(QColor::HexArgb)));
}

void TestWidgets::rowsWalkWithUpAndDown_data() {
    QTest::addColumn<QString>("keys");  // d = Down, u = Up
    QTest::addColumn<int>("picked");
    QTest::newRow("Enter at once") << "" << 0;
    QTest::newRow("one down") << "d" << 1;
    QTest::newRow("to the last") << "dddd" << 4;
    QTest::newRow("stops at the last") << "dddddd" << 4;
    QTest::newRow("down and up") << "ddu" << 1;
    QTest::newRow("stops at the first") << "uu" << 0;
}

// A column of rows as the report sheets have them: the first has the focus
// (given by code, as a sheet's first input), Up and Down move it, and Enter
// picks the row whose ring shows.
void TestWidgets::rowsWalkWithUpAndDown() {
    QFETCH(QString, keys);
    QFETCH(int, picked);
    Window w;
    auto* before = new QLineEdit;  // holds the focus while the window opens
    w.layout->addWidget(before);
    QList<ui::ListRow*> rows;
    int clicked = -1;
    for (int i = 0; i < 5; ++i) {
        auto* r = new ui::ListRow(QStringLiteral("Laporan %1").arg(i), QStringLiteral("keterangan"));
        r->setClickable(true);
        QObject::connect(r, &ui::ListRow::clicked, r, [&clicked, i] { clicked = i; });
        w.layout->addWidget(r);
        rows << r;
    }
    QVERIFY(w.show());
    before->setFocus();
    WAIT_VERIFY(before->hasFocus());
    const QImage rest = rows[0]->grab().toImage();
    rows[0]->setFocus(Qt::OtherFocusReason);
    WAIT_VERIFY(rows[0]->hasFocus());
    QVERIFY(rows[0]->grab().toImage() != rest);  // the ring shows without a Tab
    for (QChar k : keys) QTest::keyClick(QApplication::focusWidget(), k == 'd' ? Qt::Key_Down : Qt::Key_Up);
    QVERIFY(rows[picked]->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(clicked, picked);
}

QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
