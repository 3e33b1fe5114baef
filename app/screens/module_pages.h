#pragma once

#include "screens/screen_services.h"
#include "screens/shared/page_targets.h"

#include <QString>

class QWidget;

// The one registry of module pages: a new page of the given kind for the inspection, to be
// pushed as a full-screen page.
QWidget *createModulePage(ModulePage page, qint64 inspectionId, const ScreenServices &services);

// A new home screen (the first page of the stack).
QWidget *createHomePage(const ScreenServices &services);

// The maintenance inspection of one fire-alarm installation: only the given tab, or all twelve
// when the key is empty or unknown.
QWidget *createBrandmeldInstallatieDetailPage(qint64 inspectionId, qint64 installatieId,
                                              const QString &tabKey, const ScreenServices &services);
