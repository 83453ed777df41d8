// A PDF document: blocks flowing down A4 pages with a margin, written by libharu with the four
// standard Helvetica faces (not embedded). No running header or footer, no metadata but the
// producer, no time stamps or random IDs: the same blocks give the same bytes.
//
// The document is written page by page: each block is laid out when the writer reaches it (a
// table a few rows at a time), its pieces are drawn and released as they are placed, and each
// finished page's content is compressed at once, so that what the writer holds does not grow
// with the document beyond the compressed pages and the bytes written. A document may be written
// on any thread; its blocks (and the items addEach makes them from) must not change meanwhile.
#pragma once

#include "pdf/blocks.h"
#include "pdf/cancellation.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace pdf {

// Every failure of the writer, with a readable message.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The writer stopped because its Cancellation was cancelled.
class Cancelled : public Error {
public:
    Cancelled();
};

struct PageSetup {
    static constexpr double kA4Width = 595.28;
    static constexpr double kA4Height = 841.89;
    double width = kA4Width;
    double height = kA4Height;
    double margin = 40;
};

class Document {
public:
    explicit Document(PageSetup setup = {});

    void add(BlockPtr block);
    // Blocks made only when the writer reaches them, item by item: make(i) gives the blocks of
    // item i, for i from 0 to count - 1, which are laid out, drawn and released before the next
    // item is made. make must be safe to call on the writing thread.
    void addEach(qsizetype count, std::function<QList<BlockPtr>(qsizetype)> make);
    double contentWidth() const { return setup_.width - 2 * setup_.margin; }

    // Lays the blocks out and serialises the document. A block taller than a page's content height
    // runs on between its lines; Error (with the texts of pdf/texts.h) when libharu fails or a
    // single line or unsplittable piece is taller than a page; Cancelled once cancel is cancelled.
    QByteArray toPdf(const Cancellation& cancel = {}) const;
    int pageCount() const { return pages_; }

    // The default producer; the one written is texts().producer (pdf/texts.h).
    static constexpr const char* kProducer = "PDF writer";

private:
    // A block, or a run of items whose blocks are made as they are reached.
    struct Entry {
        BlockPtr block;
        qsizetype count = 0;
        std::function<QList<BlockPtr>(qsizetype)> make;
    };
    PageSetup setup_;
    QList<Entry> entries_;
    mutable int pages_ = 0;
};

}  // namespace pdf
