// Checks the delivered reference asset itself: its shape, its codes and prices, and that
// every keyword of the built-in project templates finds its intended analysis first.

#include "features/projects/data/project_template.h"
#include "template_targets.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

namespace {

// The macro is a string literal joined at compile time, so the file read is the one in the source
// tree.
QString assetPath() { return QStringLiteral(VENKORA_SOURCE_DIR "/app/assets/data/sni_analysis.json"); }

// The importer's categories for a material record name.
QString categoryOfName(const QString& name) {
    // The name is lowered first, so case does not matter. Labour words are tried before tool
    // words, so a name holding both kinds, such as "tukang alat", counts as Upah. A name matching
    // neither list is Material.
    const QString n = name.toLower();
    for (const char* w : {"pekerja", "tukang", "mandor", "kepala"})
        if (n.contains(QLatin1String(w))) return QStringLiteral("Upah");
    for (const char* w : {"sewa", "alat", "excavator", "molen", "vibro"})
        if (n.contains(QLatin1String(w))) return QStringLiteral("Alat");
    return QStringLiteral("Material");
}

// SQLite's LIKE '%kw%': ASCII letters compare without case.
bool likeContains(const QString& text, const QString& keyword) {
    // Only code points below 128 are lowered, as SQLite's LIKE does by default. "Beton" matches
    // "BETON", while an accented capital does not match its lower-case form.
    auto fold = [](QString s) {
        for (QChar& c : s)
            if (c.unicode() < 128) c = c.toLower();
        return s;
    };
    return fold(text).contains(fold(keyword));
}

}  // namespace

class TestSniAsset : public QObject {
    Q_OBJECT

    QJsonObject root_;

private slots:
    // The asset is parsed once, and root_ then serves every slot. A failure here ends the run,
    // since QtTest skips the remaining functions when initTestCase fails.
    void initTestCase() {
        QFile f(assetPath());
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.errorString()));
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
        QCOMPARE(err.error, QJsonParseError::NoError);
        QVERIFY(doc.isObject());
        root_ = doc.object();
        QVERIFY(root_.value("materials").isArray());
        QVERIFY(root_.value("analyses").isArray());
    }

    void materialsAreTypedPricedAndUnique() {
        QSet<QString> keys;
        for (const QJsonValue& v : root_.value("materials").toArray()) {
            QVERIFY(v.isObject());
            const QJsonObject m = v.toObject();
            const QString name = m.value("name").toString();
            QVERIFY2(m.value("name").isString() && !name.trimmed().isEmpty(), "material without name");
            QVERIFY2(m.value("unit").isString() && !m.value("unit").toString().trimmed().isEmpty(), qPrintable(name));
            QVERIFY2(m.value("price").isDouble() && m.value("price").toDouble() > 0, qPrintable(name));
            // The lowered name and unit are joined by "_", so Semen/kg and SEMEN/KG collide; the
            // importer merges that pair into one row.
            const QString key = name.toLower() + "_" + m.value("unit").toString().toLower();
            QVERIFY2(!keys.contains(key), qPrintable("duplicate material " + key));
            keys.insert(key);
        }
    }

    void analysesAreCompleteAndConsistentWithMaterials() {
        // Keyed the same way as the uniqueness check, which has already rejected duplicate keys.
        QHash<QString, double> priceByKey;
        for (const QJsonValue& v : root_.value("materials").toArray()) {
            const QJsonObject m = v.toObject();
            priceByKey.insert(m.value("name").toString().toLower() + "_" + m.value("unit").toString().toLower(),
                              m.value("price").toDouble());
        }
        const QJsonArray analyses = root_.value("analyses").toArray();
        // On failure, the message reports the actual count.
        QVERIFY2(analyses.size() >= 200, qPrintable(QString::number(analyses.size())));
        QSet<QString> codes, groups, usedKeys;
        for (const QJsonValue& v : analyses) {
            QVERIFY(v.isObject());
            const QJsonObject a = v.toObject();
            QVERIFY(a.value("code").isString() && a.value("name").isString() && a.value("unit").isString());
            const QString code = a.value("code").toString();
            const QString name = a.value("name").toString();
            QVERIFY2(!code.trimmed().isEmpty() && !name.trimmed().isEmpty() && !a.value("unit").toString().isEmpty(),
                     qPrintable(code + " " + name));
            QVERIFY2(!codes.contains(code), qPrintable("duplicate code " + code));
            codes.insert(code);
            // The code without its last dot-separated part: "A.1.2" gives "A.1", and "A.1" gives
            // "A".
            groups.insert(code.section('.', 0, -2));

            QVERIFY2(a.value("items").isArray() && !a.value("items").toArray().isEmpty(), qPrintable(code));
            bool hasLabour = false;
            for (const QJsonValue& iv : a.value("items").toArray()) {
                QVERIFY(iv.isObject());
                const QJsonObject it = iv.toObject();
                const QString itemName = it.value("name").toString();
                const QString where = code + " / " + itemName;
                QVERIFY2(it.value("name").isString() && !itemName.isEmpty(), qPrintable(where));
                QVERIFY2(it.value("coefficient").isDouble() && it.value("coefficient").toDouble() > 0,
                         qPrintable(where));
                QVERIFY2(it.value("price").isDouble() && it.value("price").toDouble() > 0, qPrintable(where));
                const QString key = itemName.toLower() + "_" + it.value("unit").toString().toLower();
                QVERIFY2(priceByKey.contains(key), qPrintable("not in the materials list: " + where));
                // Each item's price must be exactly the listed price of its material.
                QCOMPARE(it.value("price").toDouble(), priceByKey.value(key));
                // The listed material's category (from its name) is the one the item states.
                QCOMPARE(categoryOfName(itemName), it.value("category").toString());
                // Labour lines must use the unit OH, and each analysis needs at least one of them.
                if (it.value("category").toString() == "Upah") {
                    QCOMPARE(it.value("unit").toString(), QStringLiteral("OH"));
                    hasLabour = true;
                }
                // Every key added here has passed the contains check, so usedKeys is a subset of
                // priceByKey, and equal sizes mean equal sets.
                usedKeys.insert(key);
            }
            QVERIFY2(hasLabour, qPrintable("no labour line: " + code));
        }
        // The codes must fall into at least twelve distinct groups.
        QVERIFY2(groups.size() >= 12, qPrintable(QString::number(groups.size())));
        // Every listed material is used, so the import's clean-up removes none of them.
        QCOMPARE(usedKeys.size(), priceByKey.size());
    }

    // Collects the keywords in template, group and task order. The comparison needs the same
    // keywords as templateTargets lists, in the same order and with the same repeats.
    void everyTemplateKeywordHasATarget() {
        QStringList keywords;
        for (const auto& t : venkora::kDefaultTemplates)
            for (const auto& g : t.groups)
                for (const auto& task : g.tasks) keywords << task.keyword;
        QStringList targets;
        for (const auto& [keyword, expected] : templateTargets()) targets << keyword;
        QCOMPARE(keywords, targets);
    }

    void templateKeywordsFindTheirAnalysisFirst_data() {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expected");
        // One data row per keyword, named after it.
        for (const auto& [keyword, expected] : templateTargets())
            QTest::newRow(qPrintable(keyword)) << keyword << expected;
    }

    void templateKeywordsFindTheirAnalysisFirst() {
        QFETCH(QString, keyword);
        QFETCH(QString, expected);
        // Stays empty if no name matches, so a keyword without any match fails against its
        // expected name.
        QString first;
        // The order of the asset decides which match comes first.
        for (const QJsonValue& v : root_.value("analyses").toArray()) {
            const QString name = v.toObject().value("name").toString();
            if (likeContains(name, keyword)) {
                first = name;
                break;
            }
        }
        QCOMPARE(first, expected);
    }
};

QTEST_GUILESS_MAIN(TestSniAsset)
#include "test_sni_asset.moc"
