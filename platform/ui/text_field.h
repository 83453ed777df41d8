#pragma once
// Outlined text fields: a rounded outline with the label set in its top edge,
// an optional leading icon and prefix, the input, an optional suffix (a unit
// such as "m" or "kg") inside the outline at its right end, and a helper or
// error text under it. Focus draws the outline 2 px wide in primary; an error
// colours outline, label and text red; a disabled field fades.
//
//   auto* length = new ui::TextField(QStringLiteral("Length"));
//   length->setSuffix(QStringLiteral("m"));
//   length->setHint(QStringLiteral("0"));
//   length->lineEdit()->setObjectName(QStringLiteral("lengthInput"));  // tests find the input
//   connect(length->lineEdit(), &QLineEdit::textChanged, ...);
//   length->setErrorText(QStringLiteral("Required"));   // empty text clears the error
//
//   auto* kind = new ui::SelectField(QStringLiteral("Kind"));
//   kind->comboBox()->addItems({...});
//
//   auto* address = new ui::TextArea(QStringLiteral("Full address"));
//   address->textEdit()->setPlainText(...);
//
// The field takes the whole width it is given; fields stacked in one column
// therefore share their right edge. It is never narrower than its content
// needs: the label in the outline, the value or hint with prefix and suffix,
// and the helper or error text on one line (up to kMaxMessageWidth); a
// field given a fixed width that is too small for that widens to fit. An
// expanding field prefers its error on one line but may be narrower: the
// error then wraps (a dialog keeps its width when an error appears). Give the object name a test looks for to
// the input (lineEdit(), comboBox(), textEdit()), or to the field itself.

#include <QIcon>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ui {

class FieldBox;

class FieldFrame : public QWidget {
    Q_OBJECT
public:
    void setLabel(const QString& label);
    QString label() const;
    // Text before the input (e.g. "Rp"), shown in the outline.
    void setPrefix(const QString& prefix);
    QString prefix() const;
    // Text after the input (a unit), shown inside the outline at its right end.
    void setSuffix(const QString& suffix);
    QString suffix() const;
    // An icon of the set at the left end of the outline; an empty name removes it.
    void setLeadingIcon(const QString& iconName);
    // Supporting text under the field; hidden while an error is shown.
    void setHelperText(const QString& text);
    // An error under the field (empty: no error).
    void setErrorText(const QString& text);
    QString errorText() const { return error_; }
    bool hasError() const { return !error_.isEmpty(); }

    // The editor inside the outline.
    QWidget* input() const { return input_; }
    // The outlined box (for layout checks: its right edge is the field's).
    QWidget* box() const;
    // The label, prefix and suffix widgets (for tests and layout checks).
    QLabel* labelWidget() const { return labelWidget_; }
    QLabel* suffixLabel() const { return suffixLabel_; }
    QLabel* supportingLabel() const { return supporting_; }

    // True while the input has keyboard focus.
    bool isFocused() const;

    // The widest helper or error text the field widens for; a longer one wraps.
    static constexpr int kMaxMessageWidth = 280;
    // The widest hint the field widens for (a dialog's width less its padding).
    static constexpr int kMaxHintWidth = 460;
    // The least width of label, value, affixes and the helper text (and the
    // error text, unless `withError` is false) on one line.
    int contentWidth(bool withError = true) const;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    FieldFrame(QWidget* input, bool multiline, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The width the value itself takes (the text or hint of a line edit).
    virtual int valueWidth() const;
    // Widens a fixed width that is too small for the content.
    void fitContent();
    void mousePressEvent(QMouseEvent* event) override;
    // A widget at the right end of the outline, after the suffix.
    void addTrailing(QWidget* w);

private:
    void refresh();
    void placeLabel();
    friend class FieldBox;

    QString helper_;
    QString error_;
    QWidget* input_;
    FieldBox* box_;
    QHBoxLayout* row_;
    QLabel* icon_;
    QLabel* labelWidget_;
    QLabel* prefixLabel_;
    QLabel* suffixLabel_;
    QLabel* supporting_;
    QString iconName_;
};

// A one-line text input.
class TextField : public FieldFrame {
    Q_OBJECT
public:
    explicit TextField(const QString& label = QString(), QWidget* parent = nullptr);
    QLineEdit* lineEdit() const { return edit_; }
    QString text() const;
    void setText(const QString& text);
    // The grey hint shown while the input is empty.
    void setHint(const QString& hint);

protected:
    int valueWidth() const override;

private:
    QLineEdit* edit_;
};

// A choice among fixed options, drawn like a text field with a drop-down arrow.
class SelectField : public FieldFrame {
    Q_OBJECT
public:
    explicit SelectField(const QString& label = QString(), QWidget* parent = nullptr);
    QComboBox* comboBox() const { return combo_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QComboBox* combo_;
};

// A text input of several lines (an address, a note).
class TextArea : public FieldFrame {
    Q_OBJECT
public:
    explicit TextArea(const QString& label = QString(), QWidget* parent = nullptr);
    QPlainTextEdit* textEdit() const { return edit_; }
    // Height of the editing area in lines of text.
    void setLines(int lines);

private:
    QPlainTextEdit* edit_;
};

}  // namespace ui
