#pragma once

#include "models/brandmeld_installatie.h"
#include "screens/screen_services.h"

#include <QWidget>
#include <vector>

class DatabaseService;
class QLabel;
class QVBoxLayout;

// The fire-alarm installations of one inspection, each with a one-line summary; adds one (named,
// pre-filled from what the inspection and the company hold), opens one in the inspection screen
// and deletes one.
class BrandmeldInstallatiesSection : public QWidget
{
    Q_OBJECT

public:
    BrandmeldInstallatiesSection(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);

    // "Merk Type  ·  Inst.nr. 42  ·  3 open  ·  1 × NEE", or with "Bevindingen compleet".
    static QString _samenvatting(const BrandmeldInstallatie &installatie);
    // "Brandmeldinstallatie" for the first, then "Brandmeldinstallatie <n + 1>".
    static QString voorgesteldeNaam(int aantal);

    const std::vector<BrandmeldInstallatie> &installaties() const { return m_installaties; }
    bool isLoading() const { return m_loading; }
    QWidget *emptyState() const { return m_empty; }
    // The cards in list order.
    QList<QWidget *> cards() const;

    void _load();
    void _create();
    void _open(qint64 installatieId);
    void _delete(const BrandmeldInstallatie &installatie);

private:
    qint64 m_inspectionId;
    ScreenServices m_services;
    DatabaseService &m_db;
    bool m_loading = true;
    std::vector<BrandmeldInstallatie> m_installaties;
    QWidget *m_empty = nullptr;
    QVBoxLayout *m_cards = nullptr;
};
