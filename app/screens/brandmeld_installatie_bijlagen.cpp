// The annex and photo tabs of the fire-alarm inspection screen.

#include "screens/brandmeld_installatie_detail_page.h"

// Each of these methods makes a new widget without a parent and keeps no pointer to it, so the
// caller owns the result until a layout, tab or other parent takes it over. A second call gives a
// second widget.
QWidget *BrandmeldInstallatieDetailPage::_bijlageATab()
{
    return new QWidget;
}

QWidget *BrandmeldInstallatieDetailPage::_bijlageBTab()
{
    return new QWidget;
}

QWidget *BrandmeldInstallatieDetailPage::_berekeningenTab()
{
    return new QWidget;
}

QWidget *BrandmeldInstallatieDetailPage::_sturingenTab(const QString &, const BmiEisenSectie &,
                                                       const QString &, const QString &,
                                                       const std::optional<QString> &)
{
    return new QWidget;
}

QWidget *BrandmeldInstallatieDetailPage::_bijlageETab()
{
    return new QWidget;
}

QWidget *BrandmeldInstallatieDetailPage::_fotosTab()
{
    return new QWidget;
}
