#pragma once
// The component lines of the analysis form while it is open, and the save of
// a new or changed analysis with them.

#include "core/database/records.h"
#include "state/notifier.h"
#include "state/scope.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace venkora {

// One line of the form: a material with its price as last loaded, and its coefficient.
struct AnalysisItemDto {
    RabMaterial material;
    double coefficient = 1.0;
    bool operator==(const AnalysisItemDto&) const = default;
};

class AnalysisFormController : public state::Notifier<QList<AnalysisItemDto>> {
    Q_OBJECT
public:
    explicit AnalysisFormController(state::Ref& ref) : ref_(ref) {}

    void setItems(QList<AnalysisItemDto> items) { setState(std::move(items)); }

    // Appends the material with the coefficient 1.0, unless a line already holds it.
    void addItem(const RabMaterial& material);
    // Sets the coefficient of line `index`; an index out of range is ignored.
    void updateCoefficient(int index, double value);
    // Drops line `index`; the others keep their order.
    void removeItem(int index);

    // Stores a new analysis (no "new update" flag) with the lines in their
    // order, each priced by the store; then reloads the analysis list.
    // Failures of the store reach the caller.
    QCoro::Task<> saveAnalysis(QString code, QString sniCode, QString name, std::optional<qint64> unitId);
    // Rewrites analysis `id` and replaces its lines in one transaction; the
    // stored "new update" flag stays. Then reloads the analysis list.
    QCoro::Task<> updateAnalysis(qint64 id, QString code, QString sniCode, QString name, std::optional<qint64> unitId);

protected:
    QList<AnalysisItemDto> build() override { return {}; }

private:
    QList<AnalysisItemsCompanion> itemCompanions() const;

    state::Ref& ref_;
};

extern const state::AutoDisposeProvider<AnalysisFormController> analysisFormControllerProvider;

}  // namespace venkora
