#include "pdf/blocks.h"

#include <algorithm>
#include <numeric>

namespace pdf {

namespace {

constexpr double kLineHeightFactor = 1.2;

// A piece of a word in one style.
struct Fragment {
    TextStyle style;
    QByteArray text;
    double width = 0;
};

// Words and the spaces before them, with forced breaks.
struct Token {
    enum Kind { Word, Space, Break } kind = Word;
    QList<Fragment> fragments;  // Word: the pieces; Space: one piece of spaces
    double width = 0;
};

QList<Token> tokenize(const QList<Span>& spans) {
    const FontMetrics& m = FontMetrics::instance();
    QList<Token> tokens;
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
            tokens.back().width += w;
        }
    }
    return tokens;
}

// Splits spans at "\n" into lines of spans.
QList<QList<Span>> splitLines(const QList<Span>& spans) {
    QList<QList<Span>> out{{}};
    for (const Span& s : spans) {
        const QStringList parts = s.text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) out.append(QList<Span>{});
            if (!parts[i].isEmpty()) out.back().append(Span{parts[i], s.style});
        }
    }
    return out;
}

double maxSize(const QList<Span>& spans) {
    double size = 0;
    for (const Span& s : spans) size = std::max(size, s.style.size);
    return size;
}

}  // namespace

QList<Paragraph::Line> Paragraph::lines(double maxWidth) const {
    QList<Line> out;
    const double fallbackSize = spans.isEmpty() ? 12.0 : maxSize(spans);
    for (const QList<Span>& hardLine : splitLines(spans)) {
        const QList<Token> tokens = tokenize(hardLine);
        Line line;
        bool lineHasWord = false;
        bool paragraphStart = true;  // leading spaces of a hard line are kept
        QList<Fragment> pendingSpaces;
        double pendingWidth = 0;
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
            if (lineHasWord && line.width + pendingWidth + t.width > maxWidth + 1e-6) {
                finish();
                pendingSpaces.clear();
                pendingWidth = 0;
            }
            if (lineHasWord || paragraphStart)
                for (const Fragment& f : pendingSpaces) append(f);
            pendingSpaces.clear();
            pendingWidth = 0;
            paragraphStart = false;
            if (line.width + t.width <= maxWidth + 1e-6) {
                for (const Fragment& f : t.fragments) append(f);
            } else {
                // A word wider than the line: break it between characters.
                const FontMetrics& m = FontMetrics::instance();
                for (const Fragment& f : t.fragments) {
                    for (char c : f.text) {
                        const double w = m.charWidth(f.style.face(), static_cast<unsigned char>(c), f.style.size);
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

void Paragraph::drawLine(Painter& p, const Line& line, double x, double y) {
    for (const Run& r : line.runs) {
        p.text(x + r.x, y + line.ascent, r.style.face(), r.style.size, r.style.color, r.text);
        if (r.style.underline) {
            const double under = y + line.ascent + r.style.size * 0.1;
            p.line(x + r.x, under, x + r.x + r.width, under, r.style.size * 0.05, r.style.color);
        }
    }
}

QList<Slice> Paragraph::layout(double width) const {
    QList<Slice> out;
    const QList<Line> ls = lines(width);
    for (qsizetype i = 0; i < ls.size(); ++i) {
        const Line line = ls[i];
        const double extra = i + 1 < ls.size() ? lineSpacing : 0;
        out.append(
            Slice{line.height + extra, [line](Painter& p, double x, double y) { drawLine(p, line, x, y); }, false, {}});
    }
    return out;
}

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

QList<Slice> Table::layout(double available) const {
    const double tableWidth = width > 0 ? std::min(width, available) : available;
    const double offset = align == Align::Left     ? 0
                          : align == Align::Center ? (available - tableWidth) / 2
                                                   : available - tableWidth;
    const QList<double> widths = columnWidths(tableWidth);
    QList<Slice> out;
    out.reserve(rows.size());
    for (const Row& row : rows) {
        struct LaidCell {
            QList<Paragraph::Line> lines;
            double textHeight = 0;
            Cell cell;
        };
        QList<LaidCell> cells;
        double rowHeight = 0;
        for (qsizetype c = 0; c < widths.size(); ++c) {
            LaidCell lc;
            if (c < row.cells.size()) lc.cell = row.cells[c];
            Paragraph para;
            para.spans = lc.cell.spans;
            para.align = lc.cell.align;
            const double inner = widths[c] - lc.cell.padding.left - lc.cell.padding.right - lc.cell.indent;
            if (!lc.cell.spans.isEmpty()) lc.lines = para.lines(std::max(1.0, inner));
            for (const auto& l : lc.lines) lc.textHeight += l.height;
            rowHeight = std::max(rowHeight, lc.textHeight + lc.cell.padding.top + lc.cell.padding.bottom);
            cells.append(std::move(lc));
        }
        // An empty row still has the height of one 9-pt line.
        if (rowHeight == 0) rowHeight = 9 * kLineHeightFactor + 12;
        const auto rowFill = row.fill;
        const double gw = gridWidth;
        const Color gc = gridColor;
        const bool vcenter = verticalCenter;
        Slice s;
        s.height = rowHeight;
        s.tooTallMessage = tooTallMessage;
        s.draw = [cells, widths, rowHeight, rowFill, gw, gc, vcenter, offset](Painter& p, double x, double y) {
            double cx = x + offset;
            const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
            if (rowFill) p.fillRect(cx, y, total, rowHeight, *rowFill);
            for (qsizetype c = 0; c < cells.size(); ++c) {
                const LaidCell& lc = cells[c];
                if (lc.cell.fill) p.fillRect(cx, y, widths[c], rowHeight, *lc.cell.fill);
                double ty = y + lc.cell.padding.top;
                if (vcenter) ty = y + (rowHeight - lc.textHeight) / 2;
                for (const auto& l : lc.lines) {
                    Paragraph::drawLine(p, l, cx + lc.cell.padding.left + lc.cell.indent, ty);
                    ty += l.height;
                }
                if (gw > 0) p.strokeRect(cx, y, widths[c], rowHeight, gw, gc);
                cx += widths[c];
            }
        };
        out.append(std::move(s));
    }
    if (keepTogether && !out.isEmpty()) {
        Slice merged = mergeSlices(out);
        merged.tooTallMessage = tooTallMessage;
        return {merged};
    }
    return out;
}

Slice mergeSlices(const QList<Slice>& slices) {
    Slice merged;
    for (const Slice& s : slices) merged.height += s.height;
    merged.draw = [slices](Painter& p, double x, double y) {
        for (const Slice& s : slices) {
            s.draw(p, x, y);
            y += s.height;
        }
    };
    return merged;
}

QList<Slice> Box::layout(double available) const {
    const double boxWidth = width > 0 ? std::min(width, available) : available;
    const double offset = align == Align::Left     ? 0
                          : align == Align::Center ? (available - boxWidth) / 2
                                                   : available - boxWidth;
    const double inner = boxWidth - padding.left - padding.right;
    QList<Slice> content;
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
        if (f || bw > 0) p.roundedRect(bx, y, boxWidth, height, r, bw, bc, f ? &*f : nullptr);
        if (merged.draw) merged.draw(p, bx + pad.left, y + pad.top);
    };
    return {s};
}

QList<Slice> Gap::layout(double) const {
    return {Slice{height, [](Painter&, double, double) {}, true, {}}};
}

QList<Slice> Rule::layout(double width) const {
    const double t = thickness;
    const Color c = color;
    return {Slice{t,
                  [t, c, width](Painter& p, double x, double y) { p.line(x, y + t / 2, x + width, y + t / 2, t, c); },
                  false,
                  {}}};
}

QList<Slice> KeepTogether::layout(double width) const {
    Slice s = mergeSlices(inner->layout(width));
    s.tooTallMessage = tooTallMessage;
    return {s};
}

BlockPtr text(const QString& t, const TextStyle& style, Align align) {
    auto p = std::make_shared<Paragraph>();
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
