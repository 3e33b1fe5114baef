#pragma once

#include "services/platform/credential_store.h"

// The credential store on qtkeychain: the desktop's Secret Service (or the macOS Keychain).
// Its insecure fallback, which would write secrets in clear, stays off.
class KeychainCredentialStore : public CredentialStore
{
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Rovelin"))
        : m_service(std::move(service))
    {
    }

    void read(const QString &entry, QObject *context, std::function<void(std::optional<QString>)> done,
              Failed failed) override;
    void write(const QString &entry, const QString &secret, QObject *context, std::function<void()> done,
               Failed failed) override;
    void remove(const QString &entry, QObject *context, std::function<void()> done, Failed failed) override;

private:
    QString m_service;
};
