#pragma once

#include <QString>
#include <functional>
#include <optional>

class QObject;

// The platform's store of secrets, one secret text per entry name (the system keychain).
// Every call is asynchronous: it answers later, on the calling thread, through done or
// failed, and never once `context` has been destroyed. A missing entry reads as nothing.
// Implementations never keep a secret in clear and never log one.
class CredentialStore
{
public:
    using Failed = std::function<void(const QString &error)>;

    virtual ~CredentialStore() = default;

    virtual void read(const QString &entry, QObject *context,
                      std::function<void(std::optional<QString>)> done, Failed failed) = 0;
    virtual void write(const QString &entry, const QString &secret, QObject *context,
                       std::function<void()> done, Failed failed) = 0;
    virtual void remove(const QString &entry, QObject *context, std::function<void()> done,
                        Failed failed) = 0;
};
