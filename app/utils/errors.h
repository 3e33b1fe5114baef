#pragma once

#include <QString>
#include <exception>
#include <string>

// Base of the errors that services raise. The message is the text the user sees
// (Dutch, or as the catalogue gives it) after the failure phrase of the action.
class AppException : public std::exception
{
public:
    explicit AppException(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// A value of the wrong kind in a row map or a JSON document.
class TypeError : public AppException
{
public:
    using AppException::AppException;
};

// Malformed input text (JSON, numbers, dates).
class FormatException : public AppException
{
public:
    using AppException::AppException;
};

// A failure of the database engine; the message says the cause in Dutch (sql_error_text.h).
class DatabaseException : public AppException
{
public:
    using AppException::AppException;
};

// Work that the user stopped with "Annuleren"; what it had changed is undone.
class CancelledException : public AppException
{
public:
    CancelledException() : AppException(QStringLiteral("Geannuleerd")) {}
};

// The text of any exception, for the snack bar after the action's failure phrase.
inline QString errorText(const std::exception &e)
{
    if (auto app = dynamic_cast<const AppException *>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}

// The text of a failure carried out of a background call: errorText of an exception, else
// "onbekende fout".
inline QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("onbekende fout");
    }
}

// A failure of the Metrel tester link; the message is what the measure dialog shows.
class MetrelBlackBoxException : public AppException
{
public:
    using AppException::AppException;
};

// A failure of the serial-port library itself; the message carries the library's own text.
class SerialPortException : public AppException
{
public:
    using AppException::AppException;
};

// Bytes of a radiometric image that its reader cannot take; the message is the Dutch text shown
// for a file that is not a usable thermal image.
class ThermalFormatError : public AppException
{
public:
    using AppException::AppException;
};
