#pragma once
// One analysis with its priced lines and unit price, shown over the list:
// delete (after a confirmation) and edit (after a warning). Its answer is
// true after a delete, none otherwise.

#include "features/rab/data/rab_models.h"

#include "ui/dialog_frame.h"

#include <QCoro/QCoroTask>

namespace state {
class Scope;
}

namespace venkora {

class AnalysisDetailDialog : public ui::DialogFrame {
    Q_OBJECT
public:
    AnalysisDetailDialog(state::Scope& scope, qint64 analysisId, QWidget* parent = nullptr);

    // The coefficient as the shortest text that reads back as the same
    // number, "." as the decimal point, a whole number with ".0" (1.0), and
    // below one millionth in exponent notation.
    static QString coefficientText(double coefficient);

private:
    QCoro::Task<> load();
    void showFailure(const QString& text);
    void showDetail(const AnalysisDetailWithItems& detail);
    QCoro::Task<> _delete();
    QCoro::Task<> _edit();

    state::Scope& scope_;
    qint64 analysisId_;
};

}  // namespace venkora
