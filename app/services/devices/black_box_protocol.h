#pragma once

// The text layer of the Metrel tester's remote-control ("Black Box") line protocol: the lines
// that we send, and the typed messages that the tester's lines become. No input or output here.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// One semicolon-separated item of a received line: NAME [ID] [= VALUE] ["TEXT"].
struct BlackBoxField
{
    QString name;
    std::optional<QString> id;
    std::optional<QString> value;
    std::optional<QString> text;

    // id read as a decimal integer.
    std::optional<int> intId() const;
    static BlackBoxField parse(const QString &item);
    // Diagnostics: NAME ID = VALUE "TEXT", each part only when present.
    QString toString() const;
};

enum class BlackBoxValueKind { parameter, limit, extendedParameter, result };
// P, L, X or R: the label prefix of a value without a name.
QChar blackBoxValuePrefix(BlackBoxValueKind kind);

enum class BlackBoxMsgType { ask, notification, custom, textKeyboard, numericKeyboard };

// A received line that begins with "BB". The kinds below derive from it; use as<T>() to ask.
class BlackBoxMessage
{
public:
    explicit BlackBoxMessage(QString raw) : m_raw(std::move(raw)) {}
    virtual ~BlackBoxMessage() = default;

    // The line after trimming.
    const QString &raw() const { return m_raw; }
    template <typename T> const T *as() const { return dynamic_cast<const T *>(this); }

    // Null for an empty line or one that does not begin with "BB".
    static std::shared_ptr<const BlackBoxMessage> parse(const QString &line);

private:
    QString m_raw;
};
using BlackBoxMessagePtr = std::shared_ptr<const BlackBoxMessage>;

class BlackBoxDone : public BlackBoxMessage
{
public:
    using BlackBoxMessage::BlackBoxMessage;
};

class BlackBoxError : public BlackBoxMessage
{
public:
    BlackBoxError(QString raw, int code, QString text)
        : BlackBoxMessage(std::move(raw)), m_code(code), m_text(std::move(text))
    {
    }
    int code() const { return m_code; }
    const QString &text() const { return m_text; }
    // "Fout <code>", the known text of the code, the tester's own text, joined by " – ".
    QString message() const;
    // The fixed text of a tester error code, empty when the code has none.
    static QString codeText(int code);

private:
    int m_code;
    QString m_text;
};

class BlackBoxStatus : public BlackBoxMessage
{
public:
    using BlackBoxMessage::BlackBoxMessage;
};

class BlackBoxMsg : public BlackBoxMessage
{
public:
    BlackBoxMsg(QString raw, int id, BlackBoxMsgType type, QString text)
        : BlackBoxMessage(std::move(raw)), m_id(id), m_type(type), m_text(std::move(text))
    {
    }
    int id() const { return m_id; }
    BlackBoxMsgType type() const { return m_type; }
    const QString &text() const { return m_text; }

private:
    int m_id;
    BlackBoxMsgType m_type;
    QString m_text;
};

class BlackBoxActionEcho : public BlackBoxMessage
{
public:
    using BlackBoxMessage::BlackBoxMessage;
};

class BlackBoxAutoTest : public BlackBoxMessage
{
public:
    using BlackBoxMessage::BlackBoxMessage;
};

class BlackBoxUnknown : public BlackBoxMessage
{
public:
    using BlackBoxMessage::BlackBoxMessage;
};

class BlackBoxTestStart : public BlackBoxMessage
{
public:
    BlackBoxTestStart(QString raw, int testId, QString name)
        : BlackBoxMessage(std::move(raw)), m_testId(testId), m_name(std::move(name))
    {
    }
    int testId() const { return m_testId; }
    const QString &name() const { return m_name; }

private:
    int m_testId;
    QString m_name;
};

class BlackBoxTestEnd : public BlackBoxMessage
{
public:
    using BlackBoxMessage::BlackBoxMessage;
};

// A parameter, limit, extended parameter or result of a single test.
class BlackBoxTestValue : public BlackBoxMessage
{
public:
    BlackBoxTestValue(QString raw, BlackBoxValueKind kind, int id, std::optional<QString> value, QString name,
                      std::optional<QString> status)
        : BlackBoxMessage(std::move(raw)), m_kind(kind), m_id(id), m_value(std::move(value)),
          m_name(std::move(name)), m_status(std::move(status))
    {
    }
    BlackBoxValueKind kind() const { return m_kind; }
    int id() const { return m_id; }
    const std::optional<QString> &value() const { return m_value; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &status() const { return m_status; }

private:
    BlackBoxValueKind m_kind;
    int m_id;
    std::optional<QString> m_value;
    QString m_name;
    std::optional<QString> m_status;
};

class BlackBoxTestStatus : public BlackBoxMessage
{
public:
    BlackBoxTestStatus(QString raw, QString status)
        : BlackBoxMessage(std::move(raw)), m_status(std::move(status))
    {
    }
    const QString &status() const { return m_status; }

private:
    QString m_status;
};

class BlackBoxTouchTest : public BlackBoxMessage
{
public:
    BlackBoxTouchTest(QString raw, QString state) : BlackBoxMessage(std::move(raw)), m_state(std::move(state))
    {
    }
    const QString &state() const { return m_state; }

private:
    QString m_state;
};

class BlackBoxTestOther : public BlackBoxMessage
{
public:
    using BlackBoxMessage::BlackBoxMessage;
};

// Builders of the lines we send ("BB; " items joined by "; ", ended by a carriage return), and
// the text operations of the protocol.
namespace BlackBoxCommand {
QString wakeUp();
// The line carries the password: never log it.
QString enable(const QString &password);
QString disable();
QString action();
QString startSingleTest(int testId, const QStringList &fields);
QString msgButton(int promptId, const QString &button);
QString msgText(int promptId, const QString &answer);

QString escape(const QString &text);
QString unescape(const QString &text);
// A user's parameter text as separate fields: split at ";", line feed and carriage return.
QStringList splitFields(const QString &text);
} // namespace BlackBoxCommand
