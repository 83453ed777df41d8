// The four standard Helvetica faces as the document writer uses them: WinAnsi (CP1252) bytes and
// the faces' own glyph widths. Nothing is embedded: every viewer has these fonts built in.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace pdf {

enum class Face { Regular = 0, Bold = 1, Oblique = 2, BoldOblique = 3 };

// QString to WinAnsi bytes; format characters (zero-width, direction marks) are dropped, and
// every other character that WinAnsi cannot hold (and every control character) becomes "?".
QByteArray toWinAnsi(const QString& text);

// Glyph widths in 1/1000 of the font size, per WinAnsi byte, read from the PDF library's own
// font metrics; the same numbers the viewer uses to place the glyphs.
class FontMetrics {
public:
    static const FontMetrics& instance();

    double width(Face face, const QByteArray& winAnsi, double size) const;
    double charWidth(Face face, unsigned char c, double size) const {
        return widths_[static_cast<int>(face)][c] * size / 1000.0;
    }
    // Ascent and descent (negative) of the Helvetica faces, in 1/1000 of the size.
    static constexpr double kAscent = 718.0;
    static constexpr double kDescent = -207.0;

private:
    FontMetrics();
    std::array<std::array<double, 256>, 4> widths_{};
};

const char* faceName(Face face);

}  // namespace pdf
