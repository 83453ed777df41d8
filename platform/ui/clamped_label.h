#pragma once
// ClampedLabel: a plain-text label that wraps its text and shows at most
// `maxLines` lines, the last one cut with an ellipsis when the text goes on.
// For names in cards and list rows, where one very long name must not make
// its card taller than the window; a detail page shows the whole text in a
// plain QLabel.
//
//   auto* name = new ui::ClampedLabel(project.name, 3, card);
//   ui::theme::setTextStyle(name, ui::theme::Type::TitleLarge, Qt::white, ui::theme::Bold);
//
// A word longer than a line is broken anywhere. The full text is the tool tip
// while the text is cut, and the accessible name. Only as much of the text is
// laid out as the lines can show, so a very long text costs what a short one does.

#include <QLabel>

namespace ui {

class ClampedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClampedLabel(const QString& text = QString(), int maxLines = 2, QWidget* parent = nullptr);

    QString fullText() const { return full_; }
    int maxLines() const { return maxLines_; }
    // Whether the text shown is cut (ends with the ellipsis).
    bool isClamped() const { return clamped_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The lines shown at `width`, joined by "\n"; `cut` tells whether text was left out.
    QString layoutLines(int width, int* lines, bool* cut) const;
    void refresh();

    QString full_;
    int maxLines_;
    bool clamped_ = false;
};

}  // namespace ui
