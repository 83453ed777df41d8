/*
 * Backs the list in one of two modes: a stored list of records, filtered through lower-cased
 * search keys into visible_, or a row count plus a maker whose records are built when first asked
 * for and cached in made_. Whether make_ is set is what every method tests to pick the mode, and
 * setRecords and setRows each clear the other mode's state. In stored mode a row maps through
 * visible_ to records_; in made mode a row is its own index and the query filters nothing.
 */
#include "ui/record_list_model.h"

#include <algorithm>

namespace ui {

RecordListModel::RecordListModel(QObject* parent) : QAbstractListModel(parent) {}

// Clearing make_ first returns the model to stored mode, so refilter below does not return early.
void RecordListModel::setRecords(QList<Record> records) {
    make_ = {};
    made_.clear();
    count_ = 0;
    records_ = std::move(records);
    keys_.clear();
    // With filtering off keys_ stays empty; refilter never reads it then, because it lowers no
    // query and shows every record.
    if (!filtering_) {
        refilter();
        return;
    }
    keys_.reserve(records_.size());
    for (const Record& r : records_) {
        QStringList keys;
        // A record without search keys is found by its title: the title "Cement" gives the key
        // "cement".
        const QStringList& source = r.searchKeys.isEmpty() ? QStringList{r.title} : r.searchKeys;
        keys.reserve(source.size());
        for (const QString& k : source) keys.append(k.toLower());
        keys_.append(keys);
    }
    refilter();
}

void RecordListModel::setRows(int count, std::function<Record(int row)> make) {
    beginResetModel();
    records_.clear();
    keys_.clear();
    visible_.clear();
    made_.clear();
    count_ = std::max(0, count);
    // A null maker becomes one that returns an empty Record, so make_ is always set after this
    // call and recordAt stays in made mode.
    make_ = make ? std::move(make) : [](int) { return Record{}; };
    endResetModel();
}

const Record& RecordListModel::recordAt(int row) const {
    if (!make_) return records_[visible_[row]];
    auto found = made_.find(row);
    // The first request for a row runs the maker; later requests reuse the cached record until the
    // rows are set again.
    if (found == made_.end()) found = made_.insert(row, make_(row));
    return *found;
}

void RecordListModel::setFiltering(bool on) {
    if (on == filtering_) return;
    filtering_ = on;
    // records_ is moved into the parameter before setRecords clears it, so the same records come
    // back with keys built (or dropped) for the new setting.
    if (!make_) setRecords(std::move(records_));
}

void RecordListModel::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    refilter();
}

void RecordListModel::refilter() {
    if (make_) return;  // the page's rows, filtered by the page
    beginResetModel();
    visible_.clear();
    visible_.reserve(records_.size());
    const QString q = filtering_ ? query_.toLower() : QString();
    for (int i = 0; i < records_.size(); ++i) {
        if (q.isEmpty()) {
            visible_.append(i);
            continue;
        }
        for (const QString& k : keys_[i]) {
            // A substring of any one key keeps the record, and the break keeps it only once: the
            // query "Em" lowers to "em" and matches "cement".
            if (k.contains(q)) {
                visible_.append(i);
                break;
            }
        }
    }
    endResetModel();
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return make_ ? count_ : int(visible_.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    // Rows past rowCount() are refused here, so recordAt's range precondition holds.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Record& r = recordAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return r.title;
        case Qt::AccessibleDescriptionRole: {
            QStringList parts;
            for (const RecordLine& line : r.lines) parts << line.text;
            if (!actions_.isEmpty()) parts << actions_;
            return parts.join(QStringLiteral(", "));
        }
        case IdRole:
            return r.id;
        default:
            return {};
    }
}

}  // namespace ui
