#pragma once
// RecordListModel: the rows of a long list page (units, categories,
// materials, clients, analyses) as plain display records, with an in-memory
// filter. The page turns its data into records once per load; typing in the
// search field only re-runs the filter over the prepared search keys, so a
// list of thousands of rows filters within a frame.
//
//   model->setRecords(records);           // all rows, in the page's order
//   model->setQuery(text);                // rows whose keys contain it (lower case)
//   model->totalCount(), model->rowCount() // before and after the filter
//
// A page whose data already stands in a list of its own (a controller's result of
// thousands of rows, filtered by the controller) hands over the row count and how to make the
// record of a row instead: setRows(count, make). A record is then made only when the view
// paints its row or someone asks for it, so a new result costs no record per row.

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <QHash>

#include <functional>

namespace ui {

// One secondary line of a card: text, an optional leading icon, and its colour
// (invalid: the card's grey).
struct RecordLine {
    QString text{};
    QString icon{};
    QColor color{};
    bool elide = false;  // cut to one line with an ellipsis instead of wrapping
    QString chip{};      // a small pill before the text (e.g. "SNI: A.4.1"); empty: none
};

struct Record {
    qint64 id = 0;
    QString badgeText{};  // a letter in the badge; used when badgeIcon is empty
    QString badgeIcon{};
    QString title{};
    QList<RecordLine> lines{};  // at most two are shown
    // A small diagonal band across the card's bottom-right corner (e.g. "NEW
    // UPDATE"); empty: none.
    QString ribbon{};
    // Texts the search looks in, each compared in lower case. Empty: the title.
    QStringList searchKeys{};
};

class RecordListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { IdRole = Qt::UserRole + 1 };

    explicit RecordListModel(QObject* parent = nullptr);

    void setRecords(QList<Record> records);
    // `count` rows, row i being make(i), made when first asked for and kept until the rows are
    // set again. No search keys are prepared and the query filters nothing.
    void setRows(int count, std::function<Record(int row)> make);
    // Rows whose search keys contain the query, compared in lower case; the
    // query is taken as given (not trimmed). Empty: every row.
    void setQuery(const QString& query);
    QString query() const { return query_; }
    // Off: every record is shown and no search keys are prepared (for a page
    // that hands over only the records its own filter kept). On by default.
    void setFiltering(bool on);

    int totalCount() const { return make_ ? count_ : int(records_.size()); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The record shown in `row` (0 <= row < rowCount()).
    const Record& recordAt(int row) const;
    // What a screen reader says a row offers besides its title (its painted
    // buttons and their keys), the same for every row.
    void setActionsDescription(const QString& text) { actions_ = text; }

private:
    void refilter();

    QList<Record> records_;
    QList<QStringList> keys_;  // lower-case search keys per record
    QList<int> visible_;
    QString query_;
    QString actions_;
    bool filtering_ = true;
    // Rows made on demand (setRows): their count, the maker and the records made so far.
    int count_ = 0;
    std::function<Record(int)> make_;
    mutable QHash<int, Record> made_;
};

}  // namespace ui
