/*
 * Draws rectangles, rounded rectangles, lines and text on one libharu page. It takes coordinates
 * whose y runs down from the top edge and flips them with py into PDF's bottom-up space. Every
 * drawing call first passes its colour and line width through setFill, setStroke and setLineWidth.
 * These compare against the cached values and emit an operator only on a change. The cache starts
 * at PDF's default state (black fill and stroke, width 1), so a Painter must start on a fresh
 * page, and nothing else may change that state behind it.
 */
#include "pdf/painter.h"

#include <hpdf.h>

namespace pdf {

namespace {
// The header keeps the page as void*; this casts it back to an HPDF_Page.
HPDF_Page P(void* p) { return static_cast<HPDF_Page>(p); }
}  // namespace

Painter::Painter(void* page, void* const* fonts, double pageHeight)
    : page_(page), fonts_(fonts), pageHeight_(pageHeight) {}

void Painter::setFill(Color c) {
    if (c == fill_) return;
    fill_ = c;
    HPDF_Page_SetRGBFill(P(page_), c.r, c.g, c.b);
}

void Painter::setStroke(Color c) {
    if (c == stroke_) return;
    stroke_ = c;
    HPDF_Page_SetRGBStroke(P(page_), c.r, c.g, c.b);
}

void Painter::setLineWidth(double w) {
    if (w == lineWidth_) return;
    lineWidth_ = w;
    HPDF_Page_SetLineWidth(P(page_), w);
}

void Painter::fillRect(double x, double y, double w, double h, Color c) {
    setFill(c);
    // A top-down rectangle at y with height h has its PDF lower-left corner at py(y + h). On A4, y
    // = 40 and h = 20 give 841.89 - 60 = 781.89.
    HPDF_Page_Rectangle(P(page_), x, py(y + h), w, h);
    HPDF_Page_Fill(P(page_));
}

void Painter::strokeRect(double x, double y, double w, double h, double lineWidth, Color c) {
    // A non-positive width draws nothing and leaves the cached stroke state untouched.
    if (lineWidth <= 0) return;
    setStroke(c);
    setLineWidth(lineWidth);
    HPDF_Page_Rectangle(P(page_), x, py(y + h), w, h);
    HPDF_Page_Stroke(P(page_));
}

void Painter::roundedRect(double x, double y, double w, double h, double r, double lineWidth, Color stroke,
                          const Color* fill) {
    const bool doStroke = lineWidth > 0;
    if (!doStroke && !fill) return;
    if (fill) setFill(*fill);
    if (doStroke) {
        setStroke(stroke);
        setLineWidth(lineWidth);
    }
    HPDF_Page p = P(page_);
    // A zero or negative radius falls back to a plain rectangle path.
    if (r <= 0) {
        HPDF_Page_Rectangle(p, x, py(y + h), w, h);
    } else {
        // Quarter circles as cubic Beziers (control distance 0.5523 r).
        const double k = 0.5523 * r;
        // The path starts just past the bottom-left corner and runs counter-clockwise in PDF
        // space: bottom edge, bottom-right arc, right edge, top-right arc, top edge, top-left arc,
        // left edge, then the last arc back to the start.
        const double left = x, right = x + w, top = py(y), bottom = py(y + h);
        HPDF_Page_MoveTo(p, left + r, bottom);
        HPDF_Page_LineTo(p, right - r, bottom);
        HPDF_Page_CurveTo(p, right - r + k, bottom, right, bottom + r - k, right, bottom + r);
        HPDF_Page_LineTo(p, right, top - r);
        HPDF_Page_CurveTo(p, right, top - r + k, right - r + k, top, right - r, top);
        HPDF_Page_LineTo(p, left + r, top);
        HPDF_Page_CurveTo(p, left + r - k, top, left, top - r + k, left, top - r);
        HPDF_Page_LineTo(p, left, bottom + r);
        HPDF_Page_CurveTo(p, left, bottom + r - k, left + r - k, bottom, left + r, bottom);
        HPDF_Page_ClosePath(p);
    }
    // Fill and outline share one path; FillStroke paints the outline over the fill.
    if (fill && doStroke)
        HPDF_Page_FillStroke(p);
    else if (fill)
        HPDF_Page_Fill(p);
    else
        HPDF_Page_Stroke(p);
}

void Painter::line(double x1, double y1, double x2, double y2, double lineWidth, Color c) {
    if (lineWidth <= 0) return;
    setStroke(c);
    setLineWidth(lineWidth);
    HPDF_Page_MoveTo(P(page_), x1, py(y1));
    HPDF_Page_LineTo(P(page_), x2, py(y2));
    HPDF_Page_Stroke(P(page_));
}

void Painter::text(double x, double baseline, Face face, double size, Color c, const QByteArray& winAnsi) {
    // Empty text returns before any colour or text object is written.
    if (winAnsi.isEmpty()) return;
    setFill(c);
    HPDF_Page p = P(page_);
    HPDF_Page_BeginText(p);
    if (static_cast<int>(face) != face_ || size != size_) {
        face_ = static_cast<int>(face);
        size_ = size;
    }
    // The font is part of the text object's state in the content stream, so it is set in every
    // text object; libharu writes it only when it changed since the last one.
    HPDF_Page_SetFontAndSize(p, static_cast<HPDF_Font>(fonts_[face_]), size);
    // TextOut reads a NUL-terminated string. toWinAnsi never emits a zero byte, because code point
    // 0 becomes '?', so the whole text is drawn.
    HPDF_Page_TextOut(p, x, py(baseline), winAnsi.constData());
    HPDF_Page_EndText(p);
}

}  // namespace pdf
