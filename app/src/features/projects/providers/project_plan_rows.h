// The cost plan as the detail page lists it: one row per section header, empty-section line and
// task line, in display order; and the number texts of the task lines and the volume dialogs.
#pragma once

#include "core/database/value_limits.h"
#include "features/projects/providers/project_detail_state.h"

#include <QList>
#include <QString>

#include <optional>

namespace venkora {

struct ProjectPlanRow {
    enum class Kind { SectionHeader, EmptySection, Task };
    Kind kind = Kind::Task;
    int section = 0;  // index into ProjectDetailState::sections
    int task = -1;    // index into that section's tasks (Task rows only)
};

// Sections with a group get a header row, and an empty-section row when they hold no task; the
// section without a group shows its task rows only.
QList<ProjectPlanRow> projectPlanRows(const ProjectDetailState& plan);

// A volume typed by the user: "." or "," as the decimal mark (one of them, once), blanks around
// it ignored, an optional sign and an exponent allowed; no thousands grouping ("1.250,5" is
// refused). A "." before exactly three digits and no other mark ("1.250") reads as grouping as
// well as a decimal point and is refused. Texts that spell infinity or not-a-number, and values too large to be finite,
// are refused too. None when the text is not such a number.
std::optional<double> parseVolume(const QString& text);

// The message of a volume refused because it is no number or not above 0, shown by the add-task
// sheet and the edit-volume dialog alike.
QString invalidVolumeText();
// The message for a refused volume text: for one that reads two ways ("1.250") the hint to write
// "1250" or "1,25", else invalidVolumeText().
QString volumeRefusalText(const QString& text);

// The volume as the edit dialog starts it: the shortest decimal text that reads back to the same
// number, always with a decimal point (10 -> "10.0", 2.5 -> "2.5").
QString volumeEditText(double volume);

// The largest task total (and volume) a plan takes: beyond it, or when it is
// not a finite number, sums and reports can no longer be exact to the rupiah.
inline constexpr double kMaxTaskTotal = kMaxStoredNumber;
// Whether `volume` at `unitPrice` stays within kMaxTaskTotal.
bool taskTotalFits(double volume, double unitPrice);
// The volume field's error text when it does not.
QString taskTotalTooLargeText();

// "Vol: 10,00 x Rp 100.000,00" for a task line; the volume with the decimals it holds (at least
// two), so that it times the price gives the line's amount: "Vol: 1,455 x Rp 5.255.260,00".
QString taskLineSubtitle(const ProjectTaskItemView& line);

// "Rp " and the amount with two decimals, Indonesian style.
QString rupiahText(double amount);

}  // namespace venkora
