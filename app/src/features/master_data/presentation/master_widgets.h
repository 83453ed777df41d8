#pragma once
// The pieces the master-data and client pages share, built on the design
// system: a labelled text field, the dialog with a form, the confirmation and
// message dialogs, and the CSV import flow with its guide.

#include "features/master_data/list_controller.h"
#include "state/scope.h"
#include "ui/dialog_frame.h"
#include "ui/text_field.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QWidget;

namespace venkora {

class CsvImportService;

namespace master {

inline const QColor kGreen{0x2E, 0x7D, 0x32};
inline const QColor kBlue{0x1E, 0x88, 0xE5};
inline const QColor kRed{0xE5, 0x39, 0x35};

// An outlined field named `objectName` + "Field" whose input is named `objectName`.
ui::TextField* textField(const QString& label, const QString& objectName, const QString& icon = QString());

// A dialog frame whose title label is named `objectName` + "Title", with a
// column of `fields` as its content and the first of them focused.
ui::DialogFrame* formDialog(const QString& title, const QString& objectName, const QList<QWidget*>& fields);

// Ends the save of a dialog's row with a unique name: saved, the dialog
// closes; a taken name shows `takenText` under the name field; a write the
// store refused shows "Gagal menyimpan: " and its message. Refused either way,
// the dialog stays with what was typed and `save` works again.
void finishNamedSave(ui::Button* save, ui::TextField* name, const NamedSave& result, const QString& takenText);

// "Batal" (false) and an affirmative button (true, red); a tap beside it or
// Escape answers false. The text label is named `objectName` + "Text", the
// buttons `objectName` + "Cancel" and + "Confirm".
QCoro::Task<bool> confirm(QWidget* from, const QString& title, const QString& text, const QString& yes,
                          const QString& objectName);

// A dialog with the text and one "OK" button (`objectName` + "Ok").
QCoro::Task<> message(QWidget* from, const QString& title, const QString& text, const QString& objectName);

struct CsvGuide {
    QString title;       // "Import Satuan dari CSV"
    QStringList sample;  // the monospaced lines
    QStringList rules;   // small lines under the sample (may be empty)
    QString noun;        // "satuan": the snack bar reads "Berhasil import N satuan"
};

// The import flow of a list page: the guide; on "Pilih File CSV" the import
// through `run`, under a turning spinner once the file is chosen; a snack bar
// when rows were inserted, or the "Gagal Import" dialog with the error's text.
// `reload` runs once a file was chosen, whatever the outcome, so the list
// never keeps values the import changed. `trigger` (the page's import button)
// stays disabled from the start until the flow ends, and a start while it is
// disabled is refused, so one page never runs two imports at once.
void runCsvImport(QWidget* page, QAbstractButton* trigger, state::Scope& scope, CsvGuide guide,
                  std::function<QCoro::Task<int>(CsvImportService&)> run, std::function<void()> reload);

// A non-dismissible overlay with a turning spinner (named `objectName`, its
// spinner `objectName` + "Spinner"), open until the caller closes it with
// ui::OverlayHost::closeFor.
QWidget* showBusy(QWidget* from, const QString& objectName);

}  // namespace master
}  // namespace venkora
