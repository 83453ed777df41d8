// The desktop's file dialogs of the imports, the backup and the restore open
// in the Documents folder (here the test's own, set up before main), never in
// the folder the process was started from.
#include "features/backup/backup_providers.h"
#include "features/master_data/presentation/native_file_dialog.h"
#include "common/wait.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTest>

#include <functional>

using namespace venkora;

using Start = std::function<QCoro::Task<std::optional<QString>>()>;
// Lets the starter function be a QTest data column.
Q_DECLARE_METATYPE(Start)

namespace {

// Returns the first visible file dialog among the top-level widgets, or nullptr while none is
// shown.
QFileDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace

// Each row starts one of the application's file dialogs and checks which folder it opens in, and
// for the save dialog also the proposed file name.
class TestFileDialogFolders : public QObject {
    Q_OBJECT
private slots:
    void startsInDocuments_data();
    void startsInDocuments();
};

void TestFileDialogFolders::startsInDocuments_data() {
    QTest::addColumn<Start>("start");
    QTest::addColumn<QString>("proposed");
    // Held by shared pointers so the lambdas keep the dialog providers alive after the data
    // function returns.
    auto native = std::make_shared<NativeFileDialog>();
    auto backup = nativeBackupDesktop();
    QTest::newRow("CSV import") << Start([native] { return native->openFile("Pilih File CSV", "CSV (*.csv)"); })
                                << QString();
    QTest::newRow("workbook import") << Start([native] {
        return native->openFile("Pilih File Excel", "Excel (*.xlsx)");
    }) << QString();
    QTest::newRow("restore") << Start([backup] { return backup->openFile("Database (*.db)"); }) << QString();
    QTest::newRow("backup") << Start([backup] { return backup->saveFile("Simpan Backup", "backup.db"); })
                            << QStringLiteral("backup.db");
}

void TestFileDialogFolders::startsInDocuments() {
    QFETCH(Start, start);
    QFETCH(QString, proposed);
    // Started from a folder that is not the Documents folder.
    const QString documents = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("Documents"));
    // Moves the working directory away from Documents, so a dialog that falls back to the working
    // directory would fail the folder check.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    // A shown, exposed and active window is in place before any dialog opens.
    QWidget window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    bool finished = false;
    // Starts with a value, so a cancelled dialog is shown only by the coroutine writing nullopt,
    // not by the variable never being set.
    std::optional<QString> chosen = QStringLiteral("unset");
    // Waits for the dialog's task and then sets done. It writes through references to locals of
    // this test, which outlive it because the test waits for finished before returning.
    auto run = [](QCoro::Task<std::optional<QString>> t, bool& done, std::optional<QString>& out) -> QCoro::Task<> {
        out = co_await std::move(t);
        done = true;
    };
    // Starts the dialog; running keeps the coroutine's task alive while the test drives the
    // dialog.
    auto running = run(start(), finished, chosen);
    WAIT_VERIFY(openDialog());
    // Looked up again because the wait above does not keep the pointer.
    QFileDialog* dialog = openDialog();
    // Both sides are made canonical, so links and trailing separators do not decide the match.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(documents).canonicalPath());
    if (!proposed.isEmpty()) QCOMPARE(dialog->selectedFiles().value(0), QDir(documents).filePath(proposed));
    // Cancelling the dialog must end the task with no file chosen.
    dialog->reject();
    WAIT_VERIFY(finished);
    QVERIFY(!chosen.has_value());
}

// File dialogs need a full QApplication, unlike the GUI-less tests.
QTEST_MAIN(TestFileDialogFolders)
#include "test_file_dialog_folders.moc"
