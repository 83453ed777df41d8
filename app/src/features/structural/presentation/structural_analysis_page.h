#pragma once

// The structural tools page: the catalogue of construction calculators as a
// two-column grid of square tiles. A tap on a tile pushes a fresh page of
// that calculator onto the branch navigator; the small information icon on a
// tile opens a dialog with the entry's description and nothing else.

#include "features/structural/presentation/calculator_page.h"
#include "ui/scaffold.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace venkora {

struct CalculatorEntry {
    QString id;                  // lower-case identifier; empty for "Kolom Praktis"
    QString title;               // tile caption and dialog title
    QString icon;                // icon name (see structural_icons.h)
    QColor color;                // accent of the tile's badge and icon
    QString desc;                // one sentence shown in the information dialog
    CalculatorPageBuilder page;  // builds a fresh page of the entry
};

class StructuralAnalysisPage : public ui::Scaffold {
    Q_OBJECT
public:
    // How a built page reaches the screen. By default it is pushed onto the
    // navigator that shows this page (the menu branch's), so the calculator
    // opens above the tools page with a back arrow.
    using PagePusher = std::function<void(QWidget* page)>;

    explicit StructuralAnalysisPage(QWidget* parent = nullptr);

    // The twenty entries in display order.
    static const std::vector<CalculatorEntry>& calculators();

    // Replaces the way pages are shown (tests, hosts without a navigator).
    void setPagePusher(PagePusher pusher);

private:
    // Opens the entry's page (what a tap on tile `index` does).
    void openEntry(int index);
    // Opens the entry's information dialog (what a tap on its icon does).
    void showInfo(int index);
    QWidget* buildTile(const CalculatorEntry& entry, int index);

    PagePusher pusher_;
};

// The placeholder page of "Balok/Sloof": title bar and the centred text
// "Coming Soon".
QWidget* createBeamCalculatorPage(QWidget* parent = nullptr);

}  // namespace venkora
