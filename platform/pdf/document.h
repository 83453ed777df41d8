// A PDF document: blocks flowing down A4 pages with a margin, written by libharu with the four
// standard Helvetica faces (not embedded). No running header or footer, no metadata but the
// producer, no time stamps or random IDs: the same blocks give the same bytes.
#pragma once

#include "pdf/blocks.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

namespace pdf {

// Every failure of the writer, with a readable message.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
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
    double contentWidth() const { return setup_.width - 2 * setup_.margin; }

    // Lays the blocks out and serialises the document. A block taller than a page's content height
    // runs on between its lines; Error (with the texts of pdf/texts.h) when libharu fails or a
    // single line or unsplittable piece is taller than a page.
    QByteArray toPdf() const;
    int pageCount() const { return pages_; }

    // The default producer; the one written is texts().producer (pdf/texts.h).
    static constexpr const char* kProducer = "PDF writer";

private:
    PageSetup setup_;
    QList<BlockPtr> blocks_;
    mutable int pages_ = 0;
};

}  // namespace pdf
