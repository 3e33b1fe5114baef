/*
 * Keeps one process-wide slot per platform service and hands out references to what fills it. A
 * getter takes the slot from the registry and either builds the default on first use or throws; a
 * setter swaps in another owner and gives the former one back. One mutex guards the slots, not the
 * services: a reference obtained earlier dangles once the owner returned by a setter is destroyed.
 */
#include "services/platform/platform.h"

#include "services/platform/keychain_credential_store.h"
#include "services/platform/qt_preferences.h"
#include "utils/errors.h"

#include <QMutex>

namespace {
QMutex g_mutex;

struct Registry
{
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<DocumentsDirectory> documentsDirectory;
    std::unique_ptr<AppInfo> appInfo;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<CredentialStore> credentialStore;
    std::unique_ptr<FileDialogs> fileDialogs;
    std::unique_ptr<ShareSheet> shareSheet;
};

// The static is built on the first call, so other static initialisers can already reach it.
Registry &registry()
{
    static Registry r;
    return r;
}

// Building under the lock gives threads that race for the first call one shared instance. The
// mutex is not recursive, so a Default constructor must not call back into Platform.
template <typename T, typename Default> T &orDefault(std::unique_ptr<T> &slot)
{
    QMutexLocker lock(&g_mutex);
    if (!slot)
        slot = std::make_unique<Default>();
    return *slot;
}

// The argument what starts a Dutch sentence: "Delen" gives "Delen is niet beschikbaar."
template <typename T> T &required(std::unique_ptr<T> &slot, const char *what)
{
    QMutexLocker lock(&g_mutex);
    if (!slot)
        throw AppException(QString::fromUtf8(what) + QStringLiteral(" is niet beschikbaar."));
    return *slot;
}

template <typename T> std::unique_ptr<T> replace(std::unique_ptr<T> &slot, std::unique_ptr<T> service)
{
    QMutexLocker lock(&g_mutex);
    // After the swap the parameter holds the former service, or null for an unused slot. Passing
    // null empties the slot, so the next getter builds the default again or throws.
    std::swap(slot, service);
    return service;
}
} // namespace

Preferences &Platform::preferences()
{
    return orDefault<Preferences, QtPreferences>(registry().preferences);
}
DocumentsDirectory &Platform::documentsDirectory()
{
    return orDefault<DocumentsDirectory, QtDocumentsDirectory>(registry().documentsDirectory);
}
AppInfo &Platform::appInfo()
{
    return orDefault<AppInfo, BuildAppInfo>(registry().appInfo);
}
Clipboard &Platform::clipboard()
{
    return orDefault<Clipboard, QtClipboard>(registry().clipboard);
}
CredentialStore &Platform::credentialStore()
{
    return orDefault<CredentialStore, KeychainCredentialStore>(registry().credentialStore);
}
FileDialogs &Platform::fileDialogs()
{
    return required(registry().fileDialogs, "De bestandskiezer");
}
ShareSheet &Platform::shareSheet()
{
    return required(registry().shareSheet, "Delen");
}

std::unique_ptr<CredentialStore> Platform::setCredentialStore(std::unique_ptr<CredentialStore> service)
{
    return replace(registry().credentialStore, std::move(service));
}
std::unique_ptr<Preferences> Platform::setPreferences(std::unique_ptr<Preferences> service)
{
    return replace(registry().preferences, std::move(service));
}
std::unique_ptr<DocumentsDirectory>
Platform::setDocumentsDirectory(std::unique_ptr<DocumentsDirectory> service)
{
    return replace(registry().documentsDirectory, std::move(service));
}
std::unique_ptr<AppInfo> Platform::setAppInfo(std::unique_ptr<AppInfo> service)
{
    return replace(registry().appInfo, std::move(service));
}
std::unique_ptr<Clipboard> Platform::setClipboard(std::unique_ptr<Clipboard> service)
{
    return replace(registry().clipboard, std::move(service));
}
std::unique_ptr<FileDialogs> Platform::setFileDialogs(std::unique_ptr<FileDialogs> service)
{
    return replace(registry().fileDialogs, std::move(service));
}
std::unique_ptr<ShareSheet> Platform::setShareSheet(std::unique_ptr<ShareSheet> service)
{
    return replace(registry().shareSheet, std::move(service));
}
