/*
 * Runs one open calculator from its declarative definition. CalcForm keeps the current inputs in
 * three key-indexed tables for texts, choices and switches. CalcSession seeds the form from each
 * input's initial value and builds a fresh model from the definition's factory. On every user
 * action it stores the new input, runs onChange, then recomputes. The input builders fill a
 * CalcInput of one kind each, and calcViewLines flattens a result view into plain lines for checks
 * and logs.
 */
#include "features/structural/calc_definition.h"

namespace venkora {

// A key never set reads as "" from QHash::value, so number and whole then return their fallback
// and choice returns "" as well.
QString CalcForm::text(const QString& key) const { return texts_.value(key); }

double CalcForm::number(const QString& key, double fallback) const {
    return readCalcNumber(texts_.value(key), fallback);
}

qint64 CalcForm::whole(const QString& key, qint64 fallback) const { return readCalcWhole(texts_.value(key), fallback); }

QString CalcForm::choice(const QString& key) const { return choices_.value(key); }

bool CalcForm::isOn(const QString& key) const { return switches_.value(key, false); }

// insert replaces any earlier value under the same key, so each key holds only the latest input.
void CalcForm::setText(const QString& key, const QString& text) { texts_.insert(key, text); }

void CalcForm::setChoice(const QString& key, const QString& value) { choices_.insert(key, value); }

void CalcForm::setOn(const QString& key, bool on) { switches_.insert(key, on); }

std::vector<CalcOption> calcOptions(const QStringList& values) {
    std::vector<CalcOption> out;
    out.reserve(values.size());
    // An empty label makes CalcOption::shown display the value itself.
    for (const QString& v : values) out.push_back({v, {}});
    return out;
}

namespace {
CalcInput makeInput(CalcInputKind kind, const QString& key, const QString& label) {
    CalcInput in;
    in.kind = kind;
    in.key = key;
    in.label = label;
    return in;
}
}  // namespace

CalcInput calcNumberField(const QString& key, const QString& label, const QString& suffix, const QString& initial) {
    CalcInput in = makeInput(CalcInputKind::Number, key, label);
    in.suffix = suffix;
    in.initial = initial;
    return in;
}

CalcInput calcWholeField(const QString& key, const QString& label, const QString& suffix, const QString& initial) {
    CalcInput in = makeInput(CalcInputKind::Whole, key, label);
    in.suffix = suffix;
    in.initial = initial;
    return in;
}

CalcInput calcSelector(const QString& key, const QString& label, std::vector<CalcOption> options,
                       const QString& initial) {
    CalcInput in = makeInput(CalcInputKind::Selector, key, label);
    in.options = std::move(options);
    in.initial = initial;
    return in;
}

CalcInput calcRadio(const QString& key, std::vector<CalcOption> options, const QString& initial) {
    CalcInput in = makeInput(CalcInputKind::Radio, key, {});
    in.options = std::move(options);
    in.initial = initial;
    return in;
}

CalcInput calcSwitch(const QString& key, const QString& label, bool initiallyOn) {
    CalcInput in = makeInput(CalcInputKind::Switch, key, label);
    // The session turns a switch on only for an initial of exactly "1", so this empty text means
    // off.
    in.initial = initiallyOn ? QStringLiteral("1") : QString();
    return in;
}

CalcInput calcInfo(const QString& text) { return makeInput(CalcInputKind::Info, {}, text); }

CalcInput calcTextLine(const QString& text) { return makeInput(CalcInputKind::Text, {}, text); }
CalcInput calcArrow() { return makeInput(CalcInputKind::Arrow, {}, {}); }
CalcInput calcResultSlot() { return makeInput(CalcInputKind::Result, {}, {}); }

CalcInput calcInputHeading(const QString& text) { return makeInput(CalcInputKind::Heading, {}, text); }

CalcInput calcInputDivider() { return makeInput(CalcInputKind::Divider, {}, {}); }

CalcSession::CalcSession(CalcDefinition definition) : definition_(std::move(definition)) {
    // Only the value-holding kinds get a form entry. The decorative kinds carry no key and are
    // skipped, so lookups for them fall to the form's defaults.
    for (const CalcInput& in : definition_.inputs) {
        switch (in.kind) {
            case CalcInputKind::Number:
            case CalcInputKind::Whole:
                form_.setText(in.key, in.initial);
                break;
            case CalcInputKind::Selector:
            case CalcInputKind::Radio:
                form_.setChoice(in.key, in.initial);
                break;
            case CalcInputKind::Switch:
                form_.setOn(in.key, in.initial == QLatin1String("1"));
                break;
            case CalcInputKind::Info:
            case CalcInputKind::Text:
            case CalcInputKind::Heading:
            case CalcInputKind::Divider:
            case CalcInputKind::Arrow:
            case CalcInputKind::Result:
                break;
        }
    }
    // The form is seeded before the model exists, so a computeOnOpen run reads the initial inputs.
    // Without computeOnOpen the model keeps the initial results its factory gave it, and without a
    // model nothing is ever computed.
    if (definition_.model) model_ = definition_.model();
    if (model_ && definition_.computeOnOpen) model_->calculate(form_);
}

void CalcSession::editText(const QString& key, const QString& text) {
    form_.setText(key, text);
    changed(key);
}

void CalcSession::choose(const QString& key, const QString& value) {
    form_.setChoice(key, value);
    changed(key);
}

void CalcSession::setSwitch(const QString& key, bool on) {
    form_.setOn(key, on);
    changed(key);
}

void CalcSession::changed(const QString& key) {
    // onChange runs before calculate, so an input it adjusts, such as a reset dependent choice, is
    // already in the form when the compute step reads it.
    if (definition_.onChange) definition_.onChange(key, form_);
    if (model_) model_->calculate(form_);
}

// Without a model the page gets an empty card and nothing below it.
CalcResultView CalcSession::view() const { return model_ ? model_->view(form_) : CalcResultView{}; }

const CalcInput* CalcSession::input(const QString& key) const {
    for (const CalcInput& in : definition_.inputs)
        if (!in.key.isEmpty() && in.key == key) return &in;
    return nullptr;
}

namespace {
void appendLines(const CalcResultItems& items, QStringList& out) {
    for (const CalcResultItem& i : items) {
        switch (i.kind) {
            case CalcItemKind::Divider:
                out << QStringLiteral("---");
                break;
            case CalcItemKind::Row:
                out << i.label + QStringLiteral(": ") + i.text;
                break;
            case CalcItemKind::Stats: {
                QStringList parts;
                for (const CalcStat& s : i.stats)
                    parts << (s.caption.isEmpty() ? s.value : s.value + QLatin1Char(' ') + s.caption);
                out << parts.join(QStringLiteral(" | "));
                break;
            }
            case CalcItemKind::Table:
                out << i.headers.join(QStringLiteral(" | "));
                for (const QStringList& r : i.rows) out << r.join(QStringLiteral(" | "));
                break;
            // Any kind not listed here, such as Heading, Note or Badge, writes only its text, so
            // flags like good and centred leave no trace in the lines.
            default:
                out << i.text;
                break;
        }
    }
}
}  // namespace

QStringList calcViewLines(const CalcResultView& view) {
    QStringList out;
    // The card's lines come before the items below it, matching the page's top-to-bottom order.
    appendLines(view.card, out);
    appendLines(view.below, out);
    return out;
}

}  // namespace venkora
