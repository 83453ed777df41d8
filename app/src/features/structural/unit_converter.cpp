/*
 * Converts a value between the units of one category through that category's base unit, and also
 * offers a rebar category that turns a diameter into kg per metre. The category and unit tables
 * are searched by name. Changing the category resets both unit selectors to its first and second
 * units. Outside the rebar category the form shows the unit selectors, the arrow and the result
 * slot; inside it, a caption and a relabelled value field appear instead.
 */
#include "features/structural/unit_converter.h"

#include "features/structural/steel_calculator.h"

namespace venkora {

namespace {

const ConverterCategory* findCategory(const QString& name) {
    for (const auto& c : kConverterCategories)
        if (c.name == name) return &c;
    // No match returns null, and callers treat that as no conversion.
    return nullptr;
}

const ConverterUnit* findUnit(const ConverterCategory& category, const QString& name) {
    for (const auto& u : category.units)
        if (u.name == name) return &u;
    return nullptr;
}

bool isRebar(const QString& category) { return category == kRebarCategory; }

}  // namespace

QStringList converterUnitNames(const QString& category) {
    // The rebar category has a single pseudo-unit, so its to-unit is empty.
    if (isRebar(category)) return {kRebarUnit.toString()};
    QStringList names;
    if (const auto* c = findCategory(category))
        for (const auto& u : c->units) names << u.name.toString();
    return names;
}

QString converterFromUnitFor(const QString& category) {
    const QStringList names = converterUnitNames(category);
    return names.isEmpty() ? QString() : names.front();
}

QString converterToUnitFor(const QString& category) {
    const QStringList names = converterUnitNames(category);
    // A category with only one unit has no second unit, so its to-unit is empty.
    return names.size() > 1 ? names.at(1) : QString();
}

double converterToBase(const ConverterUnit& unit, double value) {
    // divideToBase decides whether the factor divides or multiplies into base units.
    // converterFromBase applies the inverse, so converting a unit to itself returns the value up
    // to rounding.
    return unit.divideToBase ? value / unit.factor : value * unit.factor;
}

double converterFromBase(const ConverterUnit& unit, double baseValue) {
    return unit.divideToBase ? baseValue * unit.factor : baseValue / unit.factor;
}

CalcResult<ConverterResults> computeConversion(const ConverterInputs& in) {
    // The rebar category ignores the unit names: a value of 10 (mm) gives 0.6165 kg/m.
    if (isRebar(in.category)) return CalcResult<ConverterResults>::computed({steelWeightPerMetre(in.value)});
    const auto* category = findCategory(in.category);
    const ConverterUnit* from = category ? findUnit(*category, in.fromUnit) : nullptr;
    const ConverterUnit* to = category ? findUnit(*category, in.toUnit) : nullptr;
    // An unknown category or unit name keeps the shown result.
    if (!from || !to) return CalcResult<ConverterResults>::unchanged();
    return CalcResult<ConverterResults>::computed({converterFromBase(*to, converterToBase(*from, in.value))});
}

CalcResultView presentConversion(const ConverterResults& r, const QString& category) {
    CalcResultView view;
    // Rebar results show three decimals with kg/m, and standard results show four decimals in a
    // box.
    if (isRebar(category)) {
        view.card = {calcText(QStringLiteral("Berat per Meter:")),
                     calcBigValue(formatFixed(r.result, 3) + QStringLiteral(" kg/m"), QStringLiteral("result"))};
    } else {
        view.card = {calcBox(formatFixed(r.result, 4), QStringLiteral("result"))};
    }
    return view;
}

CalcDefinition unitConverterDefinition() {
    using namespace converter_keys;
    const QString firstCategory = kConverterCategories[0].name.toString();
    QStringList categories;
    for (const auto& c : kConverterCategories) categories << c.name.toString();
    // The unit selectors, the arrow and the result slot are hidden in the rebar view.
    const auto standardView = [](const CalcForm& f) { return !isRebar(f.choice(category)); };
    const auto unitOptions = [](const CalcForm& f) { return calcOptions(converterUnitNames(f.choice(category))); };

    CalcDefinition def;
    def.title = QStringLiteral("Konversi Satuan Sipil");
    def.inputs = {
        calcSelector(category, QStringLiteral("Kategori"), calcOptions(categories), firstCategory),
        calcTextLine(QStringLiteral("Konversi Diameter Besi ke Berat per Meter")).visibleWhen([](const CalcForm& f) {
            return isRebar(f.choice(category));
        }),
        // One field for both views: its text stays when the category changes.
        calcNumberField(value, QStringLiteral("Nilai"))
            .inRow(0)
            .labelBy([](const CalcForm& f) {
                return isRebar(f.choice(category)) ? QStringLiteral("Diameter Besi") : QStringLiteral("Nilai");
            })
            .suffixBy([](const CalcForm& f) { return isRebar(f.choice(category)) ? QStringLiteral("mm") : QString(); }),
        calcSelector(from, {}, calcOptions(converterUnitNames(firstCategory)), converterFromUnitFor(firstCategory))
            .inRow(0, 2)
            .visibleWhen(standardView)
            .optionsBy(unitOptions),
        calcArrow().visibleWhen(standardView),
        // The result box beside the to-unit selector, which is the wider.
        calcResultSlot().inRow(1).visibleWhen(standardView),
        calcSelector(to, {}, calcOptions(converterUnitNames(firstCategory)), converterToUnitFor(firstCategory))
            .inRow(1, 2)
            .visibleWhen(standardView)
            .optionsBy(unitOptions),
    };
    def.onChange = [](const QString& key, CalcForm& f) {
        if (key != category) return;
        // Both units are reset on a category change, because the old unit names may not exist in
        // the new category's list.
        f.setChoice(from, converterFromUnitFor(f.choice(category)));
        f.setChoice(to, converterToUnitFor(f.choice(category)));
    };
    def.model = calcModel<ConverterResults>(
        [](const CalcForm& f) {
            // The category and the units are the selectors' stored texts, which computeConversion
            // matches by name.
            return computeConversion({f.choice(category), f.choice(from), f.choice(to), f.number(value, 0)});
        },
        [](const ConverterResults& r, const CalcForm& f) { return presentConversion(r, f.choice(category)); });
    return def;
}

}  // namespace venkora
