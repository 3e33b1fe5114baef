#pragma once

// Fakes of the platform services, and a guard that puts them in place for one test.
#include "services/platform/platform.h"
#include "utils/errors.h"

#include <QHash>
#include <QMutex>
#include <QVariant>
#include <deque>

// Preferences in memory. failWrites makes every write throw, as a broken store would.
class FakePreferences : public Preferences
{
public:
    // Converts whatever is stored to text, while getBool and getInt demand the exact stored type.
    // After setInt(key, 5), getString gives "5", getInt gives 5 and getBool gives nullopt.
    std::optional<QString> getString(const QString &key) const override
    {
        const QVariant v = value(key);
        return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
    }
    std::optional<bool> getBool(const QString &key) const override
    {
        const QVariant v = value(key);
        return v.typeId() == QMetaType::Bool ? std::optional<bool>(v.toBool()) : std::nullopt;
    }
    std::optional<qint64> getInt(const QString &key) const override
    {
        const QVariant v = value(key);
        return v.typeId() == QMetaType::LongLong ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
    }
    void setString(const QString &key, const QString &v) override { store(key, v); }
    void setBool(const QString &key, bool v) override { store(key, v); }
    void setInt(const QString &key, qint64 v) override { store(key, QVariant::fromValue<qint64>(v)); }
    void remove(const QString &key) override { store(key, QVariant()); }

    // The stored variant without conversion. An invalid one means the key is absent, which the
    // typed getters turn into nullopt.
    QVariant value(const QString &key) const
    {
        QMutexLocker lock(&m_mutex);
        return m_values.value(key);
    }
    // Counts the stores that succeeded. A removal counts too, even of a key that was not there; a
    // write that threw does not.
    int writes() const
    {
        QMutexLocker lock(&m_mutex);
        return m_writes;
    }
    bool failWrites = false;

private:
    // Every setter and remove() end here. An invalid variant means removal; an empty string still
    // makes a valid variant, so it is kept as a value.
    void store(const QString &key, const QVariant &v)
    {
        QMutexLocker lock(&m_mutex);
        // Thrown before the counter and the map change, so a failed write leaves both as they
        // were. The locker releases the mutex as the exception leaves.
        if (failWrites)
            throw AppException(QStringLiteral("Voorkeuren niet schrijfbaar"));
        ++m_writes;
        if (v.isValid())
            m_values.insert(key, v);
        else
            m_values.remove(key);
    }

    mutable QMutex m_mutex;
    QHash<QString, QVariant> m_values;
    int m_writes = 0;
};

// Returns the path it was given as it stands, without checking or creating the folder.
class FakeDocumentsDirectory : public DocumentsDirectory
{
public:
    explicit FakeDocumentsDirectory(QString path) : m_path(std::move(path)) {}
    QString path() const override { return m_path; }

private:
    QString m_path;
};

// The fields are public so that a test can replace the default version or build number.
class FakeAppInfo : public AppInfo
{
public:
    QString version() const override { return m_version; }
    QString buildNumber() const override { return m_buildNumber; }
    QString m_version = QStringLiteral("2.3.4");
    QString m_buildNumber = QStringLiteral("56");
};

class FakeClipboard : public Clipboard
{
public:
    void setText(const QString &text) override { m_text = text; }
    QString text() const override { return m_text; }
    QString m_text;
};

// Answers queued in advance; each call takes the next one and is recorded. An empty answer,
// or an empty queue, is a cancelled dialog.
class FakeFileDialogs : public FileDialogs
{
public:
    // Fields that a dialog has no use for stay empty: suggestedName for "open" and "folder", types
    // for "folder".
    struct Call
    {
        QString kind; // "open", "save", "folder"
        QString title;
        QString suggestedName;
        std::vector<FileTypeGroup> types;
    };

    std::optional<QString> openFile(const QString &title, const std::vector<FileTypeGroup> &types) override
    {
        calls.push_back({QStringLiteral("open"), title, QString(), types});
        return next();
    }
    std::optional<QString> saveFile(const QString &title, const QString &suggestedName,
                                    const std::vector<FileTypeGroup> &types) override
    {
        calls.push_back({QStringLiteral("save"), title, suggestedName, types});
        return next();
    }
    std::optional<QString> chooseFolder(const QString &title) override
    {
        calls.push_back({QStringLiteral("folder"), title, QString(), {}});
        return next();
    }

    std::deque<QString> answers;
    std::vector<Call> calls;

private:
    // Callers record the call before coming here, so cancelled dialogs show up in calls too. With
    // answers holding "a" and "", the first call returns "a", the second uses up the empty entry
    // and returns nullopt, and a third finds the queue empty and also returns nullopt.
    std::optional<QString> next()
    {
        if (answers.empty())
            return std::nullopt;
        const QString answer = answers.front();
        answers.pop_front();
        if (answer.isEmpty())
            return std::nullopt;
        return answer;
    }
};

// Secrets in memory; answers on the next turn of the event loop, as the real store does.
// unavailable makes every call fail, as where no Secret Service answers.
class FakeCredentialStore : public CredentialStore
{
public:
    // A missing entry is no failure: done receives nullopt. failed runs only while unavailable is
    // set.
    void read(const QString &entry, QObject *context, std::function<void(std::optional<QString>)> done,
              Failed failed) override
    {
        later(context, [this, entry, done, failed] {
            if (unavailable)
                return failed(QStringLiteral("Geen Secret Service"));
            QMutexLocker lock(&m_mutex);
            const auto found = m_secrets.constFind(entry);
            const std::optional<QString> secret =
                found == m_secrets.constEnd() ? std::nullopt : std::optional<QString>(*found);
            // Released before the callback, because the mutex is not recursive: a done that called
            // secret() or setSecret() would otherwise deadlock. write and remove get the same
            // effect from an inner scope.
            lock.unlock();
            done(secret);
        });
    }
    void write(const QString &entry, const QString &secret, QObject *context, std::function<void()> done,
               Failed failed) override
    {
        later(context, [this, entry, secret, done, failed] {
            if (unavailable)
                return failed(QStringLiteral("Geen Secret Service"));
            {
                QMutexLocker lock(&m_mutex);
                m_secrets.insert(entry, secret);
            }
            done();
        });
    }
    void remove(const QString &entry, QObject *context, std::function<void()> done, Failed failed) override
    {
        later(context, [this, entry, done, failed] {
            if (unavailable)
                return failed(QStringLiteral("Geen Secret Service"));
            {
                QMutexLocker lock(&m_mutex);
                m_secrets.remove(entry);
            }
            done();
        });
    }

    // Looks directly into the store, without the event loop and regardless of unavailable, as
    // setSecret does for filling it.
    std::optional<QString> secret(const QString &entry) const
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_secrets.constFind(entry);
        return found == m_secrets.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    void setSecret(const QString &entry, const QString &secret)
    {
        QMutexLocker lock(&m_mutex);
        m_secrets.insert(entry, secret);
    }
    // Read when the queued call runs, not when it is requested, so changing it before the event
    // loop turns still affects pending calls.
    bool unavailable = false;

private:
    // Queues f on the thread of context, so no callback runs before the requesting method has
    // returned. If context is destroyed first, Qt drops the call and neither done nor failed runs.
    // The queued lambdas hold a plain pointer to the store, which must still exist when they run.
    template <typename F> static void later(QObject *context, F f)
    {
        QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
    }
    mutable QMutex m_mutex;
    QHash<QString, QString> m_secrets;
};

// Shows nothing; the requests are kept in the order they came.
class FakeShareSheet : public ShareSheet
{
public:
    void share(const ShareRequest &request) override { requests.push_back(request); }
    std::vector<ShareRequest> requests;
};

// Puts fakes in Platform for the life of the guard and the previous services back after.
class ScopedFakePlatform
{
public:
    // Each setter returns the service it replaces, which is kept for the destructor. Without an
    // argument the documents path is empty.
    explicit ScopedFakePlatform(const QString &documentsDir = QString())
    {
        m_prevPreferences = Platform::setPreferences(std::make_unique<FakePreferences>());
        m_prevDocuments =
            Platform::setDocumentsDirectory(std::make_unique<FakeDocumentsDirectory>(documentsDir));
        m_prevAppInfo = Platform::setAppInfo(std::make_unique<FakeAppInfo>());
        m_prevClipboard = Platform::setClipboard(std::make_unique<FakeClipboard>());
        m_prevFileDialogs = Platform::setFileDialogs(std::make_unique<FakeFileDialogs>());
        m_prevShareSheet = Platform::setShareSheet(std::make_unique<FakeShareSheet>());
        m_prevCredentialStore = Platform::setCredentialStore(std::make_unique<FakeCredentialStore>());
    }
    // Nested guards must end in reverse order of creation, or an older service would replace a
    // newer one. References obtained from the accessors must not be used after this.
    ~ScopedFakePlatform()
    {
        Platform::setPreferences(std::move(m_prevPreferences));
        Platform::setDocumentsDirectory(std::move(m_prevDocuments));
        Platform::setAppInfo(std::move(m_prevAppInfo));
        Platform::setClipboard(std::move(m_prevClipboard));
        Platform::setFileDialogs(std::move(m_prevFileDialogs));
        Platform::setShareSheet(std::move(m_prevShareSheet));
        Platform::setCredentialStore(std::move(m_prevCredentialStore));
    }
    ScopedFakePlatform(const ScopedFakePlatform &) = delete;
    ScopedFakePlatform &operator=(const ScopedFakePlatform &) = delete;

    // This cast and those below are unchecked: they hold only while Platform still has the fake
    // types installed by a guard.
    FakePreferences &preferences() { return static_cast<FakePreferences &>(Platform::preferences()); }
    FakeClipboard &clipboard() { return static_cast<FakeClipboard &>(Platform::clipboard()); }
    FakeFileDialogs &fileDialogs() { return static_cast<FakeFileDialogs &>(Platform::fileDialogs()); }
    FakeShareSheet &shareSheet() { return static_cast<FakeShareSheet &>(Platform::shareSheet()); }
    FakeCredentialStore &credentialStore()
    {
        return static_cast<FakeCredentialStore &>(Platform::credentialStore());
    }

private:
    std::unique_ptr<Preferences> m_prevPreferences;
    std::unique_ptr<DocumentsDirectory> m_prevDocuments;
    std::unique_ptr<AppInfo> m_prevAppInfo;
    std::unique_ptr<Clipboard> m_prevClipboard;
    std::unique_ptr<FileDialogs> m_prevFileDialogs;
    std::unique_ptr<ShareSheet> m_prevShareSheet;
    std::unique_ptr<CredentialStore> m_prevCredentialStore;
};
