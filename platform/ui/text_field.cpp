/*
 * Builds the outlined input fields. FieldFrame lays out a column: a FieldBox holding a row (icon,
 * prefix, the editor a subclass passes in, suffix, trailing widgets), then a wrapped helper or
 * error label. The field label is not in the row; placeLabel positions it by hand across the box's
 * top edge, and FieldBox paints the outline with a gap under it, choosing colour and stroke from
 * the frame's enabled, error, focus and hover state. Setters store texts and call refresh and
 * fitContent, which recolour the parts and widen a too-narrow fixed width to contentWidth.
 * Subclasses override valueWidth to size the editor's share.
 */
#include "ui/text_field.h"

#include "ui/icons.h"
#include "ui/theme.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

namespace {
// Room above the outline for the upper half of the label.
constexpr int kNotchTop = 8;
// The label starts this far in; the row's margin is 4 less and the row opens with a 4 px spacer,
// so the input's text also starts 12 + 4 = 16 px in, under the label.
constexpr int kSidePadding = 16;

// Makes the editor borderless and transparent so only FieldBox's outline shows; %1 scopes the
// rules to the given widget type. The disabled colour uses HexArgb because name()'s default form
// drops the alpha the fade depends on.
QString inputSheet(const char* type) {
    using namespace theme;
    return QStringLiteral(
               "%1{border:none;background:transparent;padding:0;margin:0;color:%2;"
               "selection-background-color:%3;selection-color:%4;}"
               "%1:disabled{color:%5;}")
        .arg(QLatin1String(type), kOnSurface.name(), kPrimaryContainer.name(), kOnPrimaryContainer.name(),
             withAlpha(kOnSurface, kDisabledContentOpacity).name(QColor::HexArgb));
}
}  // namespace

// The outline with the label in its top edge; holds the row of the field.
class FieldBox : public QWidget {
public:
    // WA_Hover makes the box repaint on enter and leave, which the underMouse() branch of
    // paintEvent needs. A one-line box is kNotchTop of label room plus the field height; a
    // multiline box takes its height from its row.
    FieldBox(FieldFrame* field, bool multiline) : QWidget(field), field_(field) {
        setObjectName(QStringLiteral("fieldBox"));
        setAttribute(Qt::WA_Hover);
        if (!multiline) setFixedHeight(kNotchTop + theme::kFieldHeight);
    }

protected:
    // State wins in this order: disabled, error, focus, hover. An error keeps its red outline but
    // is 2 px wide only while focused.
    void paintEvent(QPaintEvent*) override {
        using namespace theme;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool enabled = field_->isEnabled();
        const bool focused = field_->isFocused();
        const bool error = field_->hasError();
        QColor line = kOutline;
        QColor labelColor = kOnSurfaceVariant;
        qreal width = 1;
        if (!enabled) {
            line = withAlpha(kOnSurface, kDisabledContainerOpacity);
            labelColor = withAlpha(kOnSurface, kDisabledContentOpacity);
        } else if (error) {
            line = kError;
            labelColor = kError;
            width = focused ? 2 : 1;
        } else if (focused) {
            line = kPrimary;
            labelColor = kPrimary;
            width = 2;
        } else if (underMouse()) {
            line = kOnSurface;
        }
        // The pen is centred on the path, so the rectangle is inset by half the stroke to keep it
        // inside the widget: a 2 px stroke gives inset 1, top at y = 9 and a width 2 px less than
        // the box.
        const qreal inset = width / 2;
        const QRectF outline(inset, kNotchTop + inset, this->width() - width, height() - kNotchTop - width);

        const QFontMetrics fm(theme::font(Type::BodySmall));
        const QString text = field_->labelWidget_->text();
        // Clamped so the notch never reaches past the rounded corners when the label is wider than
        // the box allows.
        const int textWidth = std::min(fm.horizontalAdvance(text), this->width() - 2 * kSidePadding);
        p.save();
        if (!text.isEmpty()) {
            // Leave a gap in the top edge where the label sits.
            QPainterPath clip;
            clip.addRect(rect());
            QPainterPath notch;
            // The gap runs 4 px either side of the label and from y = 0 to kNotchTop + 3, past the
            // top edge at y = 8 plus inset; a 40 px label cuts x 12 to 60.
            notch.addRect(QRectF(kSidePadding - 4, 0, textWidth + 8, kNotchTop + 3));
            p.setClipPath(clip.subtracted(notch));
        }
        p.setPen(QPen(line, width));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(outline, kShapeExtraSmall, kShapeExtraSmall);
        p.restore();
        // The label's palette is set only when the colour changes, so repeated paints do not reset
        // it each time.
        if (field_->labelWidget_->palette().color(QPalette::WindowText) != labelColor)
            setTextColor(field_->labelWidget_, labelColor);
    }
    // placeLabel clamps the label to the box width, so it has to run again whenever the box is
    // resized.
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        field_->placeLabel();
    }

private:
    FieldFrame* field_;
};

FieldFrame::FieldFrame(QWidget* input, bool multiline, QWidget* parent) : QWidget(parent), input_(input) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    box_ = new FieldBox(this, multiline);
    row_ = new QHBoxLayout(box_);
    // The top margin of kNotchTop keeps the row below the band where the label sits; a multiline
    // field adds 12 px above and below its editor.
    row_->setContentsMargins(kSidePadding - 4, kNotchTop + (multiline ? 12 : 0), kSidePadding - 4, multiline ? 12 : 0);
    row_->setSpacing(8);
    // The label is a child of the box but not of the row; placeLabel gives it its geometry.
    labelWidget_ = new QLabel(box_);
    labelWidget_->setObjectName(QStringLiteral("fieldLabel"));
    labelWidget_->setTextFormat(Qt::PlainText);
    theme::setTextStyle(labelWidget_, theme::Type::BodySmall, theme::kOnSurfaceVariant);
    icon_ = new QLabel(box_);
    icon_->setObjectName(QStringLiteral("fieldIcon"));
    icon_->hide();
    prefixLabel_ = new QLabel(box_);
    prefixLabel_->setObjectName(QStringLiteral("fieldPrefix"));
    suffixLabel_ = new QLabel(box_);
    suffixLabel_->setObjectName(QStringLiteral("fieldSuffix"));
    for (QLabel* l : {prefixLabel_, suffixLabel_}) {
        l->setTextFormat(Qt::PlainText);
        theme::setTextStyle(l, theme::Type::BodyLarge, theme::kOnSurfaceVariant);
        l->hide();
    }
    const Qt::Alignment align = multiline ? Qt::AlignTop : Qt::AlignVCenter;
    row_->addSpacing(4);
    row_->addWidget(icon_, 0, align);
    row_->addWidget(prefixLabel_, 0, align);
    // The editor is reparented into the box and given stretch 1, so it takes the width the other
    // row items leave.
    input->setParent(box_);
    input->setFont(theme::font(theme::Type::BodyLarge));
    row_->addWidget(input, 1, multiline ? Qt::Alignment() : Qt::AlignVCenter);
    row_->addWidget(suffixLabel_, 0, align);
    row_->addSpacing(4);
    column->addWidget(box_);
    supporting_ = new QLabel(this);
    supporting_->setObjectName(QStringLiteral("fieldSupportingText"));
    supporting_->setTextFormat(Qt::PlainText);
    supporting_->setWordWrap(true);
    supporting_->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
    supporting_->setFont(theme::font(theme::Type::BodySmall));
    supporting_->hide();
    column->addWidget(supporting_);
    // The filter watches the editor's focus changes so the outline repaints in its focused width
    // and colour.
    input->installEventFilter(this);
    setFocusProxy(input);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (multiline) setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QWidget* FieldFrame::box() const { return box_; }

// The base value needs 24 px; TextField measures its text and hint instead.
int FieldFrame::valueWidth() const { return 24; }

// Sums the row: margins 12 + 12 plus 8 for the two spacers, 20 for a shown icon, each shown
// affix's text advance + 1, trailing widgets by sizeHint, the value, and one 8 px spacing per
// counted item. A suffix "m" of 10 px gives 32 + 11 + valueWidth + 8. The result is the largest of
// this row, the label with both paddings, and the message capped at kMaxMessageWidth plus paddings
// (at most 312).
int FieldFrame::contentWidth(bool withError) const {
    int row = row_->contentsMargins().left() + row_->contentsMargins().right() + 8;  // the two 4 px spacers
    int items = 0;
    for (QLabel* l : {icon_, prefixLabel_, suffixLabel_}) {
        if (l->isHidden()) continue;
        row += l == icon_ ? 20 : l->fontMetrics().horizontalAdvance(l->text()) + 1;
        ++items;
    }
    for (int i = 0; i < row_->count(); ++i) {
        QWidget* w = row_->itemAt(i)->widget();
        if (!w || w == input_ || w == icon_ || w == prefixLabel_ || w == suffixLabel_ || w->isHidden()) continue;
        row += w->sizeHint().width();
        ++items;
    }
    row += valueWidth() + items * row_->spacing();
    const int label = labelWidget_->text().isEmpty()
                          ? 0
                          : labelWidget_->fontMetrics().horizontalAdvance(labelWidget_->text()) + 1 + 2 * kSidePadding;
    // The error replaces the helper only when one is set and withError asks for it.
    const QString message = error_.isEmpty() || !withError ? helper_ : error_;
    const int messageWidth =
        message.isEmpty()
            ? 0
            : std::min(kMaxMessageWidth, QFontMetrics(supporting_->font()).horizontalAdvance(message) + 1) +
                  2 * kSidePadding;
    return std::max({row, label, messageWidth});
}

// The minimum ignores the error, so an error that appears later wraps inside the width the field
// already has instead of raising its least width.
QSize FieldFrame::minimumSizeHint() const {
    // An error that comes later wraps within the width the field has rather
    // than widening what holds it (a dialog keeps its width).
    QSize s = QWidget::minimumSizeHint();
    s.setWidth(std::max(s.width(), contentWidth(false)));
    // The lines of its supporting text at the width it has, not at its least width.
    if (width() > 0 && !supporting_->isHidden() && hasHeightForWidth()) s.setHeight(heightForWidth(width()));
    return s;
}

QSize FieldFrame::sizeHint() const {
    QSize s = QWidget::sizeHint();
    s.setWidth(std::max(s.width(), contentWidth()));
    // A wrapped helper or error text: as high as its lines need at the width
    // the field has (its height is fixed to this hint, not to the one-line one).
    if (width() > 0 && !supporting_->isHidden() && hasHeightForWidth()) s.setHeight(heightForWidth(width()));
    return s;
}

// updateGeometry comes first so the layout queries the new hints. A maximum already wide enough is
// left alone. A fixed width (minimum equal to maximum) that is too small is fixed anew at the
// need, for example 100 to 150; otherwise only the maximum is raised.
void FieldFrame::fitContent() {
    updateGeometry();
    const int need = contentWidth();
    if (maximumWidth() >= need) return;
    if (minimumWidth() == maximumWidth())
        setFixedWidth(need);
    else
        setMaximumWidth(need);
}

void FieldFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Another width may wrap the supporting text to another number of lines.
    if (!supporting_->isHidden() && event->oldSize().width() != event->size().width()) updateGeometry();
}

void FieldFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A fixed width set while the field was hidden is checked against the content again when it is
    // shown.
    fitContent();
}

// The old label is compared before it is replaced, so an accessible name that still equals the old
// label follows the new one, while a name set by the caller stays.
void FieldFrame::setLabel(const QString& label) {
    // A screen reader names the input after the label it paints in its
    // outline (unless it was named otherwise).
    if (input_->accessibleName().isEmpty() || input_->accessibleName() == labelWidget_->text())
        input_->setAccessibleName(label);
    labelWidget_->setText(label);
    labelWidget_->setVisible(!label.isEmpty());
    placeLabel();
    box_->update();
    fitContent();
}

QString FieldFrame::label() const { return labelWidget_->text(); }

// The label gets its text width + 1, but never more than the box width less both paddings, and
// never a negative width (for example, while the box is still zero wide). Its 16 px height centres
// it on the top edge at y = 8. raise keeps it above the row's widgets.
void FieldFrame::placeLabel() {
    const QFontMetrics fm(labelWidget_->font());
    const int w =
        std::min(fm.horizontalAdvance(labelWidget_->text()) + 1, std::max(0, box_->width() - 2 * kSidePadding));
    labelWidget_->setGeometry(kSidePadding, 0, w, 2 * kNotchTop);
    labelWidget_->raise();
}

void FieldFrame::setPrefix(const QString& prefix) {
    prefixLabel_->setText(prefix);
    prefixLabel_->setVisible(!prefix.isEmpty());
    fitContent();
}
QString FieldFrame::prefix() const { return prefixLabel_->text(); }

void FieldFrame::setSuffix(const QString& suffix) {
    suffixLabel_->setText(suffix);
    suffixLabel_->setVisible(!suffix.isEmpty());
    fitContent();
}
QString FieldFrame::suffix() const { return suffixLabel_->text(); }

// Only the name is stored here; refresh renders the pixmap, and skips that when the name is empty.
void FieldFrame::setLeadingIcon(const QString& iconName) {
    iconName_ = iconName;
    icon_->setVisible(!iconName.isEmpty());
    refresh();
}

void FieldFrame::setHelperText(const QString& text) {
    helper_ = text;
    refresh();
}

void FieldFrame::setErrorText(const QString& text) {
    error_ = text;
    refresh();
}

bool FieldFrame::isFocused() const { return input_->hasFocus(); }

// The insertion point is before the last row item, the closing 4 px spacer, so each added widget
// comes after the suffix and after any widget added before it.
void FieldFrame::addTrailing(QWidget* w) {
    w->setParent(box_);
    row_->insertWidget(row_->count() - 1, w, 0, Qt::AlignVCenter);
}

// The error replaces the helper text and turns it red; a disabled field fades every part whatever
// its state. fitContent runs because the message width counts in contentWidth.
void FieldFrame::refresh() {
    using namespace theme;
    const QString text = error_.isEmpty() ? helper_ : error_;
    supporting_->setText(text);
    supporting_->setVisible(!text.isEmpty());
    QColor c = error_.isEmpty() ? kOnSurfaceVariant : kError;
    if (!isEnabled()) c = withAlpha(kOnSurface, kDisabledContentOpacity);
    setTextColor(supporting_, c);
    fitContent();
    const QColor affix = isEnabled() ? kOnSurfaceVariant : withAlpha(kOnSurface, kDisabledContentOpacity);
    setTextColor(prefixLabel_, affix);
    setTextColor(suffixLabel_, affix);
    if (!iconName_.isEmpty()) {
        const QColor ic = !isEnabled() ? withAlpha(kOnSurface, kDisabledContentOpacity) : kOnSurfaceVariant;
        // Rendered at 20 px, the width contentWidth assumes for the icon, and at the screen's
        // pixel ratio so it stays sharp.
        icon_->setPixmap(iconPixmap(iconName_, 20, ic, devicePixelRatioF()));
    }
    box_->update();
}

bool FieldFrame::eventFilter(QObject* watched, QEvent* event) {
    // Returning the base result lets the focus event still reach the editor.
    if (watched == input_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) box_->update();
    return QWidget::eventFilter(watched, event);
}

void FieldFrame::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Enabling or disabling recolours the supporting text, the affixes and the icon; FieldBox
    // reads isEnabled itself when it paints.
    if (event->type() == QEvent::EnabledChange) refresh();
}

void FieldFrame::mousePressEvent(QMouseEvent* event) {
    // A click on the outline outside the editor, on the label or on padding, still focuses the
    // editor.
    if (event->button() == Qt::LeftButton && isEnabled()) input_->setFocus(Qt::MouseFocusReason);
}

// input() holds the QLineEdit passed to the base constructor, so the cast matches it.
TextField::TextField(const QString& label, QWidget* parent)
    : FieldFrame(new QLineEdit, false, parent), edit_(static_cast<QLineEdit*>(input())) {
    setObjectName(QStringLiteral("textField"));
    edit_->setFrame(false);
    edit_->setStyleSheet(inputSheet("QLineEdit"));
    // A value longer than the field widens it rather than scroll out of sight.
    connect(edit_, &QLineEdit::textChanged, this, [this] { fitContent(); });
    setLabel(label);
}

QString TextField::text() const { return edit_->text(); }
void TextField::setText(const QString& text) { edit_->setText(text); }
// Checked against the old placeholder before it is replaced, so a name taken from an earlier hint
// follows the new hint; a name set by the caller stays.
void TextField::setHint(const QString& hint) {
    // The hint describes the input; with no label (a search field) it names it too.
    if (label().isEmpty() && (edit_->accessibleName().isEmpty() || edit_->accessibleName() == edit_->placeholderText()))
        edit_->setAccessibleName(hint);
    edit_->setPlaceholderText(hint);
    edit_->setAccessibleDescription(hint);
    fitContent();
}

// With text 30 px wide and hint 200 px: max(min(30, 120), min(200, 460)) = 200, then 200 + 0
// margins + 4 + 2 = 206, and 230 with a clear button. Each visible action adds 24.
int TextField::valueWidth() const {
    // The text or hint, the line edit's own margins and the cursor.
    const QFontMetrics fm(edit_->font());
    const QMargins m = edit_->textMargins();
    // A short value (a number with its unit) fits whole; a longer one
    // scrolls inside the field as usual; the hint fits up to a line's width.
    const int text = std::max(std::min(fm.horizontalAdvance(edit_->text()), 120),
                              std::min(fm.horizontalAdvance(edit_->placeholderText()), kMaxHintWidth));
    int extra = 0;
    if (edit_->isClearButtonEnabled()) extra += 24;
    for (QAction* a : edit_->actions()) extra += a->isVisible() ? 24 : 0;
    return std::max(24, text + m.left() + m.right() + 2 * 2 + 2 + extra);
}

namespace {
// The selector of a SelectField: its list opens right under the outline,
// exactly as wide as it.
class FieldCombo : public QComboBox {
public:
    // The list keeps the height Qt gave it; only its position and width change. If the list is the
    // selector's own window, it is left where Qt put it.
    void showPopup() override {
        QComboBox::showPopup();
        QWidget* popup = view() ? view()->window() : nullptr;
        QWidget* outline = parentWidget();  // the field's box
        if (!popup || !outline || popup == window()) return;
        const QPoint below = outline->mapToGlobal(QPoint(0, outline->height() + 2));
        QRect g(below, QSize(outline->width(), popup->height()));
        if (const QScreen* screen = outline->screen()) {
            const QRect avail = screen->availableGeometry();
            if (g.bottom() > avail.bottom()) {
                // No room below: above the outline.
                const QPoint above = outline->mapToGlobal(QPoint(0, theme::kFieldHeight / 4));
                // If the list would overflow the screen's bottom, its bottom edge is moved to 2 px
                // above a point near the top of the outline.
                g.moveBottom(above.y() - 2);
            }
        }
        popup->setGeometry(g);
    }
};
}  // namespace

// input() holds the FieldCombo passed to the base constructor. combobox-popup:0 asks for a plain
// list popup; the built-in drop-down and arrow are hidden, and an arrow label is added as a
// trailing widget, which contentWidth counts by its sizeHint.
SelectField::SelectField(const QString& label, QWidget* parent)
    : FieldFrame(new FieldCombo, false, parent), combo_(static_cast<QComboBox*>(input())) {
    setObjectName(QStringLiteral("selectField"));
    using namespace theme;
    // The list takes the theme's menu look (the selector's own sheet would
    // otherwise lend it the input's selection colours).
    combo_->setStyleSheet(inputSheet("QComboBox") +
                          QStringLiteral("QComboBox{combobox-popup:0;}"
                                         "QComboBox::drop-down{border:none;width:0;}"
                                         "QComboBox::down-arrow{image:none;width:0;height:0;}") +
                          selectorListSheet());
    // The selector is sized for 4 characters (plus an icon), not for its longest item.
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(4);
    auto* arrow = new QLabel;
    arrow->setObjectName(QStringLiteral("fieldArrow"));
    arrow->setPixmap(iconPixmap(QStringLiteral("arrow_drop_down"), 24, theme::kOnSurfaceVariant, devicePixelRatioF()));
    addTrailing(arrow);
    setLabel(label);
}

void SelectField::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) {
        combo_->setFocus(Qt::MouseFocusReason);
        // A press anywhere on the field opens the list, not only on the selector itself.
        combo_->showPopup();
    }
}

// Tab moves focus out rather than inserting a tab; a document margin of 0 lines the text up with
// the row's padding.
TextArea::TextArea(const QString& label, QWidget* parent)
    : FieldFrame(new QPlainTextEdit, true, parent), edit_(static_cast<QPlainTextEdit*>(input())) {
    setObjectName(QStringLiteral("textArea"));
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setStyleSheet(inputSheet("QPlainTextEdit"));
    edit_->document()->setDocumentMargin(0);
    edit_->setTabChangesFocus(true);
    setLabel(label);
    setLines(3);
}

void TextArea::setLines(int lines) {
    // Fewer than 1 line counts as 1; a 20 px line spacing and 3 lines give 20 × 3 + 4 = 64 px.
    const int h = QFontMetrics(edit_->font()).lineSpacing() * std::max(1, lines) + 4;
    edit_->setFixedHeight(h);
}

}  // namespace ui
