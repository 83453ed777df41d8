// The blocks a document flows down its pages: paragraphs (break between lines), tables (break
// between rows), boxes and kept-together blocks (moved whole to the next page; split between
// their lines only when taller than a page), gaps and rules. A block is laid out for a width
// into slices: the pieces between which a page may break.
#pragma once

#include "pdf/fonts.h"
#include "pdf/painter.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace pdf {

enum class Align { Left, Center, Right };

struct TextStyle {
    double size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Color color = kBlack;

    Face face() const {
        return bold ? (italic ? Face::BoldOblique : Face::Bold) : (italic ? Face::Oblique : Face::Regular);
    }
};

// A run of text in one style; "\n" forces a line break.
struct Span {
    QString text;
    TextStyle style;
};

// One unbreakable piece of a laid-out block.
struct Slice {
    double height = 0;
    // Draws the piece with its top-left corner at (x, y).
    std::function<void(Painter&, double x, double y)> draw;
    // A gap is dropped where a page begins.
    bool isGap = false;
    // The error text when the piece is taller than a page and cannot be split; empty: the
    // writer's own text.
    QString tooTallMessage;
    // The piece stands on the same page as the next one whenever the two fit on one page (a
    // heading with its table's header row and first row).
    bool keepWithNext = false;
    // A piece taller than a page is replaced by these smaller pieces (between its lines or
    // rows, each at most maxHeight where the text allows); none: it cannot be split.
    std::function<QList<Slice>(double maxHeight)> split;
};

class Block {
public:
    virtual ~Block() = default;
    virtual QList<Slice> layout(double width) const = 0;
    // The same slices in parts, for the writer that lays a block out as it reaches it: each call
    // of the returned function gives the next part, an empty list once the block is done. The
    // function may use the block, which outlives it. By default the whole layout is one part.
    virtual std::function<QList<Slice>()> layoutInParts(double width) const;
};
using BlockPtr = std::shared_ptr<const Block>;

struct Padding {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Text that wraps at spaces (and inside a word wider than the line).
class Paragraph : public Block {
public:
    QList<Span> spans;
    Align align = Align::Left;
    double lineSpacing = 0;  // extra points between lines
    bool wrap = true;        // false: only "\n" breaks a line

    QList<Slice> layout(double width) const override;
    // The laid-out lines; also used by table cells.
    struct Run {
        double x = 0;
        TextStyle style;
        QByteArray text;
        double width = 0;
    };
    struct Line {
        QList<Run> runs;
        double width = 0;
        double height = 0;
        double ascent = 0;
    };
    QList<Line> lines(double width) const;
    static void drawLine(Painter& p, const Line& line, double x, double y);
};

struct Column {
    double width = 0;  // fixed width in points, or
    double flex = 0;   // a share of the width the fixed columns leave
};

struct Cell {
    QList<Span> spans;
    Align align = Align::Left;
    std::optional<Color> fill;
    Padding padding{4, 6, 4, 6};
    // Points of the cell's text width left empty before the text.
    double indent = 0;
    // A number or an amount: its text never breaks. When it is wider than the cell, the cell's
    // text is set smaller, down to minSize; when it does not fit even then, its column is widened
    // at the expense of the other columns' spare width.
    bool keepWhole = false;
    double minSize = 6;
};

struct Row {
    QList<Cell> cells;
    std::optional<Color> fill;
    // The row stays on one page with the row after it (a header row with the first row).
    bool keepWithNext = false;
};

class Table : public Block {
public:
    QList<Column> columns;
    QList<Row> rows;
    double width = 0;           // 0: the whole width available
    Align align = Align::Left;  // where a narrower table stands
    double gridWidth = 1;       // 0: no lines
    Color gridColor = kBlack;
    bool verticalCenter = true;
    bool keepTogether = false;
    QString tooTallMessage;

    QList<Slice> layout(double width) const override;
    // Rows laid out a few at a time (a kept-together table in one part).
    std::function<QList<Slice>()> layoutInParts(double width) const override;
    // The columns' widths as given: fixed widths, and the rest shared by the flexible columns.
    QList<double> columnWidths(double tableWidth) const;
    // The widths after the columns whose whole cells need more room took it from the others.
    QList<double> fittedWidths(double tableWidth) const;
};

// Blocks stacked in a frame (border, rounded corners, fill, inner space); never split.
class Box : public Block {
public:
    QList<BlockPtr> children;
    Padding padding;
    double borderWidth = 0;
    Color borderColor = kBlack;
    double radius = 0;
    std::optional<Color> fill;
    double width = 0;  // 0: the whole width available
    Align align = Align::Left;
    QString tooTallMessage;

    QList<Slice> layout(double width) const override;
};

class Gap : public Block {
public:
    explicit Gap(double h) : height(h) {}
    double height;
    QList<Slice> layout(double width) const override;
};

// A horizontal line across the width.
class Rule : public Block {
public:
    Rule(double thickness, Color color) : thickness(thickness), color(color) {}
    double thickness;
    Color color;
    QList<Slice> layout(double width) const override;
};

// Any block laid out as one slice, split between its own pieces only when taller than a page.
class KeepTogether : public Block {
public:
    KeepTogether(BlockPtr inner, QString tooTallMessage = {})
        : inner(std::move(inner)), tooTallMessage(std::move(tooTallMessage)) {}
    BlockPtr inner;
    QString tooTallMessage;
    QList<Slice> layout(double width) const override;
};

// Any block whose last piece stays on one page with the piece that follows the block.
class KeepWithNext : public Block {
public:
    explicit KeepWithNext(BlockPtr inner) : inner(std::move(inner)) {}
    BlockPtr inner;
    QList<Slice> layout(double width) const override;
};

// Builders.
BlockPtr text(const QString& text, const TextStyle& style = {}, Align align = Align::Left);
BlockPtr paragraph(QList<Span> spans, Align align = Align::Left, double lineSpacing = 0);
BlockPtr gap(double height);
BlockPtr rule(double thickness, Color color);

// Stacks slices into one (used by boxes and kept-together blocks); the merged slice splits
// back into the slices (each split further when it is itself taller than the height asked).
Slice mergeSlices(const QList<Slice>& slices);

}  // namespace pdf
