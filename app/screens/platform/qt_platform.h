#pragma once

// Registers the real platform services of this desktop with Platform: QSettings
// preferences, the documents directory, the build's version, the clipboard, QFileDialog
// dialogs and the stand-in share sheet. Called once by the host before the first screen.
void registerQtPlatformServices();
