#pragma once
// The frames of in-window dialogs and bottom sheets, shown through the
// window's OverlayHost (overlay_host.h) on its rounded surface.
//
//   auto* d = new ui::DialogFrame(QStringLiteral("Delete the material?"));
//   d->setIconName(QStringLiteral("delete"));                 // optional, above the title
//   d->setText(QStringLiteral("A deleted record cannot be restored."));
//   // or d->setContent(widget) for fields, lists...
//   d->addAction(QStringLiteral("Cancel"), ui::Button::Text);            // answers none
//   d->addAction(QStringLiteral("Delete"), ui::Button::Filled, true, true); // answers true; default
//   QVariant answer = co_await ui::OverlayHost::of(this)->showDialog(d);
//
// The icon, title and content scroll inside the frame when they are taller
// than the window; the actions stay in view below them.
//
// An action closes the dialog with its result (an invalid QVariant when none
// is given). The default action answers Enter anywhere in the dialog; Escape
// and a tap on the scrim dismiss a dismissible dialog (answer: none). The
// first input given with setFirstInput() takes the focus when it opens.
//
//   auto* s = new ui::BottomSheetFrame(QStringLiteral("Choose an analysis"));
//   s->setContent(list);
//   co_await ui::OverlayHost::of(this)->showBottomSheet(s);

#include "ui/button.h"

#include <QVariant>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace ui {

class DialogFrame : public QWidget {
    Q_OBJECT
public:
    explicit DialogFrame(const QString& title = QString(), QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // An icon of the set centred above the title (the title centres too), in
    // `color` (default: secondary), e.g. an orange warning.
    void setIconName(const QString& name, const QColor& color = QColor());
    // Supporting text as the content (plain text, wrapped).
    void setText(const QString& text);
    // Any content widget (the frame takes ownership; replaces an earlier one).
    void setContent(QWidget* content);
    // A content that scrolls by itself (a long list inside it) is never
    // scrolled again by the frame: it is given the height that is left above
    // the actions and shares it out with its own layout, so that only its
    // list scrolls and what stands below the list stays whole. Set before
    // setContent().
    void setContentScrolls(bool scrolls) { contentScrolls_ = scrolls; }
    QWidget* content() const { return content_; }
    // An action button at the bottom right, in the order added. A click closes
    // the dialog with `result`; `isDefault` makes it answer Enter.
    Button* addAction(const QString& text, Button::Kind kind = Button::Text, const QVariant& result = QVariant(),
                      bool isDefault = false);
    // A button that does not close the dialog by itself (e.g. "Save" that validates first).
    Button* addButton(const QString& text, Button::Kind kind = Button::Text, bool isDefault = false);
    void setFirstInput(QWidget* input);
    QLabel* titleLabel() const { return title_; }

    // The whole frame's height at `width` with nothing scrolled away: the
    // content is measured at the width it gets (its maximum width applies).
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // As narrow as the content allows; as low as the actions and a few
    // lines of the body.
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int bodyHeightForWidth(int width) const;
    int headingHeightForWidth(int width) const;

    QScrollArea* scroll_;
    QWidget* inner_;
    QLabel* icon_;
    QLabel* title_;
    QVBoxLayout* body_;
    QHBoxLayout* actions_;
    QWidget* content_ = nullptr;
    QWidget* slot_ = nullptr;  // holds a content that scrolls by itself
    bool contentScrolls_ = false;
};

class BottomSheetFrame : public QWidget {
    Q_OBJECT
public:
    explicit BottomSheetFrame(const QString& title = QString(), QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    void setFirstInput(QWidget* input);
    void setDefaultButton(QAbstractButton* button);
    // The heading ("sheetTitle"), for a sheet whose heading is set bold.
    QLabel* titleLabel() const { return title_; }
    // A sheet whose content scrolls by itself (a long list) takes the whole
    // height a sheet may have, so that what stands in its middle (an empty
    // state, a message) is in view; the sheet itself never scrolls then.
    void setFillsHeight(bool fills) { fillsHeight_ = fills; }
    bool fillsHeight() const { return fillsHeight_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    bool fillsHeight_ = false;
};

}  // namespace ui
