// Every icon the code names resolves to an SVG of the set (app/assets/icons):
// the names written in calls to the icon loader and the widgets that take
// an icon name, the result rows of the calculators, and the catalogue of the
// tools page.
#include "features/structural/presentation/structural_analysis_page.h"
#include "ui/icons.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Collects every .cpp and .h under app/src and platform in the source tree, searching subfolders
// too.
QStringList sources() {
    QStringList files;
    for (const char* root : {"/app/src", "/platform"}) {
        QDirIterator it(QStringLiteral(VENKORA_SOURCE_DIR) + QLatin1String(root),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
    }
    return files;
}

// The top-level arguments of the call whose '(' is at `open` in `text`.
QStringList arguments(const QString& text, qsizetype open) {
    // Walks from the '(' at `open`, counting paren depth and splitting on commas only at depth 1.
    // Text inside double quotes is taken whole. Example: `icon(f(a, b), "x,y")` yields "f(a, b)"
    // and "\"x,y\"". If the text ends before the closing ')', only the arguments completed so far
    // are returned.
    QStringList args;
    int depth = 0;
    bool quoted = false;
    QString current;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            current += c;
            // The character after a backslash is taken too, so an escaped quote does not end the
            // string.
            if (c == QLatin1Char('\\'))
                current += text[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        // The opening quote falls through and is appended like any other character.
        if (c == QLatin1Char('"')) quoted = true;
        if (c == QLatin1Char('(')) {
            if (depth++ == 0) continue;
        } else if (c == QLatin1Char(')')) {
            if (--depth == 0) {
                args << current.trimmed();
                return args;
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            args << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    return args;
}

QString literal(const QString& arg) {
    // Only an argument that is entirely a QStringLiteral of letters, digits and underscores
    // counts. Variables, concatenations and other expressions give an empty string and are skipped
    // by the caller.
    static const QRegularExpression re(QStringLiteral("^QStringLiteral\\(\"([A-Za-z0-9_]+)\"\\)$"));
    const auto m = re.match(arg);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

class TestIconNames : public QObject {
    Q_OBJECT
private slots:
    void namesInTheCodeResolve() {
        // Calls whose first argument is an icon name, and the fourth of a
        // calculator's result row.
        const QHash<QString, int> calls = {
            {QStringLiteral("icon"), 0},        {QStringLiteral("iconPixmap"), 0},
            {QStringLiteral("setIconName"), 0}, {QStringLiteral("setLeadingIcon"), 0},
            {QStringLiteral("IconButton"), 0},  {QStringLiteral("calcRow"), 3},
        };
        // The \b keeps longer names such as "myicon(" from matching. Each alternative is a key of
        // `calls`, so the lookup below always finds its index.
        static const QRegularExpression call(
            QStringLiteral("\\b(icon|iconPixmap|setIconName|setLeadingIcon|IconButton|calcRow)\\("));
        // Picks up the names returned from MenuIcon switch cases, which pass through no loader
        // call.
        static const QRegularExpression menuCase(
            QStringLiteral("case MenuIcon::\\w+: return QStringLiteral\\(\"([a-z_]+)\"\\)"));
        QSet<QString> missing;
        int checked = 0;
        for (const QString& path : sources()) {
            // icons.cpp and test sources are skipped.
            if (path.endsWith(QLatin1String("/icons.cpp")) || path.contains(QLatin1String("/tests/"))) continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto it = call.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                // capturedEnd(0) - 1 is the position of the matched '('.
                const QStringList args = arguments(text, m.capturedEnd(0) - 1);
                const int index = calls.value(m.captured(1));
                // A call with fewer arguments than the index, such as a declaration, is skipped.
                if (index >= args.size()) continue;
                const QString name = literal(args[index]);
                if (name.isEmpty()) continue;
                ++checked;
                if (!ui::hasIcon(name))
                    missing << name + QStringLiteral(" (") + path.section(QLatin1Char('/'), -2) + QLatin1Char(')');
            }
            for (auto it = menuCase.globalMatch(text); it.hasNext();) {
                const QString name = it.next().captured(1);
                ++checked;
                if (!ui::hasIcon(name)) missing << name + QStringLiteral(" (menu)");
            }
        }
        // A floor on the number of names checked, so the test fails if the scan finds nearly
        // nothing, for example when the folders or call names move, instead of passing empty.
        QVERIFY2(checked > 30, qPrintable(QString::number(checked)));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringList(missing.values()).join(QStringLiteral(", "))));
    }

    void catalogueIconsResolve() {
        for (const auto& entry : venkora::StructuralAnalysisPage::calculators())
            QVERIFY2(ui::hasIcon(entry.icon), qPrintable(entry.title + QStringLiteral(": ") + entry.icon));
    }

    // Every icon in the set must be a 24 × 24 viewBox with no text element, drawn with a 2-wide
    // currentColor stroke or a currentColor fill, so it takes the theme's colour.
    void setIsOneOutlinedStyle() {
        // Each file is a 24 × 24 drawing in currentColor: never a glyph of a font.
        const QStringList names = ui::iconNames();
        QVERIFY(names.size() >= 80);
        for (const QString& n : names) {
            QFile file(QStringLiteral(":/icons/%1.svg").arg(n));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray svg = file.readAll();
            QVERIFY2(svg.contains("viewBox='0 0 24 24'"), qPrintable(n));
            QVERIFY2(!svg.contains("<text"), qPrintable(n));
            QVERIFY2(svg.contains("stroke='currentColor' stroke-width='2'") || svg.contains("fill='currentColor'"),
                     qPrintable(n));
        }
        // Makes sure hasIcon can answer false, so the positive checks above mean something.
        QVERIFY(!ui::hasIcon(QStringLiteral("no_such_icon")));
    }
};

QTEST_MAIN(TestIconNames)
#include "test_icon_names.moc"
