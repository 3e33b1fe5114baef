#pragma once

#include "services/platform/app_info.h"
#include "services/platform/clipboard.h"
#include "services/platform/credential_store.h"
#include "services/platform/documents_directory.h"
#include "services/platform/file_dialogs.h"
#include "services/platform/preferences.h"
#include "services/platform/share_sheet.h"

#include <memory>

// The platform services of the run. The host registers the real ones at start
// (registerQtPlatformServices); tests put fakes in their place (tests/support/platform_fakes.h).
// Preferences, documents directory, app info and clipboard fall back to their Qt
// implementations when nothing was registered; file dialogs and the share sheet need
// widgets and must be registered.
class Platform
{
public:
    static Preferences &preferences();
    static DocumentsDirectory &documentsDirectory();
    static AppInfo &appInfo();
    static Clipboard &clipboard();
    // The system keychain (qtkeychain) unless another was registered.
    static CredentialStore &credentialStore();
    // Throw AppException when nothing is registered.
    static FileDialogs &fileDialogs();
    static ShareSheet &shareSheet();

    // Each setter answers the service it replaces, so that a test can put it back.
    static std::unique_ptr<Preferences> setPreferences(std::unique_ptr<Preferences> service);
    static std::unique_ptr<DocumentsDirectory>
    setDocumentsDirectory(std::unique_ptr<DocumentsDirectory> service);
    static std::unique_ptr<AppInfo> setAppInfo(std::unique_ptr<AppInfo> service);
    static std::unique_ptr<Clipboard> setClipboard(std::unique_ptr<Clipboard> service);
    static std::unique_ptr<CredentialStore> setCredentialStore(std::unique_ptr<CredentialStore> service);
    static std::unique_ptr<FileDialogs> setFileDialogs(std::unique_ptr<FileDialogs> service);
    static std::unique_ptr<ShareSheet> setShareSheet(std::unique_ptr<ShareSheet> service);
};
