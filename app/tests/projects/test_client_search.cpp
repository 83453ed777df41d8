// The client picker's filter: which clients a search text keeps, and in which order.
#include "features/projects/providers/client_search.h"

#include <QtTest>

using namespace venkora;

class TestClientSearch : public QObject {
    Q_OBJECT
private slots:
    void filter_data();
    void filter();
};

// Each row lists the names it expects in the order of the input list, so a row also checks that
// the filter keeps that order. The rows with "jl. merdeka" and "SARI" show that a match ignores
// case and looks at the name, the address and the phone.
void TestClientSearch::filter_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty query keeps all in input order") << "" << QStringList{"Budi", "sari", "PT Maju", "Ani"};
    QTest::newRow("lower case finds an address in capitals") << "jl. merdeka" << QStringList{"sari"};
    QTest::newRow("capitals find a lower-case name") << "SARI" << QStringList{"sari"};
    // "0812" appears in the phone of client 1 ("0812-111") and in the phone of client 3 ("+62 812
    // 0812"). Client 2 has no phone and client 4 has an empty phone, so neither is kept.
    QTest::newRow("digits find phone numbers") << "0812" << QStringList{"Budi", "PT Maju"};
    QTest::newRow("order kept across fields") << "a" << QStringList{"Budi", "sari", "PT Maju", "Ani"};
    QTest::newRow("a space is not trimmed") << " maju" << QStringList{"PT Maju"};
    QTest::newRow("missing address and phone count as empty") << "bandung" << QStringList{"PT Maju"};
    QTest::newRow("no match") << "xyz" << QStringList{};
}

void TestClientSearch::filter() {
    QFETCH(QString, query);
    QFETCH(QStringList, names);
    // Client 2 has no phone, and client 4 has an empty phone and no address, so the rows cover
    // fields that are absent as well as fields that are empty.
    const QList<Client> clients{
        Client{.id = 1, .name = "Budi", .phone = QString("0812-111"), .address = QString("Jl. Mawar")},
        Client{.id = 2, .name = "sari", .phone = std::nullopt, .address = QString("JL. MERDEKA 5")},
        Client{.id = 3, .name = "PT Maju", .phone = QString("+62 812 0812"), .address = QString("Bandung")},
        Client{.id = 4, .name = "Ani", .phone = QString(""), .address = std::nullopt},
    };
    QStringList got;
    // Only the names are collected, so two matches that come back in swapped order fail the
    // QCOMPARE.
    for (const Client& c : filterClients(clients, query)) got << c.name;
    QCOMPARE(got, names);
}

// No widget is built here, so the guiless main without a widget application is enough.
QTEST_GUILESS_MAIN(TestClientSearch)
#include "test_client_search.moc"
