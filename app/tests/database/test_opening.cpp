// Opening a file that SQLite cannot use: the request fails with SQLite's text, and the next
// request opens the file again instead of repeating the first failure.
#include "core/database/app_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace venkora;

namespace {

QString failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

class TestOpening : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void unusableFileIsTriedAgain();
};

void TestOpening::unusableFileIsTriedAgain() {
    const QString path = dir_.filePath("tarsimo.db");
    {
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    AppDatabase db(path);
    QCOMPARE(failureOf([&] { db.select(db.units()).waitForFinished(); }),
             QString("Berkas ini bukan database yang valid atau sudah rusak"));

    // The user puts a sound file in its place (here: none, so a new one is made).
    QVERIFY(QFile::remove(path));
    QCOMPARE(failureOf([&] { db.insert(db.units(), UnitsCompanion::insert({.name = "kg"})).waitForFinished(); }),
             QString());
    const auto units = db.select(db.units()).result();
    QCOMPARE(units.size(), 1);
    QCOMPARE(units.first().name, QString("kg"));
}

QTEST_GUILESS_MAIN(TestOpening)
#include "test_opening.moc"
