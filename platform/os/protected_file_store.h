#pragma once
// os::SecureStore over files in one folder: each name is one file, mode
// 0600, written whole and atomically, its content protected by the
// DataProtector whose key lives in the same folder.

#include "os/data_protector.h"
#include "os/plugin_services.h"

#include <QString>

namespace os {

class ProtectedFileStore final : public SecureStore {
public:
    explicit ProtectedFileStore(QString folder);

    std::optional<QByteArray> read(const QString& name) override;
    ServiceResult write(const QString& name, const QByteArray& value) override;
    bool remove(const QString& name) override;

    QString folder() const { return folder_; }
    // The file of `name`, or empty when the name is not a plain word
    // (letters, digits, "_" and "-").
    QString pathOf(const QString& name) const;

private:
    QString folder_;
    DataProtector protector_;
};

}  // namespace os
