#pragma once

#include "screens/screen_services.h"
#include <QWidget>

class BrandmeldInstallatiesSection;
class Stores;

// The page of the section, from the inspection menu: "Brandmeldinstallaties".
class BrandmeldInstallatiesListPage : public QWidget
{
    Q_OBJECT

public:
    BrandmeldInstallatiesListPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);

    BrandmeldInstallatiesSection *section() const { return m_section; }

private:
    BrandmeldInstallatiesSection *m_section;
};
