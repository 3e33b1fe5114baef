#pragma once

#include "models/brandmeld_installatie.h"
#include "screens/screen_services.h"
#include "widgets/record_list_model.h"

#include <QWidget>
#include <vector>

class CardListView;
class Stores;

// The rows of the fire-alarm installations, one per installation in list order: the fire icon,
// the name (or "(naamloos)") and the summary.
class BrandmeldInstallatieListModel : public RecordListModel
{
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;

    void setInstallaties(const std::vector<BrandmeldInstallatie> &installaties);
    static Row rowOf(const BrandmeldInstallatie &installatie);
};

// The fire-alarm installations of one inspection, each with a one-line summary; adds one (named,
// pre-filled from what the inspection and the company hold), opens one in the inspection screen
// and deletes one. The cards ("installatiesList") stand as high as they are in the page that
// scrolls the section; a click, Enter or Space opens the current one and Delete asks to delete it.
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

    void _load();
    void _create();
    void _open(qint64 installatieId);
    void _delete(const BrandmeldInstallatie &installatie);

private:
    void _fitHeight();
    void _deleteLater(qint64 installatieId);

    qint64 m_inspectionId;
    ScreenServices m_services;
    Stores &m_db;
    bool m_loading = true;
    std::vector<BrandmeldInstallatie> m_installaties;
    QWidget *m_empty = nullptr;
    BrandmeldInstallatieListModel *m_model = nullptr;
    CardListView *m_view = nullptr;
};
