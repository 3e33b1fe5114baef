/*
 * Keeps secrets in the system keychain through one QtKeychain job per call. Each method prepares a
 * job, connects its finished signal and then starts it, so the answer comes later through exactly
 * one of done or failed. The context object is the receiver of that signal: once it is destroyed
 * neither callback runs, though a started write or removal may still take effect.
 */
#include "services/platform/keychain_credential_store.h"

#include <QObject>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace {

// The job deletes itself after finishing, so callers keep no ownership. With the insecure fallback
// off, a system without a keychain gives an error instead of a secret stored in plain text.
template <typename Job> Job *prepare(Job *job, const QString &entry)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(entry);
    return job;
}

} // namespace

void KeychainCredentialStore::read(const QString &entry, QObject *context,
                                   std::function<void(std::optional<QString>)> done, Failed failed)
{
    auto *job = prepare(new QKeychain::ReadPasswordJob(m_service), entry);
    QObject::connect(job, &QKeychain::Job::finished, context, [done, failed](QKeychain::Job *finished) {
        auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
        // Tested before the general error case, because a missing entry is a normal answer and not
        // a failure.
        if (read->error() == QKeychain::EntryNotFound)
            done(std::nullopt);
        else if (read->error() != QKeychain::NoError)
            failed(read->errorString());
        else
            done(read->textData());
    });
    job->start();
}

void KeychainCredentialStore::write(const QString &entry, const QString &secret, QObject *context,
                                    std::function<void()> done, Failed failed)
{
    auto *job = prepare(new QKeychain::WritePasswordJob(m_service), entry);
    job->setTextData(secret);
    QObject::connect(job, &QKeychain::Job::finished, context, [done, failed](QKeychain::Job *finished) {
        if (finished->error() != QKeychain::NoError)
            failed(finished->errorString());
        else
            done();
    });
    job->start();
}

void KeychainCredentialStore::remove(const QString &entry, QObject *context, std::function<void()> done,
                                     Failed failed)
{
    auto *job = prepare(new QKeychain::DeletePasswordJob(m_service), entry);
    QObject::connect(job, &QKeychain::Job::finished, context, [done, failed](QKeychain::Job *finished) {
        // Removing an entry that does not exist counts as done, so a removal can be repeated.
        if (finished->error() != QKeychain::NoError && finished->error() != QKeychain::EntryNotFound)
            failed(finished->errorString());
        else
            done();
    });
    job->start();
}
