#pragma once

// The declarative description of a calculator page, and the session that
// runs one while its page is open. A calculator is a CalcDefinition: its
// inputs in screen order, a model (compute step + presentation step) and a
// few optional hooks. The widget page (presentation/calculator_page.h) only
// renders a CalcSession; every behaviour a user can observe - which field
// falls back to what, when results are recomputed, zeroed or kept - lives
// here and can be driven without a window.
//
// Behaviour shared by every calculator:
//  - every edit of a field's text, every choice in a selector or radio group
//    and every flip of a switch stores the new input first, then runs the
//    definition's onChange hook (if any), then recomputes;
//  - opening a page does not compute (the results are the model's initial
//    values) unless the definition sets computeOnOpen;
//  - a session lives exactly as long as its page (or tab): closing the page
//    or leaving the tab discards it, so reopening starts from the initial
//    values.

#include "features/structural/calc_common.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace venkora {

// ---------------------------------------------------------------------------
// Current inputs of one open calculator

class CalcForm {
public:
    // Raw text of a number or whole-number field ("" when unknown).
    QString text(const QString& key) const;
    // The field's text read as a number, or `fallback` when it is not one.
    double number(const QString& key, double fallback) const;
    // The field's text read as a whole number, or `fallback`.
    qint64 whole(const QString& key, qint64 fallback) const;
    // Current value of a selector or radio group.
    QString choice(const QString& key) const;
    // Current position of a switch.
    bool isOn(const QString& key) const;

    void setText(const QString& key, const QString& text);
    void setChoice(const QString& key, const QString& value);
    void setOn(const QString& key, bool on);

private:
    QHash<QString, QString> texts_;
    QHash<QString, QString> choices_;
    QHash<QString, bool> switches_;
};

// ---------------------------------------------------------------------------
// Inputs

enum class CalcInputKind {
    Number,    // text field read by parseCalcNumber with a fallback
    Whole,     // text field read by parseCalcWhole with a fallback
    Selector,  // drop-down over options
    Radio,     // radio buttons side by side over options
    Switch,    // on/off switch; `help` is the line under it
    Info,      // information card (label is its text; may hold "\n")
    Text,      // a plain grey line among the inputs (label is its text)
    Heading,   // a bold line among the inputs (label is its text)
    Divider,   // a thin horizontal line between inputs
    Arrow,     // a downward arrow, centred, between two rows of inputs
    Result,    // where the result card's items stand among the inputs (while shown)
};

struct CalcOption {
    QString value;  // what the form stores
    QString label;  // what the user sees; empty means the value itself
    QString shown() const { return label.isEmpty() ? value : label; }
};

std::vector<CalcOption> calcOptions(const QStringList& values);

struct CalcInput {
    CalcInputKind kind = CalcInputKind::Number;
    QString key;  // form key; the widget is named "<kind>.<key>" (see calculator_page.h)
    QString label;
    QString suffix;
    QString help;
    QString initial;  // initial text / choice; "1" turns a switch on
    std::vector<CalcOption> options;
    // Consecutive inputs with the same row number (>= 0) stand side by side.
    int row = -1;
    // Relative width inside a row (default 1).
    int stretch = 1;

    // Optional dynamic look, evaluated after every change.
    std::function<QString(const CalcForm&)> labelFn;
    std::function<QString(const CalcForm&)> suffixFn;
    std::function<QString(const CalcForm&)> helpFn;
    std::function<bool(const CalcForm&)> visibleFn;
    std::function<std::vector<CalcOption>(const CalcForm&)> optionsFn;

    QString labelFor(const CalcForm& f) const { return labelFn ? labelFn(f) : label; }
    QString suffixFor(const CalcForm& f) const { return suffixFn ? suffixFn(f) : suffix; }
    QString helpFor(const CalcForm& f) const { return helpFn ? helpFn(f) : help; }
    bool visibleFor(const CalcForm& f) const { return visibleFn ? visibleFn(f) : true; }
    std::vector<CalcOption> optionsFor(const CalcForm& f) const { return optionsFn ? optionsFn(f) : options; }

    // Fluent helpers for the optional parts.
    CalcInput& inRow(int r, int s = 1) {
        row = r;
        stretch = s;
        return *this;
    }
    CalcInput& withHelp(QString h) {
        help = std::move(h);
        return *this;
    }
    CalcInput& visibleWhen(std::function<bool(const CalcForm&)> fn) {
        visibleFn = std::move(fn);
        return *this;
    }
    CalcInput& labelBy(std::function<QString(const CalcForm&)> fn) {
        labelFn = std::move(fn);
        return *this;
    }
    CalcInput& suffixBy(std::function<QString(const CalcForm&)> fn) {
        suffixFn = std::move(fn);
        return *this;
    }
    CalcInput& helpBy(std::function<QString(const CalcForm&)> fn) {
        helpFn = std::move(fn);
        return *this;
    }
    CalcInput& optionsBy(std::function<std::vector<CalcOption>(const CalcForm&)> fn) {
        optionsFn = std::move(fn);
        return *this;
    }
};

CalcInput calcNumberField(const QString& key, const QString& label, const QString& suffix = {},
                          const QString& initial = {});
CalcInput calcWholeField(const QString& key, const QString& label, const QString& suffix = {},
                         const QString& initial = {});
CalcInput calcSelector(const QString& key, const QString& label, std::vector<CalcOption> options,
                       const QString& initial);
CalcInput calcRadio(const QString& key, std::vector<CalcOption> options, const QString& initial);
CalcInput calcSwitch(const QString& key, const QString& label, bool initiallyOn = false);
CalcInput calcInfo(const QString& text);
CalcInput calcTextLine(const QString& text);
// A downward arrow between two rows of inputs.
CalcInput calcArrow();
// The place of the result among the inputs: while it is shown, the result
// card's items stand here and the card itself is hidden.
CalcInput calcResultSlot();
CalcInput calcInputHeading(const QString& text);
CalcInput calcInputDivider();

// ---------------------------------------------------------------------------
// Model: the results a page shows, with the compute and presentation steps

class CalcModel {
public:
    virtual ~CalcModel() = default;
    // Runs the compute step on the current inputs and applies its outcome.
    virtual void calculate(const CalcForm& form) = 0;
    // The result card of the current results.
    virtual CalcResultView view(const CalcForm& form) const = 0;
};

using CalcModelFactory = std::function<std::unique_ptr<CalcModel>()>;

template <typename R>
class CalcModelOf final : public CalcModel {
public:
    using Compute = std::function<CalcResult<R>(const CalcForm&)>;
    using Present = std::function<CalcResultView(const R&, const CalcForm&)>;

    CalcModelOf(Compute compute, Present present, R initial)
        : compute_(std::move(compute)), present_(std::move(present)), results_(std::move(initial)) {}

    void calculate(const CalcForm& form) override { applyCalcResult(compute_(form), results_); }
    CalcResultView view(const CalcForm& form) const override { return present_(results_, form); }

private:
    Compute compute_;
    Present present_;
    R results_;
};

// A factory that makes a fresh model (results = `initial`) for each opening.
template <typename R>
CalcModelFactory calcModel(typename CalcModelOf<R>::Compute compute, typename CalcModelOf<R>::Present present,
                           R initial = R{}) {
    return [compute = std::move(compute), present = std::move(present), initial = std::move(initial)] {
        return std::make_unique<CalcModelOf<R>>(compute, present, initial);
    };
}

// ---------------------------------------------------------------------------
// Definitions

struct CalcDefinition {
    QString title;                  // page title bar, or the tab's title inside a tabbed page
    std::vector<CalcInput> inputs;  // screen order
    CalcModelFactory model;
    bool computeOnOpen = false;  // run the compute step once when the session starts
    bool inputsInCard = false;   // show the inputs inside the result card, above its items
    // Runs after an input changed and before recomputing; may adjust other
    // inputs (reset a dependent selection). Optional.
    std::function<void(const QString& changedKey, CalcForm& form)> onChange;
};

// A page of two (or more) calculators under one title, one per tab. Each
// tab is its own definition (its title is the tab's caption); leaving a tab
// discards its session.
struct CalcTabbedDefinition {
    QString title;
    std::vector<CalcDefinition> tabs;
};

// ---------------------------------------------------------------------------
// Session: one open calculator

class CalcSession {
public:
    explicit CalcSession(CalcDefinition definition);

    const CalcDefinition& definition() const { return definition_; }
    const CalcForm& form() const { return form_; }

    // User actions; each stores the input, runs onChange and recomputes.
    void editText(const QString& key, const QString& text);
    void choose(const QString& key, const QString& value);
    void setSwitch(const QString& key, bool on);

    CalcResultView view() const;

    // The input of `key`, or nullptr.
    const CalcInput* input(const QString& key) const;

private:
    void changed(const QString& key);

    CalcDefinition definition_;
    CalcForm form_;
    std::unique_ptr<CalcModel> model_;
};

// Texts of a result view, flattened for checks and logs: one line per item,
// "label: text" for rows, stats joined by " | ".
QStringList calcViewLines(const CalcResultView& view);

}  // namespace venkora
