/*
 * Builds a scrollable page that shows the ui widgets in their usual states, one section per helper
 * function. Each helper returns a new widget with no parent. buildGallery adds each one under a
 * heading to a single vertical layout, which takes ownership, and the scroll area it returns owns
 * the page. Several widgets get object names so that a test can find them by name.
 */
#include "gallery.h"

#include "ui/button.h"
#include "ui/card.h"
#include "ui/check_box.h"
#include "ui/chip.h"
#include "ui/dialog_frame.h"
#include "ui/icons.h"
#include "ui/list_row.h"
#include "ui/record_list_view.h"
#include "ui/scaffold.h"
#include "ui/switch.h"
#include "ui/tab_bar.h"
#include "ui/text_field.h"
#include "ui/theme.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

using namespace ui::theme;

// Section heading in the title style and the primary colour.
QLabel* heading(const QString& text) {
    auto* l = new QLabel(text);
    setTextStyle(l, Type::TitleMedium, kPrimary);
    return l;
}

// Lays widgets side by side 12 px apart. The trailing stretch keeps them at the left at their
// hinted widths; with stretch false, they share the row according to their size policies.
QWidget* row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    for (QWidget* x : widgets) h->addWidget(x);
    if (stretch) h->addStretch(1);
    return w;
}

// A two-column grid of fields, one per state: hint with suffix and helper text, prefilled with
// prefix, error, disabled, leading icon, a select field and a text area. AlignTop packs the grid
// at the top.
QWidget* fields() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(16);
    g->setVerticalSpacing(12);
    g->setAlignment(Qt::AlignTop);
    auto* empty = new ui::TextField(QStringLiteral("Panjang"));
    empty->setHint(QStringLiteral("0"));
    empty->setSuffix(QStringLiteral("m"));
    empty->setHelperText(QStringLiteral("Sisi terpanjang dinding"));
    auto* filled = new ui::TextField(QStringLiteral("Harga Satuan"));
    filled->setPrefix(QStringLiteral("Rp"));
    filled->setText(QStringLiteral("125.000"));
    // Letters in a field with a unit suffix, paired with error text, to show the error state.
    auto* error = new ui::TextField(QStringLiteral("Tinggi"));
    error->setText(QStringLiteral("abc"));
    error->setSuffix(QStringLiteral("m"));
    error->setErrorText(QStringLiteral("Masukkan angka yang valid"));
    auto* disabled = new ui::TextField(QStringLiteral("Luas"));
    disabled->setText(QStringLiteral("12,5"));
    disabled->setSuffix(QStringLiteral("m²"));
    disabled->setEnabled(false);
    auto* icon = new ui::TextField(QStringLiteral("Email"));
    icon->setLeadingIcon(QStringLiteral("email"));
    icon->setHint(QStringLiteral("nama@perusahaan.co.id"));
    auto* focused = new ui::TextField(QStringLiteral("Nama Perusahaan"));
    focused->setLeadingIcon(QStringLiteral("building"));
    focused->setText(QStringLiteral("CV Maju Jaya"));
    // The name is a lookup key on the inner line edit; nothing here gives it focus.
    focused->lineEdit()->setObjectName(QStringLiteral("galleryFocusedField"));
    // The items are added to the inner combo box.
    auto* select = new ui::SelectField(QStringLiteral("Diameter"));
    select->comboBox()->addItems({QStringLiteral("D10"), QStringLiteral("D12"), QStringLiteral("D16")});
    select->setSuffix(QStringLiteral("mm"));
    auto* area = new ui::TextArea(QStringLiteral("Alamat Lengkap"));
    area->textEdit()->setPlainText(QStringLiteral("Jl. Merdeka No. 10\nBandung"));
    g->addWidget(empty, 0, 0);
    g->addWidget(filled, 0, 1);
    g->addWidget(error, 1, 0);
    g->addWidget(disabled, 1, 1);
    g->addWidget(icon, 2, 0);
    g->addWidget(focused, 2, 1);
    g->addWidget(select, 3, 0);
    g->addWidget(area, 3, 1);
    return w;
}

QWidget* buttons() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    // Returning QWidget* lets each button go straight into row's initializer_list<QWidget*>; the
    // icon is set only when a name is given.
    auto make = [](const QString& text, ui::Button::Kind k, const QString& icon = QString()) {
        auto* b = new ui::Button(text, k);
        if (!icon.isEmpty()) b->setIconName(icon);
        return static_cast<QWidget*>(b);
    };
    // First row: one button of each kind, each with an icon except the text button.
    v->addWidget(row({make(QStringLiteral("Simpan"), ui::Button::Filled, QStringLiteral("save")),
                      make(QStringLiteral("Tambah"), ui::Button::Tonal, QStringLiteral("add")),
                      make(QStringLiteral("Impor"), ui::Button::Outlined, QStringLiteral("upload")),
                      make(QStringLiteral("Batal"), ui::Button::Text),
                      make(QStringLiteral("Bagikan"), ui::Button::Elevated, QStringLiteral("link"))}));
    // Second row: a busy button, disabled filled and outlined buttons, then four icon buttons, two
    // of them set to the filled and tonal kinds.
    auto* busy = new ui::Button(QStringLiteral("Menyimpan"), ui::Button::Filled);
    busy->setBusy(true);
    auto* off = new ui::Button(QStringLiteral("Simpan"), ui::Button::Filled);
    off->setEnabled(false);
    auto* offOutlined = new ui::Button(QStringLiteral("Impor"), ui::Button::Outlined);
    offOutlined->setEnabled(false);
    auto* filledIcon = new ui::IconButton(QStringLiteral("add"), QStringLiteral("Tambah"));
    filledIcon->setKind(ui::IconButton::Filled);
    auto* tonalIcon = new ui::IconButton(QStringLiteral("edit"), QStringLiteral("Ubah"));
    tonalIcon->setKind(ui::IconButton::Tonal);
    v->addWidget(
        row({busy, off, offOutlined, new ui::IconButton(QStringLiteral("more_vert"), QStringLiteral("Lainnya")),
             filledIcon, tonalIcon, new ui::IconButton(QStringLiteral("delete"), QStringLiteral("Hapus"))}));
    return w;
}

// Switches, check boxes, radio buttons, chips with badges and a tab bar, spaced 4 px apart.
QWidget* selection() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* on = new ui::Switch(QStringLiteral("Bentuk Kolom"), QStringLiteral("Bulat (diameter) atau persegi"));
    // Checking before the switch is shown goes through checkStateSet, so it first paints already
    // on, with no slide.
    on->setChecked(true);
    auto* off = new ui::Switch(QStringLiteral("Kunci Aplikasi"), QStringLiteral("Minta PIN saat aplikasi dibuka"));
    auto* disabled = new ui::Switch(QStringLiteral("Sidik Jari"));
    disabled->setEnabled(false);
    v->addWidget(on);
    v->addWidget(off);
    v->addWidget(disabled);
    auto* ticked = new ui::CheckBox(QStringLiteral("Sertakan PPN"));
    ticked->setChecked(true);
    auto* unticked = new ui::CheckBox(QStringLiteral("Bulatkan harga"));
    auto* tickedOff = new ui::CheckBox(QStringLiteral("Terkunci"));
    tickedOff->setChecked(true);
    tickedOff->setEnabled(false);
    // A check box with no label, showing the bare box disabled.
    auto* untickedOff = new ui::CheckBox;
    untickedOff->setEnabled(false);
    v->addWidget(row({ticked, unticked, tickedOff, untickedOff}));
    auto* plain = new ui::RadioButton(QStringLiteral("Besi Polos"));
    plain->setChecked(true);
    auto* deformed = new ui::RadioButton(QStringLiteral("Besi Ulir"));
    // The two enabled radio buttons get their own container inside the row, apart from the
    // disabled one.
    auto* radios = row({plain, deformed});
    auto* chosenOff = new ui::RadioButton(QStringLiteral("Terkunci"));
    chosenOff->setChecked(true);
    chosenOff->setEnabled(false);
    v->addWidget(row({radios, chosenOff}));
    // The group is exclusive by default and is parented to w, which owns it; checking polos
    // afterwards sets the initial choice.
    auto* group = new QButtonGroup(w);
    auto* polos = new ui::Chip(QStringLiteral("Polos"));
    auto* ulir = new ui::Chip(QStringLiteral("Ulir"));
    auto* wire = new ui::Chip(QStringLiteral("Wiremesh"));
    wire->setIconName(QStringLiteral("grid"));
    group->addButton(polos);
    group->addButton(ulir);
    group->addButton(wire);
    polos->setChecked(true);
    auto* badge = new ui::Badge(QStringLiteral("v1.0.0"));
    auto* count = new ui::Badge(QStringLiteral("12 proyek"));
    // The second badge switches to the primary-container colours; the first keeps its own.
    count->setColors(kPrimaryContainer, kOnPrimaryContainer);
    v->addWidget(row({polos, ulir, wire, badge, count}));
    auto* tabs = new ui::TabBar;
    tabs->addTab(QStringLiteral("Volume"));
    tabs->addTab(QStringLiteral("Campuran"));
    tabs->addTab(QStringLiteral("Tulangan"));
    // The first addTab made tab 0 current and stored its target. This change therefore has a
    // previous target, but because the bar is not visible, it produces no slide.
    tabs->setCurrentIndex(1);
    v->addSpacing(8);
    v->addWidget(tabs);
    return w;
}

QWidget* surfaces() {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    for (auto kind : {ui::Card::Elevated, ui::Card::Filled, ui::Card::Outlined}) {
        auto* c = new ui::Card(kind);
        // Only the outlined card is clickable; stretch 1 gives the three cards equal shares of the
        // width.
        c->setClickable(kind == ui::Card::Outlined);
        auto* v = new QVBoxLayout(c);
        v->setContentsMargins(16, 16, 16, 16);
        auto* t = new QLabel(kind == ui::Card::Elevated ? QStringLiteral("Kartu terangkat")
                             : kind == ui::Card::Filled ? QStringLiteral("Kartu terisi")
                                                        : QStringLiteral("Kartu bergaris"));
        setTextStyle(t, Type::TitleMedium, kOnSurface);
        auto* s = new QLabel(QStringLiteral("Ringkasan isi kartu"));
        setTextStyle(s, Type::BodyMedium, kOnSurfaceVariant);
        v->addWidget(t);
        v->addWidget(s);
        c->setMinimumHeight(88);
        h->addWidget(c, 1);
    }
    return w;
}

QWidget* lists() {
    auto* card = new ui::Card(ui::Card::Outlined);
    auto* v = new QVBoxLayout(card);
    // No side margins, so the rows span the card's full width.
    v->setContentsMargins(0, 8, 0, 8);
    v->setSpacing(0);
    auto* a = new ui::ListRow(QStringLiteral("Proyek"), QStringLiteral("Kelola Proyek & RAB"));
    a->setLeadingIcon(QStringLiteral("folder"), QColor(0x21, 0x96, 0xF3));
    a->setTrailingChevron(true);
    a->setClickable(true);
    auto* b = new ui::ListRow(QStringLiteral("Satuan"), QStringLiteral("Unit Pengukuran"));
    b->setLeadingIcon(QStringLiteral("ruler"), QColor(0x3F, 0x51, 0xB5));
    b->setTrailingChevron(true);
    b->setClickable(true);
    auto* c = new ui::ListRow(QStringLiteral("Kunci Aplikasi"));
    c->setLeadingIcon(QStringLiteral("lock"), kPrimary);
    // A switch with no label serves as the row's trailing control.
    c->setTrailingWidget(new ui::Switch);
    v->addWidget(a);
    v->addWidget(b);
    v->addWidget(c);
    return card;
}

QWidget* dialogs() {
    auto* h = new QWidget;
    auto* l = new QHBoxLayout(h);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    // The frames as they appear on the overlay's surface.
    auto surface = [](QWidget* content, int radius, const QColor& color) {
        // Wraps a frame in a filled card of the given colour and corner radius, with 24 px of
        // padding.
        auto* c = new ui::Card(ui::Card::Filled);
        c->setColor(color);
        c->setRadius(radius);
        auto* v = new QVBoxLayout(c);
        v->setContentsMargins(24, 24, 24, 24);
        v->addWidget(content);
        return c;
    };
    // A confirm dialog with an icon, body text and two actions.
    auto* d = new ui::DialogFrame(QStringLiteral("Hapus Material?"));
    d->setIconName(QStringLiteral("delete"));
    d->setText(QStringLiteral("Material yang dihapus tidak dapat dikembalikan."));
    d->addAction(QStringLiteral("Batal"));
    d->addAction(QStringLiteral("Hapus"), ui::Button::Filled, true, true);
    // A bottom sheet whose content is a list of three unit rows.
    auto* s = new ui::BottomSheetFrame(QStringLiteral("Pilih Satuan"));
    auto* list = new QWidget;
    auto* lv = new QVBoxLayout(list);
    lv->setContentsMargins(0, 0, 0, 0);
    // fromUtf8 because two of the literals hold non-ASCII superscripts.
    for (auto t : {"m²", "m³", "kg"}) lv->addWidget(new ui::ListRow(QString::fromUtf8(t)));
    s->setContent(list);
    // Dialog on the high surface and sheet on the low one, both with extra-large corners and
    // sharing the width equally.
    l->addWidget(surface(d, kShapeExtraLarge, kSurfaceContainerHigh), 1);
    l->addWidget(surface(s, kShapeExtraLarge, kSurfaceContainerLow), 1);
    return h;
}

QWidget* tableAndSnack() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    // A 3 by 3 table of fixed figures, read as Latin-1 because they are plain ASCII.
    auto* table = new QTableWidget(3, 3);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Diameter"), QStringLiteral("Berat (kg/m)"), QStringLiteral("Berat (kg/btg)")});
    const char* rows[3][3] = {{"D10", "0,617", "7,40"}, {"D12", "0,888", "10,66"}, {"D16", "1,578", "18,94"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) table->setItem(r, c, new QTableWidgetItem(QString::fromLatin1(rows[r][c])));
    table->verticalHeader()->hide();
    table->resizeColumnsToContents();
    // A 40 px header plus three 32 px rows plus 2 px gives 138, which fits the header and all
    // rows; the header and row heights set below must match these figures.
    table->setFixedHeight(40 + 3 * 32 + 2);
    table->horizontalHeader()->setFixedHeight(40);
    for (int r = 0; r < 3; ++r) table->setRowHeight(r, 32);
    v->addWidget(table);
    auto* snack = new QWidget;
    snack->setObjectName(QStringLiteral("gallerySnack"));
    auto* sl = new QHBoxLayout(snack);
    // Drawn as a badge in inverse colours, at least 48 px tall, held at the left by the stretch.
    auto* chip = new ui::Badge(QStringLiteral("Data berhasil disimpan"));
    chip->setColors(kInverseSurface, kInverseOnSurface);
    chip->setMinimumHeight(48);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(chip);
    sl->addStretch();
    v->addWidget(snack);
    return w;
}

// The frame of a page with what this round added: the app bar's round back
// arrow, a tab bar whose label holds "&", a narrow progress field with its
// value, suffix and error whole, a record list whose last card clears the
// floating button and whose ribbon leaves the arrow visible.
QWidget* pageFrame() {
    auto* scaffold = new ui::Scaffold(QStringLiteral("Kalkulator Beton"));
    scaffold->setObjectName(QStringLiteral("galleryScaffold"));
    scaffold->setBackMode(ui::Scaffold::Back::Shown);
    // App bar with the back arrow shown and one menu action.
    scaffold->addAction(ui::icon(QStringLiteral("more_vert"), kOnSurface), QStringLiteral("Menu"));
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(16, 0, 16, 0);
    auto* tabs = new ui::TabBar;
    // The & exercises TabBar's escaping and is shown as typed.
    tabs->addTab(QStringLiteral("Volume & Material"));
    tabs->addTab(QStringLiteral("Konversi Mutu"));
    v->addWidget(tabs);
    auto* weeks = new QWidget;
    auto* wl = new QHBoxLayout(weeks);
    wl->setContentsMargins(0, 8, 0, 0);
    wl->setSpacing(8);
    const char* values[] = {"12,5", "45,5", "abc"};
    // Three 88 px fields with a % suffix; the third holds letters and error text.
    for (int i = 0; i < 3; ++i) {
        auto* f = new ui::TextField(QStringLiteral("Mg %1").arg(i + 1));
        f->setObjectName(QStringLiteral("galleryWeek%1").arg(i + 1));
        f->setSuffix(QStringLiteral("%"));
        f->setFixedWidth(88);
        f->setText(QString::fromLatin1(values[i]));
        if (i == 2) f->setErrorText(QStringLiteral("Format tidak valid"));
        // AlignTop keeps the fields' tops level even when their heights differ.
        wl->addWidget(f, 0, Qt::AlignTop);
    }
    wl->addStretch(1);
    v->addWidget(weeks);
    auto* list = new ui::RecordListView(QStringLiteral("galleryRecords"));
    ui::RecordCardStyle style;
    style.chevron = true;
    list->setCardStyle(style);
    QList<ui::Record> records;
    // Ids 1 to 3 and badges A, B and C from 'A' + i; only the first record gets a ribbon.
    for (int i = 0; i < 3; ++i) {
        ui::Record r;
        r.id = i + 1;
        r.badgeText = QString(QChar('A' + i));
        r.title = QStringLiteral("Analisa %1").arg(i + 1);
        r.lines = {{QStringLiteral("Rp 1.250.000 / m³")}};
        if (i == 0) r.ribbon = QStringLiteral("NEW UPDATE");
        records << r;
    }
    list->showRecords(records);
    // Fixed at 3 × 88 + 96 = 360 px, a height the scaffold's total below repeats.
    list->setFixedHeight(3 * 88 + 96);
    v->addWidget(list);
    scaffold->setBody(body);
    scaffold->setFloatingButton(ui::icon(QStringLiteral("add"), kOnPrimaryContainer), QStringLiteral("Tambah Analisa"));
    // 64 + 48 + 90 + 360 = 562 px; being fixed, the section does not grow with the gallery.
    scaffold->setFixedHeight(64 + 48 + 90 + 3 * 88 + 96);
    return scaffold;
}

}  // namespace

QWidget* buildGallery() {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("gallery"));
    // The page is resized to fill the viewport rather than keeping its hinted size.
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("galleryPage"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Venkora — komponen"));
    setTextStyle(title, Type::HeadlineSmall, kOnSurface);
    v->addWidget(title);
    v->addWidget(heading(QStringLiteral("Isian")));
    v->addWidget(fields());
    v->addWidget(heading(QStringLiteral("Tombol")));
    v->addWidget(buttons());
    v->addWidget(heading(QStringLiteral("Pilihan")));
    v->addWidget(selection());
    v->addWidget(heading(QStringLiteral("Kartu")));
    v->addWidget(surfaces());
    v->addWidget(heading(QStringLiteral("Daftar")));
    v->addWidget(lists());
    v->addWidget(heading(QStringLiteral("Dialog dan lembar bawah")));
    v->addWidget(dialogs());
    v->addWidget(heading(QStringLiteral("Tabel dan pesan")));
    v->addWidget(tableAndSnack());
    v->addWidget(heading(QStringLiteral("Halaman")));
    v->addWidget(pageFrame());
    // Keeps the sections packed at the top when the viewport is taller than the page.
    v->addStretch();
    scroll->setWidget(page);
    return scroll;
}
