// Saving a report with the desktop's own write and dialog: the save dialog's folder and name, and
// a write that fails (a real full file system, a failing write, sync or rename) leaving the
// report already there as it was, with the reason and the shared copy's place told.
#include "common/small_file_system.h"
#include "common/wait.h"
#include "core/database/app_database.h"
#include "core/widgets/save_and_open_report.h"
#include "os/safe_file.h"

#include <QCoro/QCoroTask>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace venkora;

namespace {

// Reads the whole file. A file that cannot be opened reads as empty, so a missing target compares
// as an empty array instead of failing the test here.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written. A short write counts as failure, so
// the QVERIFY callers stop before any save is tried.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A report of `size` bytes that reads as a PDF.
QByteArray pdfOf(qsizetype size, char fill) {
    // The 9-byte header and the 6-byte trailer frame the fill, so the result is exactly `size`
    // bytes when size is at least 15. For example, pdfOf(8000, 'o') holds 7985 'o' bytes between
    // them.
    QByteArray b = "%PDF-1.4\n";
    b += QByteArray(size - b.size() - 6, fill);
    b += "\n%%EOF";
    return b;
}

// The desktop's own write, a save dialog answering `target`, and a share service that keeps its
// copy at `copyAt`.
ReportSaveDesktop desktopFor(const QString& target, const QString& copyAt, QStringList* calls) {
    // Starting from the default desktop keeps its real writeFile, which the tmpfs row relies on.
    // Only the dialog, the opener and the share are replaced.
    ReportSaveDesktop d = defaultReportSaveDesktop(nullptr);
    // Ignores the title, name and filter and always answers the fixed target, so no dialog
    // appears.
    d.saveFile = [target](QString, QString, QString) -> QCoro::Task<std::optional<QString>> {
        std::optional<QString> answer = target;
        co_return answer;
    };
    // Records each open in `calls`. Only the pointer is captured, so the list must outlive the
    // returned desktop.
    d.openFile = [calls](const QString& path) {
        *calls << QStringLiteral("open:") + path;
        return true;
    };
    // Records the share name and byte count, then reports success at copyAt without writing
    // anything there. The failure message is expected to quote that place.
    d.share = [calls, copyAt](const QByteArray& bytes, const QString& name) {
        *calls << QStringLiteral("share:%1|%2").arg(name).arg(bytes.size());
        return os::ServiceResult::successAt(copyAt);
    };
    return d;
}

}  // namespace

class TestSaveAndOpenReport : public QObject {
    Q_OBJECT

private slots:
    // The dialog opens in the Documents folder, where the database lives, on the suggested name.
    void saveDialogStartsInTheDocumentsFolder() {
        // The database's folder must be the Documents folder. It is created so the dialog can
        // actually open in it.
        const QString documents = AppDatabase::defaultFolder();
        QVERIFY(!documents.isEmpty());
        QCOMPARE(QFileInfo(AppDatabase::defaultPath()).absolutePath(), QFileInfo(documents).absoluteFilePath());
        QVERIFY(QDir().mkpath(documents));

        QWidget page;
        page.resize(600, 400);
        page.show();
        QString folder, chosen, title;
        // The dialog runs modal inside saveFile. A 10 ms timer, fired from the event loop that
        // waitFor spins, finds it, records its folder, preselected file and title, and then
        // rejects it.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll.stop();
            folder = dialog->directory().absolutePath();
            chosen = dialog->selectedFiles().value(0);
            title = dialog->windowTitle();
            dialog->reject();
        });
        poll.start();
        // The real default desktop with the page as parent, so a real QFileDialog is shown.
        const ReportSaveDesktop desktop = defaultReportSaveDesktop(&page);
        const std::optional<QString> answer =
            QCoro::waitFor(desktop.saveFile(QStringLiteral("Simpan PDF RAB Asli"),
                                            QStringLiteral("RAB-Rumah Tinggal.pdf"), QStringLiteral("PDF (*.pdf)")));
        // Rejecting the dialog makes saveFile answer nothing.
        QVERIFY(!answer);
        QCOMPARE(title, QStringLiteral("Simpan PDF RAB Asli"));
        QCOMPARE(folder, QDir(documents).absolutePath());
        QCOMPARE(chosen, QDir(documents).absoluteFilePath(QStringLiteral("RAB-Rumah Tinggal.pdf")));
    }

    // A report written before, then a new one that cannot be written: the old one stays byte
    // for byte, nothing is left beside it, and the outcome tells why and where the copy is.
    void failedWriteKeepsTheOldReport_data() {
        // Each row names one fault: a real small file system filled up, or a failure injected into
        // the write, the sync or the final rename.
        QTest::addColumn<QString>("fault");
        QTest::newRow("full tmpfs") << "tmpfs";
        QTest::newRow("disk full half-way") << "write";
        QTest::newRow("sync fails") << "sync";
        QTest::newRow("rename fails (file locked)") << "replace";
    }
    void failedWriteKeepsTheOldReport() {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        SmallFileSystem small;
        QString folder = dir.path();
        if (fault == "tmpfs") {
            // Without a small file system the tmpfs row is skipped; the other rows still cover a
            // failed write.
            if (!small.available()) QSKIP(qPrintable(small.why() + "; the injected faults cover this case"));
            folder = small.path();
        }
        const QString target = QDir(folder).filePath(QStringLiteral("RAB-Gedung.pdf"));
        const QByteArray old = pdfOf(8000, 'o');
        QVERIFY(writeBytes(target, old));
        // Filling happens only after the old report is written, so the old file exists and the new
        // one finds no room.
        if (fault == "tmpfs") small.fill();

        QStringList calls;
        const QString copyAt = dir.filePath(QStringLiteral("shared/RAB-Report.pdf"));
        ReportSaveDesktop desktop = desktopFor(target, copyAt, &calls);
        // The system operations are the base, and each row swaps out one step so the others run as
        // usual.
        os::FileWriteOps ops = os::FileWriteOps::system();
        if (fault == "write")
            ops.writeAll = [](QFile& f, const QByteArray& bytes) {
                // Half the bytes reach the file before the failure, so a partial file would be
                // left if the save did not clean it up.
                f.write(bytes.left(bytes.size() / 2));
                return false;
            };
        if (fault == "sync") ops.sync = [](QFile&) { return false; };
        if (fault == "replace")
            ops.replace = [](const QString&, const QString&, QString* why) {
                *why = QStringLiteral("The process cannot access the file because it is being used");
                return false;
            };
        // For injected faults the write goes through replaceFile with the patched steps. An empty
        // reason means success; anything else becomes the not-written message for the target. The
        // tmpfs row keeps the desktop's own write.
        if (fault != "tmpfs")
            desktop.writeFile = [ops](const QString& path, const QByteArray& bytes) {
                const QString why = os::replaceFile(path, bytes, ops);
                return why.isEmpty() ? QString() : reportNotWrittenMessage(path, why);
            };

        QWidget page;
        ReportSaveRequest request;
        // These 200000 bytes are also the count the share must report.
        request.bytes = pdfOf(200000, 'n');  // more than the small file system holds
        request.dialogTitle = QStringLiteral("Simpan PDF RAB Asli");
        request.fileName = QStringLiteral("RAB-Gedung.pdf");
        request.shareName = QStringLiteral("RAB-Report.pdf");
        const ReportSaveOutcome out = QCoro::waitFor(saveAndOpenReport(&page, desktop, request));

        // Shared means the write failed and the bytes went to the share service instead. Opening
        // is never called, as the calls check confirms.
        QCOMPARE(out.kind, ReportSaveOutcome::Shared);
        QCOMPARE(bytesOf(target), old);
        // Hidden files are listed too, so a leftover temporary file would show up. Only a file
        // named filler is ignored.
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QStringLiteral("filler"));
        QCOMPARE(left, QStringList{"RAB-Gedung.pdf"});
        QCOMPARE(calls, QStringList{QStringLiteral("share:RAB-Report.pdf|200000")});
        const QString message = reportSaveFailureMessage(out);
        const QString start =
            QStringLiteral("Gagal export PDF: PDF tidak dapat disimpan di %1: ").arg(QDir::toNativeSeparators(target));
        const QString end = QStringLiteral(". Salinan PDF ada di ") + QDir::toNativeSeparators(copyAt);
        QVERIFY2(message.startsWith(start) && message.endsWith(end), qPrintable(message));
        // The reason is whatever lies between the fixed start and end: it begins at start.size()
        // and runs for the message length minus both parts.
        const QString reason = message.mid(start.size(), message.size() - start.size() - end.size());
        QVERIFY2(!reason.trimmed().isEmpty(), qPrintable(message));
        // Only two rows have a known reason. For tmpfs it is the system's out-of-space text, and
        // for the rename row it is the injected text, passed through unchanged. The write and sync
        // rows need only a non-blank reason.
        if (fault == "tmpfs") QCOMPARE(reason, QStringLiteral("No space left on device"));
        if (fault == "replace")
            QCOMPARE(reason, QStringLiteral("The process cannot access the file because it is being used"));
    }

    // A written report replaces the one before whole, readable by its owner only; the
    // document may come as a finished file, which stays where it is.
    void writtenReportReplacesTheOldOne_data() {
        // The new report arrives either as bytes or as a finished file named in documentFile.
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("bytes") << false;
        QTest::newRow("finished file") << true;
    }
    void writtenReportReplacesTheOldOne() {
        QFETCH(bool, fromFile);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Rekap.pdf"));
        // The old report is readable by group and others, so the permission check below shows that
        // the replacement drops those bits.
        QVERIFY(writeBytes(target, pdfOf(50000, 'o')));
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // 3 × 1024 × 1024 + 17 = 3145745 bytes.
        const QByteArray fresh = pdfOf(3 * 1024 * 1024 + 17, 'n');  // more than one copy chunk
        QStringList calls;
        QWidget page;
        ReportSaveRequest request;
        request.fileName = QStringLiteral("Rekap.pdf");
        const QString source = dir.filePath(QStringLiteral("made.pdf"));
        if (fromFile) {
            QVERIFY(writeBytes(source, fresh));
            request.documentFile = source;
        } else {
            request.bytes = fresh;
        }
        const ReportSaveOutcome out =
            QCoro::waitFor(saveAndOpenReport(&page, desktopFor(target, QString(), &calls), request));
        QCOMPARE(out.kind, ReportSaveOutcome::Saved);
        QCOMPARE(out.path, target);
        QVERIFY(bytesOf(target) == fresh);
        QCOMPARE(calls, QStringList{QStringLiteral("open:") + target});
        QCOMPARE(reportSaveFailureMessage(out), QString());
#ifndef _WIN32
        // Masking out ReadUser and WriteUser, which Qt reports for the current user, must leave
        // exactly the owner read and write bits. This means group and other read are gone.
        QCOMPARE(QFileInfo(target).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
        // The finished file is copied, not moved: its bytes stay, and the listing below holds it
        // beside the target with no temporary file.
        if (fromFile) QVERIFY(bytesOf(source) == fresh);
        const QStringList expected = fromFile ? QStringList{"made.pdf", "Rekap.pdf"} : QStringList{"Rekap.pdf"};
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), expected);
    }
};

QTEST_MAIN(TestSaveAndOpenReport)
#include "test_save_and_open_report.moc"
