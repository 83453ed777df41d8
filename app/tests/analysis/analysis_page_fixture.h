#pragma once
// The analysis pages in a shown window over a fresh database, reached through
// a router as the application reaches them, with the file dialog and the
// report desktop answered by fakes.

#include "common/page_router.h"
#include "common/wait.h"
#include "common/widget_lookup.h"
#include "fake_file_dialog.h"
#include "features/analysis/presentation/analysis_detail_dialog.h"
#include "features/analysis/presentation/analysis_form_page.h"
#include "features/analysis/presentation/analysis_list_page.h"
#include "features/master_data/presentation/native_file_dialog.h"
#include "master_fixture.h"
#include "router/router.h"
#include "ui/overlay_host.h"
#include "ui/record_list_view.h"
#include "ui/snack_bar.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace venkora::testing {

// The report desktop: a save dialog answering `savePath` (none: cancelled), the
// real whole-file write, and an opener and a share that record their calls.
struct FakeReportDesktop {
    std::optional<QString> savePath;
    bool shareFails = false;
    bool openFails = false;
    QStringList calls;

    ReportSaveDesktop desktop() {
        ReportSaveDesktop d = defaultReportSaveDesktop(nullptr);
        d.saveFile = [this](QString title, QString name, QString filter) -> QCoro::Task<std::optional<QString>> {
            calls << QStringLiteral("save:%1|%2|%3").arg(title, name, filter);
            std::optional<QString> answer = savePath;  // co_return would move a member away
            co_return answer;
        };
        d.openFile = [this](const QString& path) {
            calls << QStringLiteral("open:") + path;
            return !openFails;
        };
        d.share = [this](const QByteArray& bytes, const QString& name) {
            calls << QStringLiteral("share:%1|%2").arg(name).arg(bytes.startsWith("%PDF") ? "pdf" : "?");
            return shareFails ? os::ServiceResult::failure(QStringLiteral("tidak ada aplikasi"))
                              : os::ServiceResult::success();
        };
        return d;
    }
};

struct AnalysisFixture : MasterFixture {
    std::shared_ptr<FakeFileDialog> dialog = std::make_shared<FakeFileDialog>();
    FakeReportDesktop desk;
    QWidget window;
    std::unique_ptr<router::Router> router;

    explicit AnalysisFixture(
        std::function<std::shared_ptr<RabRepository>(std::shared_ptr<AppDatabase>)> repository = {}) {
        scope.overrideWithValue(fileDialogProvider, dialog);
        if (repository) {
            auto d = db;
            scope.overrideWith(rabRepositoryProvider, [d, repository](state::Ref&) { return repository(d); });
        }
        scope.attachTo(&window);
        window.resize(900, 760);
        ui::OverlayHost::install(&window);
        ui::SnackBarHost::install(&window);
    }
    ~AnalysisFixture() {
        if (router) router->dispose();
        QCoreApplication::sendPostedEvents();
    }

    void open(const QString& location) {
        router::RouterConfig c = pageRouterConfig(scope);
        // The list page takes its report desktop by a setter, not from the scope.
        FakeReportDesktop* fake = &desk;
        adjustPages<AnalysisListPage>(c, [fake](AnalysisListPage* page) { page->setReportDesktop(fake->desktop()); });
        router = std::make_unique<router::Router>(c);
        router->attachTo(&window);
        auto* view = router->view();
        view->setParent(&window);
        view->resize(window.size());
        window.show();
        router->start();
        WAIT_COMPARE(router->location(), kHomeLocation);
        push(location);
    }
    void push(const QString& location) {
        auto task = router->push(location);
        (void)task;
        WAIT_COMPARE(router->location(), location);
    }

    template <class T = QWidget>
    T* find(const QString& name) const {
        return testing::find<T>(&window, name);
    }
    QLineEdit* edit(const QString& name) const { return testing::edit(&window, name); }
    QString text(const QString& label) const {
        auto* l = find<QLabel>(label);
        return l ? l->text() : QStringLiteral("<none>");
    }
    void click(const QString& name) { testing::click(&window, name); }
    // Replaces the text of a field as a user would: select all, type.
    void type(QLineEdit* e, const QString& text) {
        QVERIFY(e);
        e->setFocus();
        e->selectAll();
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, text);
    }

    AnalysisListPage* listPage() const { return find<AnalysisListPage>(QStringLiteral("AnalysisListPage")); }
    AnalysisFormPage* formPage() const { return find<AnalysisFormPage>(QStringLiteral("AnalysisFormPage")); }
    ui::RecordListView* list() const { return find<ui::RecordListView>(QStringLiteral("analysesView")); }
    QStringList titles() const {
        QStringList out;
        auto* m = list()->model();
        for (int i = 0; i < m->rowCount(); ++i) out << m->recordAt(i).title;
        return out;
    }
    // Clicks the card in `row`, as a user opens an analysis.
    void clickCard(int row) {
        QListView* v = list()->listView();
        const QRect r = v->visualRect(list()->model()->index(row));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Saves what the window shows as screenshots/<name>.png beside the test binary.
    void shot(const QString& name) {
        QCoreApplication::processEvents();
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    int overlays() const { return ui::OverlayHost::of(&window)->count(); }

    // On the analysis form: "Tambah Material", the picker listing `listed` materials, then the
    // one in `row`, and the picker closes. With a `shotName`, a screenshot of the open picker.
    void pickMaterial(int row, int listed, const QString& shotName = {}) {
        click(QStringLiteral("analysisAddItem"));
        WAIT_VERIFY(find<ui::RecordListView>(QStringLiteral("pickerMaterialsView")));
        auto* picker = find<ui::RecordListView>(QStringLiteral("pickerMaterialsView"));
        WAIT_COMPARE(picker->model()->rowCount(), listed);
        if (!shotName.isEmpty()) shot(shotName);
        QListView* v = picker->listView();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(picker->model()->index(row)).center());
        WAIT_COMPARE(overlays(), 0);
    }
    // The card of the material line a widget stands in, or null.
    static QWidget* lineCardOf(QWidget* w) {
        while (w && !w->objectName().startsWith(QLatin1String("analysisItem_"))) w = w->parentWidget();
        return w;
    }
    // The form's material lines as they stand, one card each.
    QList<QWidget*> lineCards() const {
        QList<QWidget*> cards;
        for (QLineEdit* e : testing::shownInOrder<QLineEdit>(&window, QStringLiteral("itemCoefficient")))
            cards << lineCardOf(e);
        return cards;
    }
    QString snack() const {
        auto* host = ui::SnackBarHost::of(&window);
        return host->isShowing() ? host->currentText() : QString();
    }

    qint64 analysis(const QString& code, const QString& sni, const QString& name, bool flagged = false,
                    QList<QPair<qint64, double>> items = {}) {
        QList<AnalysisItemsCompanion> lines;
        for (const auto& [material, coefficient] : items) {
            AnalysisItemsCompanion c;
            c.materialId = Value(material);
            c.coefficient = Value(coefficient);
            lines.append(c);
        }
        AnalysesCompanion a = AnalysesCompanion::insert({.code = code, .sniCode = sni, .name = name});
        if (flagged) a.isNewUpdate = Value(true);
        return wait(repo()->createAnalysis(a, lines));
    }
};

}  // namespace venkora::testing
