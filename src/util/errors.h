#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

// The failures that travel through the coroutines besides VantrelError (request_config.h).
// what() never holds request or answer bodies, tokens or passwords.

// Bytes that are not valid UTF-8 or not the JSON that was expected, or a record that does not
// have the shape its reader requires.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
    QString reason() const { return QString::fromStdString(what()); }
};

// A value that JSON cannot encode (a NaN or infinite number).
class EncodeError : public std::runtime_error {
public:
    explicit EncodeError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};

// No answer arrived: connection refused or dropped, host not found, TLS failed, ...
class TransportError : public std::runtime_error {
public:
    TransportError(int networkError, const QString &text)
        : std::runtime_error(text.toStdString()), m_networkError(networkError)
    {
    }
    // A QNetworkReply::NetworkError value.
    int networkError() const { return m_networkError; }

private:
    int m_networkError;
};

// The text of any exception for a log line.
QString errorText(const std::exception &error);

// The same for an error caught as an exception_ptr ("unknown error" for one that is no
// std::exception).
QString errorText(std::exception_ptr error);
