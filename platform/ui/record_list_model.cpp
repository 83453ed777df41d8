#include "ui/record_list_model.h"

namespace ui {

RecordListModel::RecordListModel(QObject* parent) : QAbstractListModel(parent) {}

void RecordListModel::setRecords(QList<Record> records) {
    records_ = std::move(records);
    keys_.clear();
    if (!filtering_) {
        refilter();
        return;
    }
    keys_.reserve(records_.size());
    for (const Record& r : records_) {
        QStringList keys;
        const QStringList& source = r.searchKeys.isEmpty() ? QStringList{r.title} : r.searchKeys;
        keys.reserve(source.size());
        for (const QString& k : source) keys.append(k.toLower());
        keys_.append(keys);
    }
    refilter();
}

void RecordListModel::setFiltering(bool on) {
    if (on == filtering_) return;
    filtering_ = on;
    setRecords(std::move(records_));
}

void RecordListModel::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    refilter();
}

void RecordListModel::refilter() {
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
            if (k.contains(q)) {
                visible_.append(i);
                break;
            }
        }
    }
    endResetModel();
}

int RecordListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(visible_.size()); }

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= visible_.size()) return {};
    const Record& r = recordAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return r.title;
        case IdRole:
            return r.id;
        default:
            return {};
    }
}

}  // namespace ui
