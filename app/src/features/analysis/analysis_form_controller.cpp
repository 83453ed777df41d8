/*
 * Keeps the editable list of material lines for one analysis as controller state and writes it to
 * the repository. addItem, updateCoefficient and removeItem each copy the list, change the copy
 * and set it back as the new state. saveAnalysis and updateAnalysis turn the current lines into
 * companions, await the repository write, and then invalidate the analysis list provider so it
 * reloads.
 */
#include "features/analysis/analysis_form_controller.h"

#include "features/analysis/analysis_list_controller.h"
#include "features/rab/data/rab_repository_provider.h"

#include <QCoro/QCoroFuture>

namespace venkora {

void AnalysisFormController::addItem(const RabMaterial& material) {
    QList<AnalysisItemDto> items = state();
    // A material already in the list is ignored, so each material appears at most once.
    for (const AnalysisItemDto& line : items)
        if (line.material.id == material.id) return;
    // A new line starts with coefficient 1.0.
    items.append(AnalysisItemDto{material, 1.0});
    setState(std::move(items));
}

void AnalysisFormController::updateCoefficient(int index, double value) {
    // An out-of-range index is ignored instead of asserting.
    if (index < 0 || index >= state().size()) return;
    QList<AnalysisItemDto> items = state();
    items[index].coefficient = value;
    setState(std::move(items));
}

void AnalysisFormController::removeItem(int index) {
    if (index < 0 || index >= state().size()) return;
    QList<AnalysisItemDto> items = state();
    items.removeAt(index);
    setState(std::move(items));
}

// Only the material id and the coefficient of each line are passed on; the order of the lines is
// kept.
QList<AnalysisItemsCompanion> AnalysisFormController::itemCompanions() const {
    QList<AnalysisItemsCompanion> out;
    out.reserve(state().size());
    for (const AnalysisItemDto& line : state()) {
        AnalysisItemsCompanion c;
        c.materialId = Value(line.material.id);
        c.coefficient = Value(line.coefficient);
        out.append(c);
    }
    return out;
}

QCoro::Task<> AnalysisFormController::saveAnalysis(QString code, QString sniCode, QString name,
                                                   std::optional<qint64> unitId) {
    // `keep` lives until the coroutine ends, across the awaited write.
    auto keep = keepAlive();
    auto repo = ref_.read(rabRepositoryProvider);
    AnalysesCompanion analysis = AnalysesCompanion::insert({.code = code, .sniCode = sniCode, .name = name});
    // unitId is set explicitly even when it is empty.
    analysis.unitId = Value(unitId);
    const QList<AnalysisItemsCompanion> items = itemCompanions();
    auto created = repo->createAnalysis(analysis, items);
    co_await std::move(created);
    // Invalidation runs only after the awaited write has finished, so the reloaded list includes
    // the new analysis.
    ref_.invalidate(analysisListControllerProvider);
}

QCoro::Task<> AnalysisFormController::updateAnalysis(qint64 id, QString code, QString sniCode, QString name,
                                                     std::optional<qint64> unitId) {
    auto keep = keepAlive();
    auto repo = ref_.read(rabRepositoryProvider);
    AnalysesCompanion analysis;
    analysis.code = Value(code);
    analysis.sniCode = Value(sniCode);
    analysis.name = Value(name);
    analysis.unitId = Value(unitId);
    const QList<AnalysisItemsCompanion> items = itemCompanions();
    auto updated = repo->updateAnalysis(id, analysis, items);
    co_await std::move(updated);
    ref_.invalidate(analysisListControllerProvider);
}

// Each read of this auto-dispose provider gets a controller built with the reading Ref.
const state::AutoDisposeProvider<AnalysisFormController> analysisFormControllerProvider([](state::Ref& ref) {
    return std::make_shared<AnalysisFormController>(ref);
});

}  // namespace venkora
