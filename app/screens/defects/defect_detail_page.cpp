/*
 * Puts one defect editor on a page of its own and, when the editor reports a new defect, swaps
 * this page for one that shows the new id. The swap waits for the next turn of the event loop,
 * because it takes away the very editor whose callback asked for it.
 */
#include "screens/defects/defect_detail_page.h"

#include "l10n/app_localizations.h"
#include "screens/defects/defect_detail_view.h"
#include "widgets/app_bar.h"
#include "widgets/navigation_bar.h"
#include "widgets/navigator.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

DefectDetailPage::DefectDetailPage(qint64 defectId, qint64 inspectionId, ScreenServices services,
                                   QWidget *parent)
    : QWidget(parent), m_defectId(defectId), m_inspectionId(inspectionId), m_services(services)
{
    setObjectName(QStringLiteral("defectDetailPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(AppLocalizations::current().defect());
    layout->addWidget(m_appBar);
    layout->addWidget(new InspectionNavBar(inspectionId, true, NavSection::defects, false, this));
    DefectDetailView::Callbacks callbacks;
    // The other callbacks stay empty, so the editor closes this page itself after a save or when
    // the defect does not exist.
    callbacks.onNewDefect = [this](qint64 id) { _replaceBy(id); };
    m_view = new DefectDetailView(defectId, inspectionId, services, std::move(callbacks), this);
    layout->addWidget(m_view, 1);
}

bool DefectDetailPage::isLoading() const
{
    return m_view->isLoading();
}

void DefectDetailPage::_replaceBy(qint64 newDefectId)
{
    // After the editor's own call is over: this page and its editor leave the stack.
    QPointer<DefectDetailPage> self(this);
    const qint64 inspectionId = m_inspectionId;
    const ScreenServices services = m_services;
    QTimer::singleShot(0, this, [self, newDefectId, inspectionId, services] {
        if (!self)
            return;
        Navigator *navigator = Navigator::of(self);
        // Another page may have come on top meanwhile; replaceTop would then remove that one
        // instead of this page.
        if (!navigator || navigator->topPage() != self)
            return;
        navigator->replaceTop(new DefectDetailPage(newDefectId, inspectionId, services));
    });
}
