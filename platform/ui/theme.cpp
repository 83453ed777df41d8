#include "ui/theme.h"

#include "ui/scaffold.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

#include <cmath>

namespace ui::theme {

QColor withAlpha(const QColor& c, qreal alpha) {
    QColor out = c;
    out.setAlphaF(std::clamp(alpha, 0.0, 1.0) * c.alphaF());
    return out;
}

qreal contrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](qreal v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const qreal la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor scrim() { return withAlpha(kScrim, 0.32); }

namespace {
// The room before the texts of a table, in its headings and cells alike.
constexpr int kTableTextInset = 10;

struct TypeSpec {
    int size;
    QFont::Weight weight;
    qreal letterSpacing;
};

TypeSpec spec(Type t) {
    switch (t) {
        case Type::DisplayLarge:
            return {57, QFont::Normal, 0};
        case Type::DisplayMedium:
            return {45, QFont::Normal, 0};
        case Type::DisplaySmall:
            return {36, QFont::Normal, 0};
        case Type::HeadlineLarge:
            return {32, QFont::Normal, 0};
        case Type::HeadlineMedium:
            return {28, QFont::Normal, 0};
        case Type::HeadlineSmall:
            return {24, QFont::Normal, 0};
        case Type::TitleLarge:
            return {22, QFont::Normal, 0};
        case Type::TitleMedium:
            return {16, QFont::DemiBold, 0.15};
        case Type::TitleSmall:
            return {14, QFont::DemiBold, 0.1};
        case Type::BodyLarge:
            return {16, QFont::Normal, 0.15};
        case Type::BodyMedium:
            return {14, QFont::Normal, 0.25};
        case Type::BodySmall:
            return {12, QFont::Normal, 0.4};
        case Type::LabelLarge:
            return {14, QFont::DemiBold, 0.1};
        case Type::LabelMedium:
            return {12, QFont::DemiBold, 0.5};
        case Type::LabelSmall:
            return {11, QFont::DemiBold, 0.5};
    }
    return {14, QFont::Normal, 0};
}
}  // namespace

int pixelSize(Type type) { return spec(type).size; }

QString fontFamily() {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& f : {QStringLiteral("Segoe UI"), QStringLiteral("Roboto"), QStringLiteral("Noto Sans"),
                                 QStringLiteral("DejaVu Sans")})
            if (installed.contains(f)) return f;
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

QFont font(Type type) {
    const TypeSpec s = spec(type);
    QFont f(fontFamily());
    f.setPixelSize(s.size);
    f.setWeight(s.weight);
    if (s.letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, s.letterSpacing);
    return f;
}

QFont font(Type type, int emphasis) {
    QFont f = font(type);
    if (emphasis & Bold) f.setWeight(QFont::Bold);
    f.setItalic(emphasis & Italic);
    return f;
}

QFont scaled(const QFont& f, qreal factor) {
    QFont out = f;
    if (f.pixelSize() > 0)
        out.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * factor))));
    else if (f.pointSizeF() > 0)
        out.setPointSizeF(std::max(1.0, f.pointSizeF() * factor));
    return out;
}

QPalette palette() {
    QPalette p;
    auto both = [&p](QPalette::ColorRole role, const QColor& c) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
    };
    both(QPalette::Window, kSurface);
    both(QPalette::WindowText, kOnSurface);
    both(QPalette::Base, kSurfaceContainerLowest);
    both(QPalette::AlternateBase, kSurfaceContainerLow);
    both(QPalette::Text, kOnSurface);
    both(QPalette::PlaceholderText, kOnSurfaceVariant);
    both(QPalette::Button, kSurfaceContainerLow);
    both(QPalette::ButtonText, kPrimary);
    both(QPalette::BrightText, kOnPrimary);
    both(QPalette::Highlight, kPrimary);
    both(QPalette::HighlightedText, kOnPrimary);
    both(QPalette::Link, kPrimary);
    both(QPalette::ToolTipBase, kInverseSurface);
    both(QPalette::ToolTipText, kInverseOnSurface);
    both(QPalette::Light, kSurfaceContainerLowest);
    both(QPalette::Midlight, kSurfaceContainerHigh);
    both(QPalette::Mid, kOutlineVariant);
    both(QPalette::Dark, kOutline);
    both(QPalette::Shadow, kShadow);
    const QColor faded = withAlpha(kOnSurface, kDisabledContentOpacity);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
        p.setColor(QPalette::Disabled, role, faded);
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    p.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(kOnSurface, kDisabledContainerOpacity));
    return p;
}

QString selectorListSheet() {
    // The rows take their height, padding and colours from here only with
    // "border:none" on the items (else the style draws them its own way). The
    // list has a thin outline: it opens over a page of nearly the same colour.
    return QStringLiteral(
               "QComboBox QAbstractItemView{background:%1;color:%2;border:1px solid %5;border-radius:4px;"
               "padding:8px 0;outline:0;selection-background-color:%3;selection-color:%4;}"
               "QComboBox QAbstractItemView::item{border:none;min-height:40px;padding:0 12px;}"
               "QComboBox QAbstractItemView::item:selected{background:%3;color:%4;}")
        .arg(kSurfaceContainer.name(), kOnSurface.name(), kSecondaryContainer.name(), kOnSecondaryContainer.name(),
             kOutlineVariant.name());
}

QString styleSheet() {
    const auto rgba = [](const QColor& c) {
        return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 2);
    };
    QString s;
    // Thin scrollbars: a transparent track and a rounded thumb, no arrows.
    s += QStringLiteral(
             "QScrollBar:vertical{background:transparent;width:10px;margin:2px 1px 2px 1px;border:none;}"
             "QScrollBar:horizontal{background:transparent;height:10px;margin:1px 2px 1px 2px;border:none;}"
             "QScrollBar::handle:vertical{background:%1;border-radius:3px;min-height:32px;margin:0 2px;}"
             "QScrollBar::handle:horizontal{background:%1;border-radius:3px;min-width:32px;margin:2px 0;}"
             "QScrollBar::handle:hover,QScrollBar::handle:pressed{background:%2;}"
             "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;border:none;background:none;}"
             "QScrollBar::add-page,QScrollBar::sub-page{background:none;}")
             .arg(rgba(withAlpha(kOnSurface, 0.26)), rgba(withAlpha(kOnSurface, 0.46)));
    // Scroll areas are flat: the page behind shows through.
    s += QStringLiteral(
        "QScrollArea{border:none;background:transparent;}"
        "QScrollArea>QWidget>QWidget{background:transparent;}");
    // Tooltips and menus.
    s += QStringLiteral("QToolTip{background:%1;color:%2;border:none;border-radius:4px;padding:4px 8px;}")
             .arg(kInverseSurface.name(), kInverseOnSurface.name());
    s += QStringLiteral(
             "QMenu{background:%1;border:none;border-radius:4px;padding:8px 0;}"
             "QMenu::item{padding:10px 24px 10px 16px;color:%2;}"
             "QMenu::item:selected{background:%3;}")
             .arg(kSurfaceContainer.name(), kOnSurface.name(), rgba(withAlpha(kOnSurface, kHoverOpacity)));
    s += selectorListSheet();
    // Lists of rows built from widgets (a picker in a sheet): flat on the
    // surface behind them, the current row in secondary-container.
    s += QStringLiteral(
             "QListWidget{background:transparent;border:none;outline:0;}"
             "QListWidget::item{border:none;}"
             "QListWidget::item:hover{background:%1;}"
             "QListWidget::item:selected{background:%2;}")
             .arg(rgba(withAlpha(kOnSurface, kHoverOpacity)), kSecondaryContainer.name());
    // Tables: flat, hairline rows, a bold heading row (its texts as far in
    // as the cells' texts, see TableCells).
    s += QStringLiteral(
             "QTableView{background:%1;border:1px solid %2;border-radius:12px;gridline-color:%2;"
             "selection-background-color:%3;selection-color:%4;}"
             "QHeaderView{background:transparent;border:none;}"
             "QHeaderView::section{background:%5;color:%6;border:none;border-bottom:1px solid %2;"
             "padding:0 %7px;font-weight:600;}"
             "QTableCornerButton::section{background:%5;border:none;}")
             .arg(kSurfaceContainerLowest.name(), kOutlineVariant.name(), kSecondaryContainer.name(),
                  kOnSecondaryContainer.name(), kSurfaceContainer.name(), kOnSurfaceVariant.name())
             .arg(kTableTextInset);
    return s;
}

namespace {
// The cells of a table with their texts as far in as the column headings':
// the background and selection cover the whole cell, the text (and its
// icon) stands the headings' padding in. The style keeps a margin of its
// own inside a cell, which counts towards it.
class TableCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QWidget* w = o.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, p, w);
        const int inset = this->inset(style, w);
        o.rect.adjust(inset, 0, -inset, 0);
        o.backgroundBrush = Qt::NoBrush;
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QWidget* w = option.widget;
        return QStyledItemDelegate::sizeHint(option, index) +
               QSize(2 * inset(w ? w->style() : QApplication::style(), w), 0);
    }

private:
    static int inset(const QStyle* style, const QWidget* w) {
        return std::max(0, kTableTextInset - (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1));
    }
};

// The ring a plain scroll area shows while the keyboard is in it: a frame
// over the area that lets the mouse through.
class ScrollFocusRing : public QWidget {
public:
    explicit ScrollFocusRing(QWidget* area) : QWidget(area) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kPrimary, kFocusRingWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kShapeSmall, kShapeSmall);
    }
};

// A plain scroll area whose content holds tab stops is no tab stop itself:
// Tab goes straight to the fields and buttons inside it (they scroll into
// view). One that scrolls and holds none (a list of cards of text) takes the
// focus instead, so that the arrow and page keys scroll it, and shows a ring
// while it has the focus from the keyboard.
class KeyboardScroll : public QObject {
public:
    explicit KeyboardScroll(QScrollArea* area) : QObject(area), area_(area), ring_(new ScrollFocusRing(area)) {
        area->installEventFilter(this);
        connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, &KeyboardScroll::update);
        update();
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != area_) return false;
        switch (e->type()) {
            case QEvent::FocusIn:
                ring_->setGeometry(area_->rect());
                ring_->setVisible(keyboardFocus(static_cast<QFocusEvent*>(e)->reason()));
                ring_->raise();
                break;
            case QEvent::FocusOut:
                ring_->hide();
                break;
            case QEvent::Resize:
                ring_->setGeometry(area_->rect());
                break;
            case QEvent::KeyPress: {
                // The arrow and page keys are the area's own; Home and End go to either end.
                const auto* k = static_cast<QKeyEvent*>(e);
                if (k->modifiers() != Qt::NoModifier || !area_->hasFocus()) break;
                if (k->key() == Qt::Key_Home || k->key() == Qt::Key_End) {
                    area_->verticalScrollBar()->triggerAction(
                        k->key() == Qt::Key_Home ? QAbstractSlider::SliderToMinimum : QAbstractSlider::SliderToMaximum);
                    return true;
                }
                break;
            }
            default:
                break;
        }
        return false;
    }

private:
    void update() {
        const bool scrolls = area_->verticalScrollBar()->maximum() > 0;
        bool stops = false;
        if (scrolls && area_->widget())
            for (const QWidget* w : area_->widget()->findChildren<QWidget*>())
                if (w->isVisibleTo(area_) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
                    stops = true;
                    break;
                }
        area_->setFocusPolicy(scrolls && !stops ? Qt::StrongFocus : Qt::NoFocus);
        // A tab stop of its own: named for a screen reader after its page, unless named otherwise.
        if (scrolls && !stops && area_->accessibleName().isEmpty()) area_->setAccessibleName(Scaffold::titleOf(area_));
        if (!scrolls || stops) ring_->hide();
    }

    QScrollArea* area_;
    ScrollFocusRing* ring_;
};

// The vertical bar of a scroll area, over the right edge of its view
// rather than beside it: the content keeps its width whether the bar shows
// or not, so nothing moves when the content grows past the view (the pages
// keep a margin at their right where the thin bar stands). The area's own
// bar stays hidden and keeps the position; this one shows it while the area
// scrolls, and dragging, clicking or turning the wheel over it moves both.
class OverlayBar : public QObject {
public:
    explicit OverlayBar(QScrollArea* area)
        : QObject(area),
          view_(area->viewport()),
          inner_(area->verticalScrollBar()),
          bar_(new QScrollBar(Qt::Vertical, area)) {
        bar_->setObjectName(QStringLiteral("overlayScrollBar"));
        bar_->setFocusPolicy(Qt::NoFocus);
        bar_->hide();
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(inner_, &QScrollBar::rangeChanged, this, &OverlayBar::sync);
        connect(inner_, &QScrollBar::valueChanged, bar_, &QScrollBar::setValue);
        connect(bar_, &QScrollBar::valueChanged, inner_, &QScrollBar::setValue);
        view_->installEventFilter(this);
        sync();
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        // (The area may be half destroyed when its view's last events come.)
        if (watched == view_ && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) sync();
        return false;
    }

private:
    void sync() {
        bar_->setRange(inner_->minimum(), inner_->maximum());
        bar_->setPageStep(inner_->pageStep());
        bar_->setSingleStep(inner_->singleStep());
        bar_->setValue(inner_->value());
        const QRect view = view_->geometry();
        const int width = bar_->sizeHint().width();
        bar_->setGeometry(view.right() + 1 - width, view.top(), width, view.height());
        bar_->setVisible(inner_->maximum() > inner_->minimum());
        bar_->raise();
    }

    QWidget* view_;
    QScrollBar* inner_;
    QScrollBar* bar_;
};

const char kKeyboardScroll[] = "_ui_keyboard_scroll";
const char kBarBeside[] = "_ui_bar_beside";

const char kNamedByToolTip[] = "_ui_named_by_tooltip";
bool g_lastInputKeyboard = true;

// A button that shows only an icon is named, for a screen reader, after its
// tooltip (unless it was given a name of its own).
void nameAfterToolTip(QAbstractButton* button) {
    if (!button->text().isEmpty()) return;
    // The name given here last: one given since (by the button's maker) stays.
    const QString ours = button->property(kNamedByToolTip).toString();
    if (!button->accessibleName().isEmpty() && button->accessibleName() != ours) return;
    button->setAccessibleName(button->toolTip());
    button->setProperty(kNamedByToolTip, button->toolTip());
}

// Gives the stock widgets the theme's behaviour as each is first polished:
// icon-only buttons, selectors, tables and scroll areas.
class StockWidgetPolish : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress)
            g_lastInputKeyboard = true;
        else if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::TouchBegin)
            g_lastInputKeyboard = false;
        if ((e->type() == QEvent::ToolTipChange || e->type() == QEvent::Polish) && o->isWidgetType())
            if (auto* button = qobject_cast<QAbstractButton*>(o)) nameAfterToolTip(button);
        if (e->type() != QEvent::Polish || !o->isWidgetType()) return false;
        // The list of a selector draws its rows through the style, so that
        // they take the sheet's height, padding and colours (the selector's
        // own delegate paints plain rows, flush left).
        if (auto* combo = qobject_cast<QComboBox*>(o)) {
            if (!qobject_cast<QStyledItemDelegate*>(combo->itemDelegate()))
                combo->setItemDelegate(new QStyledItemDelegate(combo));
            return false;
        }
        if (auto* table = qobject_cast<QTableView*>(o)) {
            if (table->itemDelegate() && table->itemDelegate()->metaObject() == &QStyledItemDelegate::staticMetaObject)
                table->setItemDelegate(new TableCells(table));
            return false;
        }
        auto* area = qobject_cast<QScrollArea*>(o);
        if (!area) return false;
        if (o->metaObject() == &QScrollArea::staticMetaObject && !area->property(kKeyboardScroll).toBool()) {
            area->setProperty(kKeyboardScroll, true);
            area->setFocusPolicy(Qt::NoFocus);
            new KeyboardScroll(area);
        }
        // Every scroll area's bar, a page's own kind too, over its view
        // (once: the bar it hides is off from then on).
        if (area->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && !area->property(kBarBeside).toBool())
            new OverlayBar(area);
        return false;
    }
};
}  // namespace

void keepBarBeside(QScrollArea* area) { area->setProperty(kBarBeside, true); }

bool lastInputWasKeyboard() { return g_lastInputKeyboard; }

void install() {
    static StockWidgetPolish* polish = nullptr;
    if (!polish) {
        polish = new StockWidgetPolish(qApp);
        qApp->installEventFilter(polish);
    }
    if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    QApplication::setPalette(palette());
    QApplication::setFont(font(Type::BodyMedium));
    qApp->setStyleSheet(styleSheet());
}

void setTextColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

void setTextStyle(QWidget* w, Type type, const QColor& c) {
    w->setFont(font(type));
    setTextColor(w, c);
}

void setTextStyle(QWidget* w, Type type, const QColor& c, int emphasis) {
    w->setFont(font(type, emphasis));
    setTextColor(w, c);
}

}  // namespace ui::theme
