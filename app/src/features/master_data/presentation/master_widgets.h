#pragma once
// The pieces the master-data and client pages share: labelled text fields
// with their error line, the dialog frame with its buttons, the confirmation
// and message dialogs, and the CSV import flow with its guide.

#include "state/scope.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace venkora {

class CsvImportService;

namespace master {

inline const QColor kGreen{0x2E, 0x7D, 0x32};
inline const QColor kBlue{0x1E, 0x88, 0xE5};
inline const QColor kRed{0xE5, 0x39, 0x35};
inline const QColor kGrey{0x75, 0x75, 0x75};

// A text field with its caption above and an error line below (hidden).
struct TextField {
    QWidget* widget = nullptr;
    QLineEdit* edit = nullptr;
    QLabel* error = nullptr;
    void setError(const QString& text);  // empty hides the line
};
TextField textField(const QString& label, const QString& objectName, const QString& icon = QString());

// A dialog card: title, a body for the caller to fill, and a button row.
struct DialogFrame {
    QWidget* widget = nullptr;
    QVBoxLayout* body = nullptr;
    // Adds a button at the end of the row; `primary` makes it the one that
    // Enter presses. A colour tints a text button (the red "Hapus").
    QPushButton* addButton(const QString& text, const QString& objectName, bool primary = false,
                           const QColor& color = QColor());
};
DialogFrame dialogFrame(const QString& title, const QString& objectName);

// "Batal" (false) and an affirmative button (true); a tap beside it or Escape
// answers false.
QCoro::Task<bool> confirm(QWidget* from, const QString& title, const QString& text, const QString& yes,
                          const QString& objectName, const QColor& yesColor = kRed);

// A dialog with the text and one "OK" button.
QCoro::Task<> message(QWidget* from, const QString& title, const QString& text, const QString& objectName);

struct CsvGuide {
    QString title;        // "Import Satuan dari CSV"
    QStringList sample;   // the monospaced lines
    QStringList rules;    // small lines under the sample (may be empty)
    QString noun;         // "satuan": the snack bar reads "Berhasil import N satuan"
};

// The import flow of a list page: the guide; on "Pilih File CSV" the import
// through `run`; a snack bar when rows were inserted, or the "Gagal Import"
// dialog with the error's text. `reload` runs once a file was chosen, whatever
// the outcome, so the list never keeps values the import changed.
void runCsvImport(QWidget* page, state::Scope& scope, CsvGuide guide,
                  std::function<QCoro::Task<int>(CsvImportService&)> run, std::function<void()> reload);

}  // namespace master
}  // namespace venkora
