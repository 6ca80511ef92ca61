#pragma once

#include <QString>
#include <stdexcept>

// The one exception type the system throws for failures a user should read: its message is
// shown as it stands in a "系统提示" box or a red log line.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    QString message() const { return m_message; }

private:
    QString m_message;
};
