#pragma once
// A failure raised by the application's own services: what() reads
// "Exception: " followed by the Indonesian message, as pages show it after
// their failure sentence; message() is the message alone.

#include <QString>

#include <stdexcept>

namespace venkora {

class AppException : public std::runtime_error {
public:
    explicit AppException(const QString& message)
        : std::runtime_error((QStringLiteral("Exception: ") + message).toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace venkora
