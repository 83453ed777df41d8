#pragma once

// The one calculator page: it renders a CalcDefinition (calc_definition.h)
// as plain widgets and forwards every edit to its CalcSession, then redraws
// the inputs' dynamic looks and the result card. Nothing is computed when the
// page opens unless the definition asks for it.
//
// Widget names, for tests and styling:
//   "field.<key>"          QLineEdit of a number / whole-number field
//   "label.<key>"          QLabel above an input (its current label)
//   "help.<key>"           QLabel under an input or switch (its help line)
//   "suffix.<key>"         QLabel of a field's unit at its right end
//   "selector.<key>"       QComboBox of a selector (item data = option value)
//   "radio.<key>.<value>"  ui::RadioButton of a radio group
//   "switch.<key>"         ui::Switch of a switch
//   "info"                 the information card's QLabel
//   "resultCard"           the QFrame holding the result card
//   "result.<id>"          QLabel of a result item that has an id
//   "calculatorTabs"       QTabBar of a tabbed page
//   "calculatorView"       the scrolling body of one calculator
//
// A tabbed page also changes tab on a horizontal swipe (mouse drag) over its
// body; the tab that is left is destroyed with its inputs and results.

#include "features/structural/calc_definition.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <memory>

class QTabBar;
class QVBoxLayout;

namespace venkora {

// Builds one fresh page for a catalogue tile. Every call makes a new page
// with a new state, so a reopened tile starts from the initial values.
using CalculatorPageBuilder = std::function<QWidget*()>;

// The scrolling body of one calculator: its inputs and result card. Owns the
// session; destroying the view discards every input and result.
class CalculatorView : public QScrollArea {
    Q_OBJECT
public:
    explicit CalculatorView(CalcDefinition definition, QWidget* parent = nullptr);
    ~CalculatorView() override;

private:
    // Redraws the inputs' dynamic looks and the result card from the session.
    void refresh();

    struct Impl;
    std::unique_ptr<Impl> d;
};

// A page (title bar with back arrow, body) for a single calculator.
QWidget* createCalculatorPage(CalcDefinition definition, QWidget* parent = nullptr);

// A page with a tab bar under the title; the body shows the selected tab's
// calculator. Switching tabs discards the tab that is left.
QWidget* createTabbedCalculatorPage(CalcTabbedDefinition definition, QWidget* parent = nullptr);

// A page with a title bar and arbitrary content (used by the placeholder).
QWidget* createTitledPage(const QString& title, QWidget* content, QWidget* parent = nullptr);

// Builders for the catalogue: each call of the returned function evaluates
// the definition afresh and builds a new page.
CalculatorPageBuilder calculatorPage(std::function<CalcDefinition()> definition);
CalculatorPageBuilder tabbedCalculatorPage(std::function<CalcTabbedDefinition()> definition);

}  // namespace venkora
