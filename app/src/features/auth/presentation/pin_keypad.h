#pragma once
// The keypad and the six dots shared by the PIN entry and setup pages.
//
// PinKeypad: circular keys in the rows 1 2 3, 4 5 6, 7 8 9 and a fourth row
// whose left and right places the page chooses (empty, backspace,
// fingerprint or check), with 0 in the middle. The keys are named "key_0" ...
// "key_9", "key_backspace", "key_biometric" and "key_check".
//
// PinEntry: the entered digits, at most six; `submitted` fires when the sixth
// digit arrives. A page feeds it from the keypad and from the keyboard.

#include <QAbstractButton>
#include <QObject>
#include <QString>
#include <QWidget>

class QGridLayout;

namespace venkora {

class PinEntry : public QObject {
    Q_OBJECT
public:
    static constexpr int kLength = 6;

    using QObject::QObject;
    const QString& digits() const { return digits_; }
    bool isComplete() const { return digits_.size() == kLength; }

    // Appends `digit` (0..9) when fewer than six are entered; the sixth submits.
    void append(int digit);
    // Removes the last digit (nothing when empty).
    void removeLast();
    void clear();

signals:
    void changed(int count);
    void submitted(const QString& digits);

private:
    QString digits_;
};

// The row of six dots: filled dark teal for each entered digit, hollow grey
// rings for the rest.
class PinDots : public QWidget {
    Q_OBJECT
public:
    explicit PinDots(QWidget* parent = nullptr);
    void setCount(int count);
    int count() const { return count_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_ = 0;
};

// One round key: a digit, or an icon.
class PinKey : public QAbstractButton {
    Q_OBJECT
public:
    explicit PinKey(const QString& text, const QString& iconName = QString(), QWidget* parent = nullptr);
    QSize sizeHint() const override { return {72, 72}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString iconName_;
    bool hovered_ = false;
};

class PinKeypad : public QWidget {
    Q_OBJECT
public:
    enum class Side { Empty, Backspace, Biometric, Check };

    PinKeypad(Side left, Side right, QWidget* parent = nullptr);

    // Replaces the key at the left or right of the fourth row.
    void setLeft(Side side);
    // The key with this name ("key_5", "key_check", ...), or null.
    QAbstractButton* key(const QString& name) const;

signals:
    void digitPressed(int digit);
    void backspacePressed();
    void biometricPressed();
    void checkPressed();

private:
    QWidget* makeSide(Side side);
    void placeSide(int column, Side side);

    Side left_;
    Side right_;
    QGridLayout* grid_;
    QWidget* leftWidget_ = nullptr;
};

}  // namespace venkora
