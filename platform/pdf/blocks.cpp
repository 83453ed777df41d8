/*
 * Turns blocks into slices, the pieces a page may break between. Text is cut into words and spaces
 * per style, measured in WinAnsi bytes with FontMetrics, and packed greedily into Lines of Runs;
 * table cells reuse Paragraph::lines and drawLine. Each table row is laid out once into a shared
 * LaidRow, which both the row's draw closure and its split into per-line bands read. mergeSlices
 * and expandSlices link kept-together content to page splitting: a merged slice splits back into
 * its parts, and each part is split again while it is still taller than the height asked.
 */
#include "pdf/blocks.h"

#include <algorithm>
#include <numeric>

namespace pdf {

namespace {

// A line is this many times its largest font size tall, e.g. 10-pt text gives 12-pt lines; empty
// table rows use it too.
constexpr double kLineHeightFactor = 1.2;

// A piece of a word in one style.
struct Fragment {
    TextStyle style;
    QByteArray text;
    // Sum of the character widths of text at the style's size.
    double width = 0;
};

// Words and the spaces before them, with forced breaks.
struct Token {
    enum Kind { Word, Space, Break } kind = Word;
    QList<Fragment> fragments;  // Word: the pieces; Space: one piece of spaces
    double width = 0;
};

// Consecutive bytes of one kind join one token, and within it consecutive bytes of equal face,
// size, color and underline join one fragment. For example, bold "ab" followed by regular "cd"
// gives one Word with two fragments, while "ab c" gives Word, Space, Word. The input is one hard
// line, so it holds no "\n".
QList<Token> tokenize(const QList<Span>& spans) {
    const FontMetrics& m = FontMetrics::instance();
    QList<Token> tokens;
    // Gives the fragment the next byte goes into, opening a new token when the kind changes and a
    // new fragment when the style differs in any of the four compared fields.
    auto current = [&](Token::Kind kind, const TextStyle& style) -> Fragment& {
        if (tokens.isEmpty() || tokens.back().kind != kind) tokens.append(Token{kind, {}, 0});
        Token& t = tokens.back();
        if (t.fragments.isEmpty() ||
            !(t.fragments.back().style.face() == style.face() && t.fragments.back().style.size == style.size &&
              t.fragments.back().style.color == style.color && t.fragments.back().style.underline == style.underline))
            t.fragments.append(Fragment{style, {}, 0});
        return t.fragments.back();
    };
    for (const Span& span : spans) {
        const QByteArray bytes = toWinAnsi(span.text);
        for (char c : bytes) {
            Token::Kind kind = c == ' ' ? Token::Space : Token::Word;
            Fragment& f = current(kind, span.style);
            f.text.append(c);
            const double w = m.charWidth(span.style.face(), static_cast<unsigned char>(c), span.style.size);
            f.width += w;
            // The token's width lets the wrapping test a whole word at once.
            tokens.back().width += w;
        }
    }
    return tokens;
}

// Splits spans at "\n" into lines of spans.
QList<QList<Span>> splitLines(const QList<Span>& spans) {
    // Starts with one empty line, so text without "\n" is one line. "a\nb" followed by "c" gives
    // [[a],[b,c]], and "a\n" gives [[a],[]]. Empty parts are dropped, so a blank line is an empty
    // list.
    QList<QList<Span>> out{{}};
    for (const Span& s : spans) {
        const QStringList parts = s.text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // Each "\n" opens a new line, also when it is the first character of a span.
            if (i > 0) out.append(QList<Span>{});
            if (!parts[i].isEmpty()) out.back().append(Span{parts[i], s.style});
        }
    }
    return out;
}

// Zero for an empty list.
double maxSize(const QList<Span>& spans) {
    double size = 0;
    for (const Span& s : spans) size = std::max(size, s.style.size);
    return size;
}

// The width of the widest hard line of the spans, set on one line each.
double naturalWidth(const QList<Span>& spans) {
    const FontMetrics& m = FontMetrics::instance();
    double widest = 0;
    for (const QList<Span>& line : splitLines(spans)) {
        double w = 0;
        for (const Span& s : line) w += m.width(s.style.face(), toWinAnsi(s.text), s.style.size);
        widest = std::max(widest, w);
    }
    return widest;
}

// Takes the list by value and multiplies every span's size by factor.
QList<Span> scaled(QList<Span> spans, double factor) {
    for (Span& s : spans) s.style.size *= factor;
    return spans;
}

// The factor below which a whole cell's text may not be set.
double minFactor(const Cell& cell) {
    const double size = maxSize(cell.spans);
    return size > cell.minSize ? cell.minSize / size : 1.0;
}

// Slices, each split again (to maxHeight) while it is taller and can be split.
QList<Slice> expandSlices(const QList<Slice>& slices, double maxHeight) {
    QList<Slice> out;
    for (const Slice& s : slices) {
        if (s.height > maxHeight + 1e-6 && s.split) {
            const QList<Slice> pieces = s.split(maxHeight);
            if (pieces.size() > 1) {
                out += expandSlices(pieces, maxHeight);
                continue;
            }
        }
        out.append(s);
    }
    return out;
}

// A cell as it is drawn: its lines and the parts of its Cell that drawing reads.
struct LaidCell {
    QList<Paragraph::Line> lines;
    // Sum of the heights of the cell's lines, without padding.
    double textHeight = 0;
    Padding padding;
    double indent = 0;
    std::optional<Color> fill;
};

// One row of a table, laid out once and shared by its slice and the pieces it splits into.
struct LaidRow {
    // One entry per column, including default cells for columns the row has no cell for.
    QList<LaidCell> cells;
    QList<double> widths;
    // The tallest cell's text plus that cell's top and bottom padding.
    double height = 0;
    std::optional<Color> fill;
    double gridWidth = 0;
    Color gridColor;
    bool verticalCenter = true;
    // Horizontal shift of the whole table inside the available width.
    double offset = 0;

    double totalWidth() const { return std::accumulate(widths.begin(), widths.end(), 0.0); }

    // Fills the row, then each cell. Text sits at padding.top, unless verticalCenter centres the
    // text block in the full row height regardless of padding. The grid is stroked after the text
    // so it lies over the fills.
    void draw(Painter& p, double x, double y) const {
        double cx = x + offset;
        if (fill) p.fillRect(cx, y, totalWidth(), height, *fill);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const LaidCell& lc = cells[c];
            if (lc.fill) p.fillRect(cx, y, widths[c], height, *lc.fill);
            double ty = y + lc.padding.top;
            if (verticalCenter) ty = y + (height - lc.textHeight) / 2;
            for (const auto& l : lc.lines) {
                Paragraph::drawLine(p, l, cx + lc.padding.left + lc.indent, ty);
                ty += l.height;
            }
            if (gridWidth > 0) p.strokeRect(cx, y, widths[c], height, gridWidth, gridColor);
            cx += widths[c];
        }
    }

    // Bands of the row, one per line of text (lines top-aligned; a cut never runs through a line
    // of another cell), that the page packs like the lines of a paragraph: the grid's sides on
    // every band, its top on the first and its bottom on the last. Fewer than two: no split.
    static QList<Slice> split(const std::shared_ptr<const LaidRow>& row, const QString& tooTall) {
        struct Extent {
            // A line's top and bottom, measured from the row's top, padding included.
            double top, bottom;
        };
        QList<QList<Extent>> extents;
        // Every line bottom in every cell is a candidate cut.
        QList<double> cuts;
        for (const LaidCell& lc : row->cells) {
            QList<Extent> cell;
            double y = lc.padding.top;
            for (const auto& l : lc.lines) {
                cell.append(Extent{y, y + l.height});
                cuts.append(y + l.height);
                y += l.height;
            }
            extents.append(cell);
        }
        // Sorted so bounds grow; repeated cuts are then skipped by the first test below.
        std::sort(cuts.begin(), cuts.end());
        QList<double> bounds{0};
        for (double c : cuts) {
            // Skips repeats and cuts at or below the row's bottom edge.
            if (c <= bounds.back() + 1e-6 || c >= row->height - 1e-6) continue;
            bool straddles = false;
            for (const auto& cell : extents)
                for (const Extent& e : cell)
                    if (e.top < c - 1e-9 && e.bottom > c + 1e-9) straddles = true;
            if (!straddles) bounds.append(c);
        }
        bounds.append(row->height);
        // Fewer than three bounds means a single band; the empty list means the row cannot be
        // split.
        if (bounds.size() < 3) return {};
        QList<Slice> out;
        for (qsizetype b = 0; b + 1 < bounds.size(); ++b) {
            const double from = bounds[b], to = bounds[b + 1];
            const bool first = b == 0, last = b + 2 == bounds.size();
            Slice s;
            s.height = to - from;
            s.tooTallMessage = tooTall;
            // Bands are always drawn top-aligned, whatever verticalCenter says; extents is
            // captured by value and row is shared.
            s.draw = [row, extents, from, to, first, last](Painter& p, double x, double y) {
                const double h = to - from;
                double cx = x + row->offset;
                if (row->fill) p.fillRect(cx, y, row->totalWidth(), h, *row->fill);
                for (qsizetype c = 0; c < row->cells.size(); ++c) {
                    const LaidCell& lc = row->cells[c];
                    const double w = row->widths[c];
                    if (lc.fill) p.fillRect(cx, y, w, h, *lc.fill);
                    for (qsizetype i = 0; i < lc.lines.size(); ++i) {
                        const double top = extents[c][i].top;
                        // A line belongs to the band its top lies in. No cut runs through a line,
                        // so the whole line fits inside that band.
                        if (top < from - 1e-9 || top >= to - 1e-9) continue;
                        Paragraph::drawLine(p, lc.lines[i], cx + lc.padding.left + lc.indent, y + top - from);
                    }
                    if (row->gridWidth > 0) {
                        // Sides are drawn on every band, the top edge only on the first band and
                        // the bottom edge only on the last, so the cell reads as one across pages.
                        p.line(cx, y, cx, y + h, row->gridWidth, row->gridColor);
                        p.line(cx + w, y, cx + w, y + h, row->gridWidth, row->gridColor);
                        if (first) p.line(cx, y, cx + w, y, row->gridWidth, row->gridColor);
                        if (last) p.line(cx, y + h, cx + w, y + h, row->gridWidth, row->gridColor);
                    }
                    cx += w;
                }
            };
            out.append(std::move(s));
        }
        return out;
    }
};

}  // namespace

QList<Paragraph::Line> Paragraph::lines(double maxWidth) const {
    QList<Line> out;
    // The height of empty lines when the paragraph has no spans at all.
    const double fallbackSize = spans.isEmpty() ? 12.0 : maxSize(spans);
    for (const QList<Span>& hardLine : splitLines(spans)) {
        const QList<Token> tokens = tokenize(hardLine);
        Line line;
        bool lineHasWord = false;
        // Spaces after a wrap are dropped, because finish clears lineHasWord and this flag is
        // already false by then.
        bool paragraphStart = true;  // leading spaces of a hard line are kept
        QList<Fragment> pendingSpaces;
        double pendingWidth = 0;
        // Merges a fragment into the last run when all four style fields match; otherwise opens a
        // run at x equal to the current line width.
        auto append = [&](const Fragment& f) {
            if (!line.runs.isEmpty()) {
                Run& last = line.runs.back();
                if (last.style.face() == f.style.face() && last.style.size == f.style.size &&
                    last.style.color == f.style.color && last.style.underline == f.style.underline) {
                    last.text += f.text;
                    last.width += f.width;
                    line.width += f.width;
                    return;
                }
            }
            line.runs.append(Run{line.width, f.style, f.text, f.width});
            line.width += f.width;
        };
        // The height comes from the largest run size. An empty line uses the hard line's largest
        // size, or the paragraph's when the hard line has no spans. The baseline puts half of the
        // leading left over by the font's ascent-to-descent extent above the glyphs, then the
        // ascent.
        auto finish = [&] {
            double size = 0;
            for (const Run& r : line.runs) size = std::max(size, r.style.size);
            if (size == 0) size = hardLine.isEmpty() ? fallbackSize : maxSize(hardLine);
            line.height = size * kLineHeightFactor;
            line.ascent = (line.height - size * (FontMetrics::kAscent - FontMetrics::kDescent) / 1000.0) / 2 +
                          size * FontMetrics::kAscent / 1000.0;
            out.append(line);
            line = Line{};
            lineHasWord = false;
        };
        for (const Token& t : tokens) {
            if (t.kind == Token::Space) {
                pendingSpaces += t.fragments;
                pendingWidth += t.width;
                continue;
            }
            // A break comes only after a word, so a first word never leaves an empty line. Pending
            // spaces count toward the width; the comparison allows a tolerance of 1e-6.
            if (wrap && lineHasWord && line.width + pendingWidth + t.width > maxWidth + 1e-6) {
                finish();
                pendingSpaces.clear();
                pendingWidth = 0;
            }
            // Spaces land on the line only between words, or before the first word of a hard line.
            if (lineHasWord || paragraphStart)
                for (const Fragment& f : pendingSpaces) append(f);
            pendingSpaces.clear();
            pendingWidth = 0;
            paragraphStart = false;
            // A word reaching the else branch is wider than a whole line, since a word that merely
            // overflowed was moved to a fresh line above.
            if (!wrap || line.width + t.width <= maxWidth + 1e-6) {
                for (const Fragment& f : t.fragments) append(f);
            } else {
                // A word wider than the line: break it between characters.
                const FontMetrics& m = FontMetrics::instance();
                for (const Fragment& f : t.fragments) {
                    for (char c : f.text) {
                        const double w = m.charWidth(f.style.face(), static_cast<unsigned char>(c), f.style.size);
                        // A line is finished only when it already has runs, so each line takes at
                        // least one character, even one wider than maxWidth.
                        if (line.width + w > maxWidth + 1e-6 && !line.runs.isEmpty()) finish();
                        append(Fragment{f.style, QByteArray(1, c), w});
                    }
                }
            }
            lineHasWord = true;
        }
        // Trailing spaces stay on the last line (they count in its width).
        for (const Fragment& f : pendingSpaces) append(f);
        finish();
    }
    // Alignment inside the width.
    for (Line& l : out) {
        const double shift = align == Align::Left     ? 0
                             : align == Align::Center ? (maxWidth - l.width) / 2
                                                      : maxWidth - l.width;
        for (Run& r : l.runs) r.x += shift;
    }
    return out;
}

// The baseline is at y plus ascent. The underline sits 0.1 × size below the baseline and is 0.05 ×
// size thick, e.g. 1 and 0.5 for 10-pt text.
void Paragraph::drawLine(Painter& p, const Line& line, double x, double y) {
    for (const Run& r : line.runs) {
        p.text(x + r.x, y + line.ascent, r.style.face(), r.style.size, r.style.color, r.text);
        if (r.style.underline) {
            const double under = y + line.ascent + r.style.size * 0.1;
            p.line(x + r.x, under, x + r.x + r.width, under, r.style.size * 0.05, r.style.color);
        }
    }
}

// One slice per line, so a page may break between any two lines.
QList<Slice> Paragraph::layout(double width) const {
    QList<Slice> out;
    const QList<Line> ls = lines(width);
    for (qsizetype i = 0; i < ls.size(); ++i) {
        const Line line = ls[i];
        // lineSpacing goes after every line but the last, so the paragraph ends without extra
        // space.
        const double extra = i + 1 < ls.size() ? lineSpacing : 0;
        Slice s;
        s.height = line.height + extra;
        s.draw = [line](Painter& p, double x, double y) { drawLine(p, line, x, y); };
        out.append(std::move(s));
    }
    return out;
}

// Fixed widths are kept and the remainder is shared in proportion to flex. For a width of 500 with
// columns {100,0}, {0,1}, {0,3}, the remainder of 400 gives 100, 100, 300. With no flex column the
// remainder goes unused; when the fixed widths exceed the table, the remainder is zero.
QList<double> Table::columnWidths(double tableWidth) const {
    double fixed = 0, flexSum = 0;
    for (const Column& c : columns) {
        fixed += c.width;
        flexSum += c.flex;
    }
    const double rest = std::max(0.0, tableWidth - fixed);
    QList<double> widths;
    for (const Column& c : columns) widths.append(c.width + (flexSum > 0 ? rest * c.flex / flexSum : 0));
    return widths;
}

// A column's need is its widest keepWhole text at minimum size, plus padding and indent. Columns
// short of their need grow to it, and the shortfall comes from the other columns' room above their
// own need, in proportion. From 100, 100, 300, where column 0 needs 150 and flexible columns 1 and
// 2 need nothing, the deficit of 50 is taken as 12.5 and 37.5, giving 150, 87.5, 262.5.
QList<double> Table::fittedWidths(double tableWidth) const {
    QList<double> widths = columnWidths(tableWidth);
    QList<double> need(widths.size(), 0.0);
    for (const Row& row : rows)
        for (qsizetype c = 0; c < std::min(row.cells.size(), widths.size()); ++c) {
            const Cell& cell = row.cells[c];
            if (!cell.keepWhole || cell.spans.isEmpty()) continue;
            const double atMin = naturalWidth(cell.spans) * minFactor(cell);
            need[c] = std::max(need[c], atMin + cell.padding.left + cell.padding.right + cell.indent);
        }
    double deficit = 0;
    QList<bool> widened(widths.size(), false);
    QList<double> fitted = widths;
    for (qsizetype c = 0; c < widths.size(); ++c)
        if (need[c] > widths[c] + 1e-9) {
            deficit += need[c] - widths[c];
            fitted[c] = need[c];
            widened[c] = true;
        }
    if (deficit <= 0) return widths;
    // The flexible columns give first, then the fixed ones, each down to what its own cells need.
    for (const bool flexible : {true, false}) {
        double slack = 0;
        for (qsizetype c = 0; c < widths.size(); ++c)
            if (!widened[c] && (columns[c].flex > 0) == flexible) slack += std::max(0.0, fitted[c] - need[c]);
        if (slack <= 1e-9) continue;
        const double take = std::min(deficit, slack);
        for (qsizetype c = 0; c < widths.size(); ++c)
            if (!widened[c] && (columns[c].flex > 0) == flexible)
                fitted[c] -= std::max(0.0, fitted[c] - need[c]) * take / slack;
        deficit -= take;
        // Stops once the deficit is covered; otherwise the fixed columns give next.
        if (deficit <= 1e-9) return fitted;
    }
    // Not even the whole width holds them: the widths stay, and such texts break.
    return widths;
}

namespace {

// One row of a table laid out for its columns' widths, as one slice that splits between its lines.
Slice layRow(const Row& row, const QList<double>& widths, double offset, const Table& table) {
    auto laid = std::make_shared<LaidRow>();
    laid->widths = widths;
    laid->fill = row.fill;
    laid->gridWidth = table.gridWidth;
    laid->gridColor = table.gridColor;
    laid->verticalCenter = table.verticalCenter;
    laid->offset = offset;
    double rowHeight = 0;
    laid->cells.reserve(widths.size());
    static const Cell kEmpty;
    for (qsizetype c = 0; c < widths.size(); ++c) {
        const Cell& cell = c < row.cells.size() ? row.cells[c] : kEmpty;
        LaidCell lc;
        lc.padding = cell.padding;
        lc.indent = cell.indent;
        lc.fill = cell.fill;
        Paragraph para;
        para.spans = cell.spans;
        para.align = cell.align;
        // May come out at zero or below; the fit and the line width clamp it below.
        const double inner = widths[c] - cell.padding.left - cell.padding.right - cell.indent;
        if (cell.keepWhole && !para.spans.isEmpty()) {
            const double natural = naturalWidth(para.spans);
            // With a natural width of 80 and an inner width of 60, fit is 0.75; above a least
            // factor of 0.6, the text is scaled by 0.75 and kept on one line. With an inner width
            // of 40, fit is 0.5, so the text is scaled by 0.6 and may wrap.
            const double fit = natural > inner ? std::max(0.0, inner) / natural : 1.0;
            const double least = minFactor(cell);
            if (fit < 1.0) para.spans = scaled(para.spans, std::max(fit, least));
            // Set on one line unless even the smallest size is too wide.
            para.wrap = fit >= least;
        }
        // A cell without spans has no lines and a textHeight of zero.
        if (!para.spans.isEmpty()) lc.lines = para.lines(std::max(1.0, inner));
        for (const auto& l : lc.lines) lc.textHeight += l.height;
        rowHeight = std::max(rowHeight, lc.textHeight + cell.padding.top + cell.padding.bottom);
        laid->cells.append(std::move(lc));
    }
    // An empty row still has the height of one 9-pt line.
    if (rowHeight == 0) rowHeight = 9 * kLineHeightFactor + 12;
    laid->height = rowHeight;
    std::shared_ptr<const LaidRow> shared = std::move(laid);
    Slice s;
    s.height = rowHeight;
    s.tooTallMessage = table.tooTallMessage;
    s.keepWithNext = row.keepWithNext;
    s.draw = [shared](Painter& p, double x, double y) { shared->draw(p, x, y); };
    // Ignores maxHeight: the row splits into one band per line of text, and the page packs the
    // bands.
    s.split = [shared, message = table.tooTallMessage](double) { return LaidRow::split(shared, message); };
    return s;
}

// Where a table of tableWidth stands in the available width.
double tableOffset(Align align, double available, double tableWidth) {
    return align == Align::Left ? 0 : align == Align::Center ? (available - tableWidth) / 2 : available - tableWidth;
}

// Rows the writer lays out at a time.
constexpr qsizetype kRowsPerPart = 32;

}  // namespace

std::function<QList<Slice>()> Block::layoutInParts(double width) const {
    // The first call returns the whole layout and later calls return an empty list; this is
    // captured, so the block must outlive the function.
    return [this, width, done = false]() mutable {
        if (done) return QList<Slice>{};
        done = true;
        return layout(width);
    };
}

QList<Slice> Table::layout(double available) const {
    // A set width is capped by the available width; 0 means the full available width.
    const double tableWidth = width > 0 ? std::min(width, available) : available;
    const double offset = tableOffset(align, available, tableWidth);
    const QList<double> widths = fittedWidths(tableWidth);
    QList<Slice> out;
    out.reserve(rows.size());
    for (const Row& row : rows) out.append(layRow(row, widths, offset, *this));
    // A table with no rows gives no slices rather than a zero-height merged one. A kept-together
    // table becomes one slice that splits back into rows, then into bands.
    if (keepTogether && !out.isEmpty()) {
        Slice merged = mergeSlices(out);
        merged.tooTallMessage = tooTallMessage;
        return {merged};
    }
    return out;
}

std::function<QList<Slice>()> Table::layoutInParts(double available) const {
    // Merging needs every row, so a kept-together table is laid out whole in one part.
    if (keepTogether) return Block::layoutInParts(available);
    const double tableWidth = width > 0 ? std::min(width, available) : available;
    const double offset = tableOffset(align, available, tableWidth);
    // The widths are fitted once, over all rows, when the function is made. next advances across
    // calls, and once it reaches the end the call returns an empty list, which ends the block.
    return [this, offset, widths = fittedWidths(tableWidth), next = qsizetype(0)]() mutable {
        QList<Slice> out;
        const qsizetype end = std::min(rows.size(), next + kRowsPerPart);
        out.reserve(end - next);
        for (; next < end; ++next) out.append(layRow(rows[next], widths, offset, *this));
        return out;
    };
}

// The merged slice has the default flags (not a gap, not keepWithNext, no message); the parts keep
// their own flags when it splits back into them.
Slice mergeSlices(const QList<Slice>& slices) {
    Slice merged;
    for (const Slice& s : slices) merged.height += s.height;
    merged.draw = [slices](Painter& p, double x, double y) {
        for (const Slice& s : slices) {
            if (s.draw) s.draw(p, x, y);
            y += s.height;
        }
    };
    // A single part that cannot split gives a merged slice without split, so it is reported as too
    // tall instead of being split endlessly.
    if (slices.size() > 1 || (slices.size() == 1 && slices[0].split))
        merged.split = [slices](double maxHeight) { return expandSlices(slices, maxHeight); };
    return merged;
}

QList<Slice> Box::layout(double available) const {
    // 0 means the full available width, and a set width is capped by it.
    const double boxWidth = width > 0 ? std::min(width, available) : available;
    const double offset = align == Align::Left     ? 0
                          : align == Align::Center ? (available - boxWidth) / 2
                                                   : available - boxWidth;
    const double inner = boxWidth - padding.left - padding.right;
    QList<Slice> content;
    // Children are laid out in the width inside the padding.
    for (const BlockPtr& child : children) content += child->layout(inner);
    const Slice merged = mergeSlices(content);
    const double height = merged.height + padding.top + padding.bottom;
    Slice s;
    s.height = height;
    s.tooTallMessage = tooTallMessage;
    const Padding pad = padding;
    const double bw = borderWidth, r = radius;
    const Color bc = borderColor;
    const auto f = fill;
    s.draw = [merged, pad, bw, r, bc, f, boxWidth, height, offset](Painter& p, double x, double y) {
        const double bx = x + offset;
        // Fill and border only when either is set; null means border only.
        if (f || bw > 0) p.roundedRect(bx, y, boxWidth, height, r, bw, bc, f ? &*f : nullptr);
        if (merged.draw) merged.draw(p, bx + pad.left, y + pad.top);
    };
    // Taller than a page: the box runs on between its lines, its frame open where the page
    // breaks (sides on every piece, the top on the first and the bottom on the last).
    const QString message = tooTallMessage;
    // The content is split to the page height less both paddings. Pieces are framed with straight
    // lines, so the radius is not used. A piece still too tall stays whole, for the writer to
    // report.
    s.split = [content, pad, bw, bc, f, boxWidth, offset, message](double maxHeight) {
        const QList<Slice> pieces = expandSlices(content, maxHeight - pad.top - pad.bottom);
        QList<Slice> out;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const bool first = i == 0, last = i + 1 == pieces.size();
            const Slice piece = pieces[i];
            Slice framed;
            // For a 30-tall piece with padding 6 on top and bottom, a lone piece is 42 tall and a
            // middle piece is 30.
            framed.height = piece.height + (first ? pad.top : 0) + (last ? pad.bottom : 0);
            // A piece's own message wins over the box's.
            framed.tooTallMessage = piece.tooTallMessage.isEmpty() ? message : piece.tooTallMessage;
            framed.draw = [piece, pad, bw, bc, f, boxWidth, offset, first, last, h = framed.height](
                              Painter& p, double x, double y) {
                const double bx = x + offset;
                if (f) p.fillRect(bx, y, boxWidth, h, *f);
                if (bw > 0) {
                    p.line(bx, y, bx, y + h, bw, bc);
                    p.line(bx + boxWidth, y, bx + boxWidth, y + h, bw, bc);
                    if (first) p.line(bx, y, bx + boxWidth, y, bw, bc);
                    if (last) p.line(bx, y + h, bx + boxWidth, y + h, bw, bc);
                }
                if (piece.draw) piece.draw(p, bx + pad.left, y + (first ? pad.top : 0));
            };
            out.append(std::move(framed));
        }
        return out;
    };
    return {s};
}

QList<Slice> Gap::layout(double) const {
    Slice s;
    s.height = height;
    s.draw = [](Painter&, double, double) {};
    // Lets the writer drop the gap at the top of a page; it draws nothing.
    s.isGap = true;
    return {s};
}

QList<Slice> Rule::layout(double width) const {
    const double t = thickness;
    const Color c = color;
    Slice s;
    s.height = t;
    // The line is centred in its own thickness and spans the width given at layout.
    s.draw = [t, c, width](Painter& p, double x, double y) { p.line(x, y + t / 2, x + width, y + t / 2, t, c); };
    return {s};
}

QList<Slice> KeepTogether::layout(double width) const {
    // Parts of inner keep their own messages when the merged slice splits.
    Slice s = mergeSlices(inner->layout(width));
    s.tooTallMessage = tooTallMessage;
    return {s};
}

QList<Slice> KeepWithNext::layout(double width) const {
    QList<Slice> slices = inner->layout(width);
    // Every piece is marked, so the whole inner block chains on into whatever follows it.
    for (Slice& s : slices) s.keepWithNext = true;
    return slices;
}

BlockPtr text(const QString& t, const TextStyle& style, Align align) {
    auto p = std::make_shared<Paragraph>();
    // One span in one style; any "\n" in t still breaks the line.
    p->spans = {Span{t, style}};
    p->align = align;
    return p;
}

BlockPtr paragraph(QList<Span> spans, Align align, double lineSpacing) {
    auto p = std::make_shared<Paragraph>();
    p->spans = std::move(spans);
    p->align = align;
    p->lineSpacing = lineSpacing;
    return p;
}

BlockPtr gap(double height) { return std::make_shared<Gap>(height); }
BlockPtr rule(double thickness, Color color) { return std::make_shared<Rule>(thickness, color); }

}  // namespace pdf
