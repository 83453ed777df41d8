// Drawing on one page in top-down coordinates (y grows downwards from the page's top edge, in
// points). Keeps the last colour, font and line width so repeated settings cost nothing.
#pragma once

#include "pdf/fonts.h"

#include <QByteArray>

struct _HPDF_Doc_Rec;
struct _HPDF_Dict_Rec;

namespace pdf {

struct Color {
    double r = 0, g = 0, b = 0;
    static constexpr Color hex(unsigned rgb) {
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    }
    bool operator==(const Color&) const = default;
};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{1, 1, 1};

class Painter {
public:
    // page is an HPDF_Page, fonts the four HPDF_Font handles in Face order.
    Painter(void* page, void* const* fonts, double pageHeight);

    void fillRect(double x, double y, double w, double h, Color c);
    void strokeRect(double x, double y, double w, double h, double lineWidth, Color c);
    void roundedRect(double x, double y, double w, double h, double radius, double lineWidth, Color stroke,
                     const Color* fill);
    void line(double x1, double y1, double x2, double y2, double lineWidth, Color c);
    // Text with its baseline at y.
    void text(double x, double baseline, Face face, double size, Color c, const QByteArray& winAnsi);

private:
    void setFill(Color c);
    void setStroke(Color c);
    void setLineWidth(double w);
    double py(double y) const { return pageHeight_ - y; }

    void* page_;
    void* const* fonts_;
    double pageHeight_;
    Color fill_{kBlack}, stroke_{kBlack};
    double lineWidth_ = 1.0;
    int face_ = -1;
    double size_ = 0;
};

}  // namespace pdf
