/*
 * Saves a finished report and opens it in the system viewer. Failing either, it hands the document
 * to a share service. The outcome tells the page which message to show. The desktop side is a set
 * of function objects. defaultReportSaveDesktop fills them with the native dialog, atomic file
 * replacement, the viewer launch and the page registry's share service. saveAndOpen runs the steps
 * in order: dialog, write, open, and share on failure. saveAndOpenReport wraps it and then returns
 * freed report memory. The message helpers turn an outcome into text for the page.
 */
#include "core/widgets/save_and_open_report.h"

#include "core/database/app_database.h"
#include "core/providers/service_registry_provider.h"
#include "core/services/report_memory.h"
#include "os/plugin_names.h"
#include "os/safe_file.h"
#include "os/service_registry.h"
#include "state/async_value.h"
#include "ui/dialog_frame.h"
#include "ui/list_row.h"
#include "ui/overlay_host.h"
#include "ui/theme.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace venkora {

ReportSaveDesktop defaultReportSaveDesktop(QWidget* page) {
    ReportSaveDesktop d;
    // Each lambda captures a guarded pointer, so a page closed before a call makes them work
    // without it rather than touch a deleted widget.
    QPointer<QWidget> p(page);
    d.saveFile = [p](QString title, QString suggested, QString filter) -> QCoro::Task<std::optional<QString>> {
        const QString path =
            QFileDialog::getSaveFileName(p ? p->window() : nullptr, title, reportSaveStartPath(suggested), filter);
        // An empty path from the native dialog means the user cancelled.
        if (path.isEmpty()) co_return std::nullopt;
        co_return path;
    };
    d.writeFile = [](const QString& path, const QByteArray& bytes) -> QString {
        const QString why = os::replaceFile(path, bytes);
        // An empty result means success; otherwise the path and the system's reason are combined
        // into one message.
        return why.isEmpty() ? QString() : reportNotWrittenMessage(path, why);
    };
    d.copyFile = [](const QString& path, const QString& source) -> QString {
        const QString why = os::replaceFileWithCopy(path, source);
        return why.isEmpty() ? QString() : reportNotWrittenMessage(path, why);
    };
    d.openFile = [p](const QString& path) -> bool {
#ifdef _WIN32
        Q_UNUSED(p);
        // Windows opens the file in its default PDF viewer; explorer's exit code says nothing.
        QProcess process;
        process.start(QStringLiteral("explorer.exe"), {QDir::toNativeSeparators(path)});
        if (!process.waitForStarted()) return false;
        // Waits without a timeout for explorer to exit. Success means only that the process
        // started, since its exit code is ignored.
        process.waitForFinished(-1);
        return true;
#else
        // Without a page, a registry or a url_opening service, opening simply reports false.
        os::ServiceRegistry* registry = p ? serviceRegistryOf(p) : nullptr;
        auto* launcher =
            registry ? registry->lookup<os::UrlLauncher>(QString::fromLatin1(os::plugins::kUrlOpening)) : nullptr;
        return launcher && launcher->openUrl(QUrl::fromLocalFile(path));
#endif
    };
    d.share = [p](const QByteArray& bytes, const QString& name) -> os::ServiceResult {
        os::ServiceRegistry* registry = p ? serviceRegistryOf(p) : nullptr;
        auto* service =
            registry ? registry->lookup<os::ShareService>(QString::fromLatin1(os::plugins::kSharing)) : nullptr;
        // A missing share service is reported as a failed result instead of throwing, so the
        // caller always gets a result.
        if (!service) return os::ServiceResult::failure(QStringLiteral("Layanan berbagi tidak tersedia"));
        return service->sharePdf(bytes, name);
    };
    return d;
}

QWidget* buildReportSheet(const QString& title, const QString& objectName, const QString& rowNamePrefix,
                          const QList<ReportSheetEntry>& entries) {
    auto* frame = new ui::BottomSheetFrame(title);
    frame->setObjectName(objectName);
    // The launchers' heading is bold.
    ui::theme::setTextStyle(frame->titleLabel(), ui::theme::Type::TitleLarge, ui::theme::kOnSurface, ui::theme::Bold);
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    ui::ListRow* first = nullptr;
    for (const ReportSheetEntry& k : entries) {
        auto* row = new ui::ListRow(k.title, k.subtitle, list);
        row->setObjectName(rowNamePrefix + k.key);
        row->setLeadingIcon(k.icon, ui::theme::kPrimary);
        row->setClickable(true);
        const QString key = k.key;
        // Each row closes the sheet it sits in with its own key, which is copied so the lambda
        // does not depend on `k`.
        QObject::connect(row, &ui::ListRow::clicked, row, [row, key] { ui::OverlayHost::closeFor(row, key); });
        col->addWidget(row);
        if (!first) first = row;
    }
    frame->setContent(list);
    // The first row, if any, becomes the sheet's first input; with no entries this is null.
    frame->setFirstInput(first);
    return frame;
}

QString reportSaveStartPath(const QString& suggestedName) {
    const QString folder = AppDatabase::defaultFolder();
    // With no default folder, the dialog gets the bare name and starts wherever the platform
    // chooses.
    return folder.isEmpty() ? suggestedName : QDir(folder).filePath(suggestedName);
}

QString reportNotWrittenMessage(const QString& path, const QString& reason) {
    return QStringLiteral("PDF tidak dapat disimpan di %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString reportSaveFailureMessage(const ReportSaveOutcome& out) {
    const QString prefix = QStringLiteral("Gagal export PDF: ");
    // The file is where the user chose; only no viewer opened it.
    const bool savedUnopened = !out.path.isEmpty() && !out.opened;
    if (out.kind == ReportSaveOutcome::Shared) {
        // This is the case of a file saved but not opened, with openFailureShares set. The share
        // went through, so the page has nothing to report.
        if (savedUnopened) return {};
        if (out.sharedCopy.isEmpty()) return prefix + out.saveError;
        return prefix +
               QStringLiteral("%1. Salinan PDF ada di %2").arg(out.saveError, QDir::toNativeSeparators(out.sharedCopy));
    }
    if (out.kind == ReportSaveOutcome::Failed) {
        if (savedUnopened) return savedButNotOpenedMessage(out.path);
        // The share error is left out when it is empty or just repeats the save error.
        if (out.shareError.isEmpty() || out.shareError == out.saveError) return prefix + out.saveError;
        return prefix + QStringLiteral("%1. Berbagi PDF juga gagal: %2").arg(out.saveError, out.shareError);
    }
    return {};
}

QString savedButNotOpenedMessage(const QString& path) {
    return QStringLiteral(
               "PDF tersimpan di %1, tetapi tidak dapat dibuka: tidak ada aplikasi untuk membuka berkas PDF.")
        .arg(QDir::toNativeSeparators(path));
}

namespace {

// The document's bytes: the request's own, or the finished file's content.
QByteArray documentBytes(const ReportSaveRequest& request) {
    // Bytes take precedence. When the file cannot be read, the result is empty bytes, which then
    // get written or shared as they are.
    if (!request.bytes.isEmpty() || request.documentFile.isEmpty()) return request.bytes;
    QFile f(request.documentFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

namespace {

QCoro::Task<ReportSaveOutcome> saveAndOpen(QPointer<QWidget> page, ReportSaveDesktop desktop,
                                           ReportSaveRequest request) {
    ReportSaveOutcome out;
    // A page already gone leaves the default kind, Abandoned, with nothing done.
    if (!page) co_return out;
    QString failure;
    try {
        auto saving = desktop.saveFile(request.dialogTitle, request.fileName, request.filter);
        const std::optional<QString> path = co_await saving;
        // Checked again because the page may have closed while the dialog was open.
        if (!page) co_return out;
        if (!path) {
            out.kind = ReportSaveOutcome::Cancelled;
            co_return out;
        }
        // Bytes, or no document file, go to writeFile. Otherwise copyFile is used if it is set.
        // Without copyFile, the file is read here and its content goes to writeFile.
        const QString writeError = !request.bytes.isEmpty() || request.documentFile.isEmpty()
                                       ? desktop.writeFile(*path, request.bytes)
                                   : desktop.copyFile ? desktop.copyFile(*path, request.documentFile)
                                                      : desktop.writeFile(*path, documentBytes(request));
        // Throwing sends every failed write to the catch below, which hands the document to the
        // share service.
        if (!writeError.isEmpty()) throw std::runtime_error(writeError.toStdString());
        out.path = *path;
        out.opened = desktop.openFile(*path);
        if (!out.opened) {
            // Here the viewer failure is treated as a failed save: the file stays written and
            // `out.path` stays set, but the document is shared too.
            if (request.openFailureShares)
                throw std::runtime_error(QStringLiteral("Gagal membuka %1").arg(*path).toStdString());
            // The file is saved; a viewer that does not start is no failure of the save.
            qWarning().noquote() << "report: could not open" << *path;
        }
        out.kind = ReportSaveOutcome::Saved;
        co_return out;
    } catch (...) {
        // Any exception, including one thrown by the desktop functions themselves, becomes the
        // text that is kept as saveError.
        failure = state::exceptionMessage(std::current_exception());
    }
    out.saveError = failure;
    const os::ServiceResult shared =
        desktop.share(documentBytes(request), request.shareName.isEmpty() ? request.fileName : request.shareName);
    if (shared.ok) {
        out.kind = ReportSaveOutcome::Shared;
        out.sharedCopy = shared.location;
    } else {
        out.kind = ReportSaveOutcome::Failed;
        out.shareError = shared.message;
    }
    co_return out;
}

}  // namespace

QCoro::Task<ReportSaveOutcome> saveAndOpenReport(QPointer<QWidget> page, ReportSaveDesktop desktop,
                                                 ReportSaveRequest request) {
    ReportSaveOutcome out;
    {
        // The block destroys the inner task, and with it the coroutine frame's copy of the request
        // and its bytes, before the memory is returned below.
        auto saving = saveAndOpen(std::move(page), std::move(desktop), std::move(request));
        out = co_await saving;
    }
    // The bytes went with the save: what the report left behind goes back to the system.
    returnFreedReportMemory();
    co_return out;
}

}  // namespace venkora
