#pragma once
// A provider scope over a fresh database file, for the master-data tests.

#include "common/wait.h"
#include "core/database/database_provider.h"
#include "features/rab/data/rab_repository_provider.h"
#include "orm/database.h"
#include "state/scope.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace venkora::testing {

template <class T>
T wait(QFuture<T> f) {
    f.waitForFinished();
    if constexpr (!std::is_void_v<T>) return f.result();
}

// The real repository with deleteClient failing, for the error paths.
class FailingDeleteRepository : public RabRepositoryImpl {
public:
    using RabRepositoryImpl::RabRepositoryImpl;
    QFuture<qint64> deleteClient(qint64) override {
        return orm::failedFuture<qint64>(std::make_exception_ptr(std::runtime_error("disk I/O error")));
    }
    QFuture<int> deleteClientWithoutProjects(qint64) override {
        return orm::failedFuture<int>(std::make_exception_ptr(std::runtime_error("disk I/O error")));
    }
};

struct MasterFixture {
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> db;
    state::Scope scope;

    explicit MasterFixture(bool failingDelete = false)
        : db(std::make_shared<AppDatabase>(dir.filePath(QStringLiteral("tarsimo.db")))) {
        scope.overrideWithValue(databaseProvider, db);
        if (failingDelete) {
            auto d = db;
            scope.overrideWith(rabRepositoryProvider,
                               [d](state::Ref&) { return std::make_shared<FailingDeleteRepository>(d); });
        }
    }
    ~MasterFixture() { db->close().waitForFinished(); }

    // Returns when the scope has run its rebuilds and the database has had nothing queued or
    // running for a few turns: what the last action started has finished. Before a check that
    // something did not happen.
    void settle() { QVERIFY(venkora::testing::settle(scope, *db)); }

    std::shared_ptr<RabRepository> repo() { return scope.read(rabRepositoryProvider); }

    qint64 unit(const QString& name) { return wait(repo()->addUnit(UnitsCompanion::insert({.name = name}))); }
    qint64 category(const QString& name) {
        return wait(repo()->addCategory(CategoriesCompanion::insert({.name = name})));
    }
    qint64 material(const QString& name, double price, qint64 unitId, qint64 categoryId) {
        return wait(repo()->addMaterial(
            MaterialsCompanion::insert({.name = name, .price = price, .unitId = unitId, .categoryId = categoryId})));
    }
    qint64 client(const QString& name, std::optional<QString> phone = std::nullopt,
                  std::optional<QString> address = std::nullopt) {
        return wait(repo()->addClient(
            ClientsCompanion::insert({.name = name, .phone = Value(phone), .address = Value(address)})));
    }
};

}  // namespace venkora::testing
