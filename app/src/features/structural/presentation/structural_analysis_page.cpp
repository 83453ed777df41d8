/*
 * Builds the catalogue page of structural tools: a static list of calculator entries, each drawn
 * as a Tile and laid out by a TileGrid in two square columns inside a scroll area. Tapping a tile
 * calls openEntry, which asks that entry's builder for a new page and hands it to the page pusher,
 * else to the enclosing navigator, else shows it as a window of its own. The info icon calls
 * showInfo, which shows a dialog built from the entry's icon, title and description. Once the
 * event loop has run, the tiles visible in the first frame fade and slide in one after another.
 * Each tile's progress field is the state that the animation writes and TileGrid::place reads.
 */
#include "features/structural/presentation/structural_analysis_page.h"

#include "features/structural/ceiling_calculator.h"
#include "features/structural/concrete_calculator.h"
#include "features/structural/floor_calculator.h"
#include "features/structural/formwork_calculator.h"
#include "features/structural/paint_calculator.h"
#include "features/structural/practical_column_calculator.h"
#include "features/structural/presentation/structural_style.h"
#include "features/structural/wall_calculator.h"
#include "features/structural/water_cement_calculator.h"
#include "features/structural/brick_count_calculator.h"
#include "features/structural/excavation_calculator.h"
#include "features/structural/fence_calculator.h"
#include "features/structural/foundation_calculator.h"
#include "features/structural/paving_calculator.h"
#include "features/structural/roof_calculator.h"
#include "features/structural/septic_tank_calculator.h"
#include "features/structural/slope_calculator.h"
#include "features/structural/stairs_calculator.h"
#include "features/structural/steel_calculator.h"
#include "features/structural/unit_converter.h"

#include "router/navigator.h"
#include "state/task.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/icons.h"
#include "ui/theme.h"
#include "ui/overlay_host.h"

#include <QEasingCurve>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace venkora {

namespace {

// Shared geometry and timing: kGap is the margin and gutter between cells in px, kSlide is how far
// below its cell an animated tile starts, kStaggerMs is the delay added per row and per column
// step, and kAnimationMs is the length of one tile's animation.
constexpr int kGap = 16;
constexpr int kSlide = 50;
constexpr int kStaggerMs = 62;
constexpr int kAnimationMs = 375;

// The entry's icon in its colour on a round badge of that colour at 10 %.
QPixmap badgePixmap(const CalculatorEntry& entry, qreal dpr) {
    // The pixmap is sized in device pixels and tagged with the ratio, so it paints as 72 logical
    // px and stays sharp; the 40 px icon at offset 16 sits centred, since (72 - 40) / 2 = 16.
    QPixmap pm(QSize(72, 72) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::theme::withAlpha(entry.color, 0.1));
    p.drawEllipse(QRectF(0, 0, 72, 72));
    p.drawPixmap(QPointF(16, 16), ui::iconPixmap(entry.icon, 40, entry.color, dpr));
    return pm;
}

// One catalogue tile: a raised card that reacts to a tap anywhere on it,
// with the information icon in its top-right corner.
class Tile : public ui::Card {
public:
    // The object name "tile.<index>" and the entryTitle property identify the tile; the index is
    // the entry's position in calculators().
    Tile(const CalculatorEntry& entry, int index, QWidget* parent) : ui::Card(ui::Card::Elevated, parent) {
        setObjectName(QStringLiteral("tile.%1").arg(index));
        setProperty("entryTitle", entry.title);
        setColor(Qt::white);
        setRadius(12);
        setClickable(true);
        // onTap is assigned after construction, by buildTile, so each click checks it and does
        // nothing while it is empty.
        connect(this, &ui::Card::clicked, this, [this] {
            if (onTap) onTap();
        });

        // The stretches above and below keep the badge and title centred vertically whatever the
        // cell size; the info button is not in this layout.
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(8, 8, 8, 8);
        v->addStretch();
        auto* badge = new QLabel;
        badge->setObjectName(QStringLiteral("tileBadge"));
        badge->setFixedSize(72, 72);
        badge->setAlignment(Qt::AlignCenter);
        // The badge is rendered once, at the label's device pixel ratio at construction time.
        badge->setPixmap(badgePixmap(entry, badge->devicePixelRatioF()));
        auto* badgeRow = new QHBoxLayout;
        badgeRow->addStretch();
        badgeRow->addWidget(badge);
        badgeRow->addStretch();
        v->addLayout(badgeRow);
        auto* title = new QLabel(entry.title);
        title->setObjectName(QStringLiteral("tileTitle"));
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        title->setTextFormat(Qt::PlainText);
        ui::theme::setTextColor(title, ui::theme::kOnSurface);
        QFont f = ui::theme::font(ui::theme::Type::TitleMedium);
        f.setBold(true);
        f.setPixelSize(16);
        title->setFont(f);
        v->addWidget(title);
        v->addStretch();

        // The design system's icon button: a round focus ring, and a name
        // that says which tool it tells about.
        info_ = new ui::IconButton(QStringLiteral("info"), QStringLiteral("Info"), this);
        // The info button is a child of the card but outside its layout, so resizeEvent positions
        // it by hand.
        info_->setObjectName(QStringLiteral("tileInfo"));
        info_->setIconColor(QColor(0x9e, 0x9e, 0x9e));
        info_->setAccessibleName(QStringLiteral("Info ") + entry.title);
    }

    ui::IconButton* infoButton() const { return info_; }

    // The card's elevation: a soft shadow under it (a tile carries either
    // this or the fade of its entry animation).
    void raiseCard() { ui::applySoftShadow(this, 8, 2, 60); }
    // Set by StructuralAnalysisPage::buildTile to open the matching calculator.
    std::function<void()> onTap;

    // Animation progress: 0 = transparent and 50 px low, 1 = in place.
    qreal progress = 1.0;

protected:
    // Pins the info button 2 px from the card's top and right edges on every resize; for example,
    // with a card width of 200 and a button hint width of 40, x = 200 - 2 - 40 = 158.
    void resizeEvent(QResizeEvent* e) override {
        ui::Card::resizeEvent(e);
        const QSize s = info_->sizeHint();
        info_->setGeometry(width() - 2 - s.width(), 2, s.width(), s.height());
    }

private:
    ui::IconButton* info_;
};

// Lays out the tiles in two columns of square cells, 16 px apart, and runs
// the entry animation of the tiles visible in the first frame.
class TileGrid : public QWidget {
public:
    explicit TileGrid(QWidget* parent) : QWidget(parent) {}

    // The shadow is applied right away, so tiles outside the first frame keep it; animated tiles
    // swap it for an opacity effect until their animation ends.
    void addTile(Tile* t) {
        t->raiseCard();
        tiles_.push_back(t);
    }

    // Rows round up, so an odd last tile gets a row of its own. For example, 20 tiles at width 400
    // give cell (400 - 48) / 2 = 176 and 10 rows: 16 + 1760 + 9 * 16 + 16 = 1936. With no tiles,
    // 16 - 16 + 16 = 16.
    int heightForWidth(int w) const override {
        const int cell = cellSize(w);
        const int rows = (static_cast<int>(tiles_.size()) + 1) / 2;
        return kGap + rows * cell + (rows - 1) * kGap + kGap;
    }
    bool hasHeightForWidth() const override { return true; }

    // Positions every tile from its index and progress. With width 800 the grid is capped at 560,
    // so left = 120 and cell = (560 - 48) / 2 = 256; tile 3 (row 1, column 1) gets x = 120 + 16 +
    // 272 = 408 and y = 16 + 272 + 50 * (1 - progress).
    void place() {
        const int cell = cellSize(width());
        const int left = (width() - gridWidth(width())) / 2;
        for (size_t i = 0; i < tiles_.size(); ++i) {
            Tile* t = tiles_[i];
            const int row = static_cast<int>(i) / 2;
            const int col = static_cast<int>(i) % 2;
            const int x = left + kGap + col * (cell + kGap);
            const int y = kGap + row * (cell + kGap) + qRound(kSlide * (1.0 - t->progress));
            t->setGeometry(x, y, cell, cell);
        }
        // The minimum height tells the resizable scroll area how tall the content is, so every row
        // can be scrolled to.
        setMinimumHeight(heightForWidth(width()));
    }

    // Animates the tiles that the first frame shows; the others are left
    // fully visible in place.
    void animateFirstFrame(int visibleHeight) {
        // A tile counts as visible when its cell top lies above visibleHeight; the check uses its
        // final place, not its slid-down one.
        const int cell = cellSize(width());
        for (size_t i = 0; i < tiles_.size(); ++i) {
            const int row = static_cast<int>(i) / 2;
            const int col = static_cast<int>(i) % 2;
            const int top = kGap + row * (cell + kGap);
            if (top >= visibleHeight) continue;
            Tile* t = tiles_[i];
            auto* effect = new QGraphicsOpacityEffect(t);
            effect->setOpacity(0.0);
            t->setGraphicsEffect(effect);
            // Progress is set to 0 before the timer starts, so the final place() below already
            // draws the tile transparent and 50 px low while it waits for its turn.
            t->progress = 0.0;
            auto* anim = new QVariantAnimation(t);
            anim->setStartValue(0.0);
            anim->setEndValue(1.0);
            anim->setDuration(kAnimationMs);
            anim->setEasingCurve(QEasingCurve::InOutCubic);
            // The guard stops the lambdas from touching the tile or its effect once the tile is
            // gone.
            QPointer<Tile> tile(t);
            connect(anim, &QVariantAnimation::valueChanged, this, [this, tile, effect](const QVariant& v) {
                if (!tile) return;
                tile->progress = v.toReal();
                effect->setOpacity(tile->progress);
                place();
            });
            // At the end the opacity effect is replaced by the shadow again; progress is already
            // 1, so the tile sits in its cell.
            connect(anim, &QVariantAnimation::finished, this, [tile] {
                if (tile) tile->raiseCard();
            });
            // The delay grows along the diagonals: row 0 col 0 starts at once, row 1 col 1 after
            // 124 ms. Using anim as the timer's context cancels the start if the tile, and with it
            // the animation, is destroyed first. DeleteWhenStopped frees the animation when it
            // ends.
            QTimer::singleShot(kStaggerMs * (row + col), anim,
                               [anim] { anim->start(QAbstractAnimation::DeleteWhenStopped); });
        }
        place();
    }

protected:
    // A width change changes the cell size, so every tile is placed again.
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        place();
    }

private:
    // Two columns of square cells; on a wide window the grid keeps a
    // comfortable width and stands centred.
    static int gridWidth(int w) { return qMin(w, kMaxGridWidth); }
    // Three gaps come off the grid width: left margin, gutter and right margin. The floor of 1
    // keeps cells positive on very narrow widths; for example, width 40 would otherwise give (40 -
    // 48) / 2 = -4.
    static int cellSize(int w) { return qMax(1, (gridWidth(w) - 3 * kGap) / 2); }
    static constexpr int kMaxGridWidth = 560;

    // Not owning: the tiles are children of the grid and are deleted with it.
    std::vector<Tile*> tiles_;
};

// The information dialog's content: a title row of the entry's icon and
// title, the description and the one button "Tutup".
QWidget* buildInfoDialog(const CalculatorEntry& entry) {
    // Title and description use plain text format, so an entry's text is shown literally, never as
    // rich text.
    auto* dialog = new ui::DialogFrame;
    dialog->setObjectName(QStringLiteral("infoDialog"));
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(ui::iconPixmap(entry.icon, 24, entry.color, icon->devicePixelRatioF()));
    titleRow->addWidget(icon);
    titleRow->addSpacing(8);
    auto* title = new QLabel(entry.title);
    title->setObjectName(QStringLiteral("infoDialogTitle"));
    title->setTextFormat(Qt::PlainText);
    ui::theme::setTextStyle(title, ui::theme::Type::HeadlineSmall, ui::theme::kOnSurface);
    titleRow->addWidget(title, 1);
    v->addLayout(titleRow);
    auto* desc = new QLabel(entry.desc);
    desc->setObjectName(QStringLiteral("infoDialogText"));
    desc->setTextFormat(Qt::PlainText);
    desc->setWordWrap(true);
    ui::theme::setTextStyle(desc, ui::theme::Type::BodyMedium, ui::theme::kOnSurfaceVariant);
    v->addWidget(desc);
    dialog->setContent(content);
    // The close action gets its own object name so tests can find and press it.
    ui::Button* close = dialog->addAction(QStringLiteral("Tutup"), ui::Button::Text, QVariant(), true);
    close->setObjectName(QStringLiteral("infoDialogClose"));
    return dialog;
}

// Keeps the entry table below short.
QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

}  // namespace

// Built once on first call and shared by every catalogue page; a tile's index, and every lookup in
// openEntry and showInfo, refers to a position in this vector, so reordering it reorders the tiles
// and their targets together. Each page builder creates a new page per call.
const std::vector<CalculatorEntry>& StructuralAnalysisPage::calculators() {
    static const std::vector<CalculatorEntry> entries = {
        {QStringLiteral("dinding"), QStringLiteral("Dinding"), QStringLiteral("wall"), rgb(0xe5, 0x39, 0x35),
         QStringLiteral("Hitung kebutuhan bata, semen, pasir untuk dinding."),
         calculatorPage(wallCalculatorDefinition)},
        {QStringLiteral("lantai"), QStringLiteral("Lantai"), QStringLiteral("floor"), rgb(0x1e, 0x88, 0xe5),
         QStringLiteral("Hitung kebutuhan keramik, granit, dan spesi lantai."),
         calculatorPage(floorCalculatorDefinition)},
        {QStringLiteral("beton"), QStringLiteral("Beton"), QStringLiteral("concrete"), rgb(0x75, 0x75, 0x75),
         QStringLiteral("Hitung volume beton cor dan campuran material (K225)."),
         tabbedCalculatorPage(concreteCalculatorDefinition)},
        {QStringLiteral("atap"), QStringLiteral("Atap"), QStringLiteral("roof"), rgb(0xd8, 0x43, 0x15),
         QStringLiteral("Hitung luas atap, kebutuhan genteng dan rangka."), calculatorPage(roofCalculatorDefinition)},
        {QStringLiteral("besi"), QStringLiteral("Besi/Tulangan"), QStringLiteral("steel"), rgb(0x54, 0x6e, 0x7a),
         QStringLiteral("Hitung berat besi beton (polos/ulir) dan konversi."),
         tabbedCalculatorPage(steelCalculatorDefinition)},
        {QStringLiteral("pondasi"), QStringLiteral("Pondasi"), QStringLiteral("foundation"), rgb(0x6d, 0x4c, 0x41),
         QStringLiteral("Hitung volume galian dan material pondasi batu kali."),
         calculatorPage(foundationCalculatorDefinition)},
        {QStringLiteral("cat"), QStringLiteral("Cat Dinding"), QStringLiteral("paint"), rgb(0x8e, 0x24, 0xaa),
         QStringLiteral("Hitung luas area cat dan kebutuhan kaleng/pail."), calculatorPage(paintCalculatorDefinition)},
        {QStringLiteral("plafond"), QStringLiteral("Plafond"), QStringLiteral("ceiling"), rgb(0x00, 0x89, 0x7b),
         QStringLiteral("Hitung kebutuhan gypsum, GRC, dan rangka hollow."),
         calculatorPage(ceilingCalculatorDefinition)},
        {QStringLiteral("tangga"), QStringLiteral("Tangga"), QStringLiteral("stairs"), rgb(0xf4, 0x51, 0x1e),
         QStringLiteral("Hitung anak tangga (optrade/antrade) dan volume."),
         calculatorPage(stairsCalculatorDefinition)},
        {QStringLiteral("bekisting"), QStringLiteral("Bekisting"), QStringLiteral("formwork"), rgb(0xa1, 0x88, 0x7f),
         QStringLiteral("Hitung kebutuhan plywood dan kayu kaso."), calculatorPage(formworkCalculatorDefinition)},
        {QStringLiteral("galian"), QStringLiteral("Galian"), QStringLiteral("excavation"), rgb(0x79, 0x55, 0x48),
         QStringLiteral("Hitung volume galian tanah dan urugan."), calculatorPage(excavationCalculatorDefinition)},
        {QStringLiteral("konversi"), QStringLiteral("Konversi Sipil"), QStringLiteral("converter"),
         rgb(0x39, 0x49, 0xab), QStringLiteral("Konversi satuan teknik (Tekanan, Berat Jenis, dll)."),
         calculatorPage(unitConverterDefinition)},
        {QStringLiteral("paving"), QStringLiteral("Paving Block"), QStringLiteral("paving"), rgb(0x43, 0xa0, 0x47),
         QStringLiteral("Hitung kebutuhan paving block dan pasir alas."), calculatorPage(pavingCalculatorDefinition)},
        {QStringLiteral("pagar"), QStringLiteral("Pagar"), QStringLiteral("fence"), rgb(0x5e, 0x35, 0xb1),
         QStringLiteral("Estimasi pagar panel beton atau bata."), calculatorPage(fenceCalculatorDefinition)},
        {QStringLiteral("septic"), QStringLiteral("Septic Tank"), QStringLiteral("septic"), rgb(0x00, 0x83, 0x8f),
         QStringLiteral("Estimasi ukuran septic tank vs jumlah pengguna."),
         calculatorPage(septicTankCalculatorDefinition)},
        {QString(), QStringLiteral("Kolom Praktis"), QStringLiteral("column"), rgb(0x37, 0x47, 0x4f),
         QStringLiteral("Paket hitung material kolom praktis 15x15."),
         calculatorPage(practicalColumnCalculatorDefinition)},
        {QStringLiteral("balok"), QStringLiteral("Balok/Sloof"), QStringLiteral("beam"), rgb(0x61, 0x61, 0x61),
         QStringLiteral("Volume beton dan tulangan balok struktur."), [] { return createBeamCalculatorPage(); }},
        {QStringLiteral("bata_rev"), QStringLiteral("Jml Bata (Rev)"), QStringLiteral("brick"), rgb(0xc6, 0x28, 0x28),
         QStringLiteral("Punya X bata bisa buat dinding seluas apa?"), calculatorPage(brickCountCalculatorDefinition)},
        {QStringLiteral("kemiringan"), QStringLiteral("Kemiringan"), QStringLiteral("slope"), rgb(0xef, 0x6c, 0x00),
         QStringLiteral("Hitung derajat kemiringan ramp/atap."), calculatorPage(slopeCalculatorDefinition)},
        {QStringLiteral("air_beton"), QStringLiteral("Air Beton"), QStringLiteral("water"), rgb(0x03, 0x9b, 0xe5),
         QStringLiteral("Rasio air semen untuk kualitas beton."), calculatorPage(waterCementCalculatorDefinition)},
    };
    return entries;
}

// Every entry gets a tile in table order, the tiles go into the grid, and the grid's first-frame
// animation is queued for later.
StructuralAnalysisPage::StructuralAnalysisPage(QWidget* parent)
    : ui::Scaffold(QStringLiteral("Menu Kebutuhan Material & Tenaga Kerja"), parent) {
    setObjectName(QStringLiteral("structuralAnalysisPage"));
    // The tools page's title is bold and centred.
    setTitleCentred(true);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("catalogueScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* grid = new TileGrid(scroll);
    grid->setObjectName(QStringLiteral("catalogueGrid"));
    const auto& entries = calculators();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        // buildTile creates a Tile, so the cast matches what it returns.
        auto* tile = static_cast<Tile*>(buildTile(entries[static_cast<size_t>(i)], i));
        // buildTile parents the tile to the page; reparenting it into the grid makes its geometry
        // relative to the grid, which place() assumes.
        tile->setParent(grid);
        grid->addTile(tile);
    }
    scroll->setWidget(grid);
    setBody(scroll);

    // Only tiles that the first frame shows fade and slide in.
    QTimer::singleShot(0, grid, [grid, scroll] { grid->animateFirstFrame(scroll->viewport()->height()); });
}

// The lambdas capture the index rather than the entry, so each action looks the entry up again
// through calculators().
QWidget* StructuralAnalysisPage::buildTile(const CalculatorEntry& entry, int index) {
    auto* tile = new Tile(entry, index, this);
    tile->onTap = [this, index] { openEntry(index); };
    connect(tile->infoButton(), &QAbstractButton::clicked, this, [this, index] { showInfo(index); });
    return tile;
}

// Replaces any earlier pusher; an empty function sends openEntry on to the navigator.
void StructuralAnalysisPage::setPagePusher(PagePusher pusher) { pusher_ = std::move(pusher); }

// Out-of-range indices and entries without a page builder are ignored. The page is built before
// the destination is chosen, and each tap builds a new one.
void StructuralAnalysisPage::openEntry(int index) {
    const auto& entries = calculators();
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    const CalculatorEntry& entry = entries[static_cast<size_t>(index)];
    if (!entry.page) return;
    QWidget* page = entry.page();
    if (pusher_) {
        pusher_(page);
        return;
    }
    if (router::Navigator* navigator = router::Navigator::of(this)) {
        navigator->pushWith(page, QString(), nullptr);
        return;
    }
    // Shown outside any navigator (a page on its own): the calculator opens
    // as a window of its own.
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->show();
}

// The dialog's result is not awaited; the label names the task for fireAndForget. Out-of-range
// indices show nothing.
void StructuralAnalysisPage::showInfo(int index) {
    const auto& entries = calculators();
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    state::fireAndForget(ui::OverlayHost::of(this)->showDialog(buildInfoDialog(entries[static_cast<size_t>(index)])),
                         "structural info dialog");
}

// Wraps a centred label in a titled page, so this entry opens with the same title bar as the other
// calculators.
QWidget* createBeamCalculatorPage(QWidget* parent) {
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    auto* text = new QLabel(QStringLiteral("Coming Soon"));
    text->setObjectName(QStringLiteral("comingSoon"));
    text->setAlignment(Qt::AlignCenter);
    v->addWidget(text, 1, Qt::AlignCenter);
    return createTitledPage(QStringLiteral("Balok/Sloof"), body, parent);
}

}  // namespace venkora
