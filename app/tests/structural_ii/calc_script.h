#pragma once

// Drives a calculator session the way a user would and reads back what its
// result card shows. A step "key=text" types `text` into a field (replacing
// its text); "@key=value" chooses `value` in a selector or radio group.
// An expectation "id=text" checks the text of the result item with that id
// (a row's value, a statistic row's values joined by " | "); "+line" and
// "-start" check that the card has that line, or has no line beginning with
// `start` (a row's line reads "label: value").

#include "features/structural/calc_definition.h"

#include <QStringList>
#include <QTest>

#include <algorithm>
#include <optional>

namespace calc_script {

inline void run(venkora::CalcSession& session, const QStringList& steps) {
    for (const QString& step : steps) {
        const bool choose = step.startsWith(QLatin1Char('@'));
        const QString body = choose ? step.mid(1) : step;
        const qsizetype eq = body.indexOf(QLatin1Char('='));
        QVERIFY2(eq > 0, qPrintable(QStringLiteral("bad step ") + step));
        const QString key = body.left(eq);
        const QString value = body.mid(eq + 1);
        QVERIFY2(session.input(key), qPrintable(QStringLiteral("no input ") + key));
        if (choose)
            session.choose(key, value);
        else
            session.editText(key, value);
    }
}

inline std::optional<QString> itemText(const venkora::CalcResultView& view, const QString& id) {
    for (const auto* items : {&view.card, &view.below}) {
        for (const venkora::CalcResultItem& item : *items) {
            if (item.id != id) continue;
            if (item.kind == venkora::CalcItemKind::Stats) {
                QStringList values;
                for (const auto& s : item.stats) values << s.value;
                return values.join(QStringLiteral(" | "));
            }
            return item.text;
        }
    }
    return std::nullopt;
}

inline void check(const venkora::CalcSession& session, const QStringList& expected) {
    const venkora::CalcResultView view = session.view();
    const QStringList lines = venkora::calcViewLines(view);
    for (const QString& e : expected) {
        if (e.startsWith(QLatin1Char('+'))) {
            QVERIFY2(lines.contains(e.mid(1)),
                     qPrintable(QStringLiteral("missing line \"%1\" in\n%2").arg(e.mid(1), lines.join(u'\n'))));
        } else if (e.startsWith(QLatin1Char('-'))) {
            const QString start = e.mid(1);
            QVERIFY2(
                std::none_of(lines.begin(), lines.end(), [&start](const QString& l) { return l.startsWith(start); }),
                qPrintable(QStringLiteral("unexpected line \"%1\" in\n%2").arg(e.mid(1), lines.join(u'\n'))));
        } else {
            const qsizetype eq = e.indexOf(QLatin1Char('='));
            QVERIFY2(eq > 0, qPrintable(QStringLiteral("bad expectation ") + e));
            const auto text = itemText(view, e.left(eq));
            QVERIFY2(text.has_value(), qPrintable(QStringLiteral("no result item ") + e.left(eq)));
            QCOMPARE(*text, e.mid(eq + 1));
        }
    }
}

}  // namespace calc_script
