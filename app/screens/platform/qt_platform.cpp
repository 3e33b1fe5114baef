/*
 * Gives Platform one newly built implementation for each service set here and hands over its
 * ownership through a unique_ptr. Code that asks Platform for such a service, as the share dialog
 * does for the clipboard, relies on this having run first.
 */
#include "screens/platform/qt_platform.h"

#include "services/platform/keychain_credential_store.h"
#include "services/platform/platform.h"
#include "services/platform/qt_preferences.h"
#include "screens/platform/qt_file_dialogs.h"
#include "screens/platform/share_stand_in_dialog.h"

void registerQtPlatformServices()
{
    Platform::setPreferences(std::make_unique<QtPreferences>());
    Platform::setDocumentsDirectory(std::make_unique<QtDocumentsDirectory>());
    Platform::setAppInfo(std::make_unique<BuildAppInfo>());
    Platform::setClipboard(std::make_unique<QtClipboard>());
    Platform::setCredentialStore(std::make_unique<KeychainCredentialStore>());
    Platform::setFileDialogs(std::make_unique<QtFileDialogs>());
    Platform::setShareSheet(std::make_unique<StandInShareSheet>());
}
