#pragma once
// The weekly progress input of one task on the schedule page: an expandable card with one
// percent field per week 1..W and a "Simpan progres" button. The whole title row opens and
// closes it; the fields are made when the tile is first opened (a page of thousands of tasks
// shows closed tiles only), and Enter in a field saves. What the user typed survives the
// page's rebuilds; a change of the recorded progress refills the fields that differ, and a new
// task or duration builds them afresh.

#include "features/projects/providers/project_detail_state.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include "ui/expandable_card.h"

#include <optional>

class QLabel;
class QLineEdit;
class QScrollArea;

namespace state {
class Scope;
}
namespace ui {
class Button;
class TextField;
}  // namespace ui

namespace venkora {

// A recorded percent as the fields show it: a whole number without decimals (50), any other
// value with exactly one decimal, rounded, "." as the point (12.5, 33.3).
QString _formatPercent(double value);

// The number typed in a percent field: "," read as ".", digits with at most one point and an
// optional sign; none for anything else ("nan", "inf", exponents, "1.2.3").
std::optional<double> parsePercentText(const QString& text);

class TaskProgressTile : public ui::ExpandableCard {
    Q_OBJECT
public:
    TaskProgressTile(state::Scope& scope, qint64 projectId, QWidget* parent = nullptr);

    // The inputs from the page, at creation and at every rebuild.
    void setInputs(const ProjectTaskItemView& item, qint64 weeks, const QMap<qint64, double>& recorded);

    bool isSaving() const { return saving_; }

    // The week fields, made now when the tile has not been opened yet.
    QList<QLineEdit*> fields();
    QLineEdit* field(qint64 week);
    // True once the week fields exist.
    bool hasFields() const { return hasBody(); }
    // What the button does.
    void _save();

private:
    void setExpanded(bool expanded);
    void ensureBody() { body(); }
    QWidget* makeBody();
    void _rebuildFieldState();
    void setSaving(bool on);
    void setError(int index, const QString& text);
    void fitRow();

    state::Scope& scope_;
    qint64 projectId_;
    ProjectTaskItemView item_;
    qint64 weeks_ = 0;
    QMap<qint64, double> recorded_;
    bool initialised_ = false;
    bool saving_ = false;

    QScrollArea* row_ = nullptr;
    QWidget* rowContent_ = nullptr;
    QList<QLineEdit*> fields_;
    QList<ui::TextField*> boxes_;
    ui::Button* save_ = nullptr;
};

}  // namespace venkora
