// Helpers shared by the tests of every folder (header-only; the test build
// puts app/tests on the include path, so this is "common/test_support.h").
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <exception>

// The result of a future, waiting for it; a failed future rethrows its exception.
template <class T>
T await(QFuture<T> f) {
    return f.result();
}
inline void await(QFuture<void> f) { f.waitForFinished(); }

// The text of the exception `f` throws, or "" when it returns.
template <class F>
QString failureOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// A small reference data file: two materials and two analyses over them.
inline const QByteArray kSmallReferenceJson = R"({"materials": [
    {"name": "Pekerja", "unit": "OH", "price": 120000},
    {"name": "Semen Portland", "unit": "kg", "price": 1600}],
  "analyses": [
    {"code": "A.1", "name": "Galian Tanah Biasa", "unit": "m3", "items": [
        {"name": "Pekerja", "unit": "OH", "coefficient": 0.75, "price": 120000}]},
    {"code": "A.2", "name": "Acian", "unit": "m2", "items": [
        {"name": "Pekerja", "unit": "OH", "coefficient": 0.2, "price": 120000},
        {"name": "Semen Portland", "unit": "kg", "coefficient": 3.25, "price": 1600}]}]})";
