#pragma once
// Dialogs the analysis pages share: the warning before an analysis is added or
// changed, the delete confirmation and the modal progress spinner.

#include <QCoro/QCoroTask>
#include <QColor>
#include <QString>

class QWidget;

namespace venkora::analysis {

inline const QColor kOrange{0xFB, 0x8C, 0x00};
inline const QColor kRed{0xE5, 0x39, 0x35};
inline const QColor kGreen{0x2E, 0x7D, 0x32};

// A warning titled `title` with `text`: "Batal" answers false, "Lanjutkan"
// (filled) true; a tap beside it or Escape counts as false. Buttons are named
// `objectName` + "Cancel" and + "Continue".
QCoro::Task<bool> warning(QWidget* from, const QString& title, const QString& text, const QString& objectName);

// "Batal" (false) and a red filled "Hapus" (true); beside it or Escape: false.
QCoro::Task<bool> confirmDelete(QWidget* from, const QString& title, const QString& text, const QString& objectName);
// A dialog that says why a delete cannot be done, with only "Batal" (named objectName +
// "Cancel"); completes when it is closed.
QCoro::Task<> refuseDelete(QWidget* from, const QString& title, const QString& text, const QString& objectName);

// A centred spinner shown as a dialog that a tap beside it does not close;
// close it with ui::OverlayHost::closeFor(returned widget).
QWidget* showProgress(QWidget* from, const QString& objectName);

}  // namespace venkora::analysis
