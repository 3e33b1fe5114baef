#pragma once

#include <QWidget>

class BrandmeldInstallatiesSection;
class DatabaseService;

// The page of the section, from the inspection menu: "Brandmeldinstallaties".
class BrandmeldInstallatiesListPage : public QWidget
{
    Q_OBJECT

public:
    explicit BrandmeldInstallatiesListPage(qint64 inspectionId, QWidget *parent = nullptr);
    BrandmeldInstallatiesListPage(qint64 inspectionId, DatabaseService &database, QWidget *parent = nullptr);

    BrandmeldInstallatiesSection *section() const { return m_section; }

private:
    BrandmeldInstallatiesSection *m_section;
};
