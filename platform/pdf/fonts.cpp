/*
 * Converts QString text to single-byte WinAnsi and reads the glyph widths of the four Helvetica
 * faces from libharu once. toWinAnsi sends each code point through winAnsiByte and drops format
 * characters. The FontMetrics constructor builds a short-lived libharu document only to query the
 * width of all 256 bytes of each face, then frees it. instance() keeps that table in a
 * function-local static. width and charWidth scale the per-mille widths by the font size without
 * calling libharu again.
 */
#include "pdf/fonts.h"

#include "pdf/document.h"
#include "pdf/texts.h"

#include <hpdf.h>

namespace pdf {

namespace {

// CP1252 bytes 0x80..0x9F; 0 marks the five unassigned codes.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Printable ASCII and the upper Latin-1 half map to the same byte. Other code points are looked up
// in the 32-entry table, where index i becomes byte 0x80 + i. The non-zero check stops code point
// 0 from matching an empty slot. Anything unmatched becomes '?', including controls below 0x20,
// DEL and the code points 0x80..0x9F themselves.
char winAnsiByte(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<char>(cp);
    if (cp >= 0xA0 && cp <= 0xFF) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

// Given to HPDF_New so libharu reports nothing through a callback; the constructor checks the
// returned handles instead.
void HPDF_STDCALL ignoreErrors(HPDF_STATUS, HPDF_STATUS, void*) {}

}  // namespace

QByteArray toWinAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    // toUcs4 joins surrogate pairs, so a character outside the BMP is one code point and yields a
    // single '?'.
    const auto codePoints = text.toUcs4();
    for (char32_t cp : codePoints) {
        // Format characters (zero-width spaces and joiners, direction marks and embeddings, the
        // byte-order mark, the soft hyphen) have no glyph of their own: they are left out rather
        // than printed as "?".
        if (QChar::category(cp) == QChar::Other_Format) continue;
        out.append(winAnsiByte(cp));
    }
    return out;
}

const char* faceName(Face face) {
    switch (face) {
        case Face::Regular:
            return "Helvetica";
        case Face::Bold:
            return "Helvetica-Bold";
        case Face::Oblique:
            return "Helvetica-Oblique";
        case Face::BoldOblique:
            return "Helvetica-BoldOblique";
    }
    return "Helvetica";
}

// Each face is requested with WinAnsiEncoding so that its widths are indexed by the same bytes
// toWinAnsi produces. The document is freed before throwing on a missing font.
FontMetrics::FontMetrics() {
    HPDF_Doc doc = HPDF_New(&ignoreErrors, nullptr);
    if (!doc) throw Error(texts().outOfMemory);
    for (int f = 0; f < 4; ++f) {
        HPDF_Font font = HPDF_GetFont(doc, faceName(static_cast<Face>(f)), "WinAnsiEncoding");
        if (!font) {
            HPDF_Free(doc);
            throw Error(texts().fontMissing.arg(QLatin1String(faceName(static_cast<Face>(f)))));
        }
        for (int c = 0; c < 256; ++c) {
            const HPDF_BYTE b = static_cast<HPDF_BYTE>(c);
            const HPDF_TextWidth tw = HPDF_Font_TextWidth(font, &b, 1);
            widths_[f][c] = static_cast<double>(tw.width);
        }
    }
    HPDF_Free(doc);
}

// The language synchronises initialisation of the static. If the constructor throws, the Error
// reaches this caller and the next call tries again.
const FontMetrics& FontMetrics::instance() {
    static const FontMetrics metrics;
    return metrics;
}

// Example: "Hello" in Regular at 10 pt sums to 2278 units, giving 22.78 pt. The cast to unsigned
// char makes bytes 0x80..0xFF index the table instead of going negative.
double FontMetrics::width(Face face, const QByteArray& winAnsi, double size) const {
    double sum = 0;
    const auto& table = widths_[static_cast<int>(face)];
    for (char c : winAnsi) sum += table[static_cast<unsigned char>(c)];
    return sum * size / 1000.0;
}

}  // namespace pdf
