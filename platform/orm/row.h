// One result row: stored values looked up by column key.
#pragma once

#include "orm/value.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace orm {

class Row {
public:
    using Index = QHash<QString, int>;

    Row() = default;
    Row(std::shared_ptr<const Index> index, QList<SqlValue> values)
        : index_(std::move(index)), values_(std::move(values)) {}

    // The value under key, or nullptr when the row has no such column.
    const SqlValue* find(const QString& key) const {
        if (!index_) return nullptr;
        auto it = index_->constFind(key);
        return it == index_->constEnd() ? nullptr : &values_[*it];
    }
    SqlValue value(const QString& key) const {
        const SqlValue* v = find(key);
        return v ? *v : SqlValue{};
    }
    bool contains(const QString& key) const { return find(key) != nullptr; }
    const QList<SqlValue>& values() const { return values_; }
    // The value at a position of the result, or nullptr for -1.
    const SqlValue* at(int position) const { return position < 0 ? nullptr : &values_[position]; }
    // The column names of the result this row belongs to, shared by all its rows.
    const std::shared_ptr<const Index>& index() const { return index_; }
    int size() const { return int(values_.size()); }

private:
    std::shared_ptr<const Index> index_;
    QList<SqlValue> values_;
};

}  // namespace orm
