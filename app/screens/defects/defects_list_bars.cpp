/*
 * Builds the normal bar and the selection bar of the defects list and turns their buttons and menu
 * entries into signals. No state of the list is kept here: the page handles a signal, changes its
 * own state and calls showState, which sets both bars from the values passed in. Both bars are
 * made once and stay alive; changing mode only shows one and hides the other.
 */
#include "screens/defects/defects_list_bars.h"

#include "l10n/app_localizations.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/screen_icons.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

// The bars are children of the page, and so is this object, so the page owns them all. The page
// still has to put the bars in its layout.
DefectsListBars::DefectsListBars(QWidget *page) : QObject(page)
{
    const AppLocalizations &t = AppLocalizations::current();

    // The app bar outside selection mode.
    m_appBar = new AppBar(page);
    m_appBar->setTitle(t.defectsTitle());
    m_sortButton = new QToolButton(m_appBar);
    m_sortButton->setObjectName(QStringLiteral("sortButton"));
    m_sortButton->setIcon(screenIcon(QStringLiteral("sort")));
    m_sortButton->setIconSize(QSize(24, 24));
    m_sortButton->setAutoRaise(true);
    m_sortButton->setToolTip(t.sortDefects());
    // A click opens the menu at once; the button has no action of its own.
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    m_sortMenu = new QMenu(m_sortButton);
    m_sortMenu->setObjectName(QStringLiteral("sortMenu"));
    m_manualAction = m_sortMenu->addAction(t.sortByManual());
    m_manualAction->setCheckable(true);
    // triggered is sent when the user picks the entry, not by setChecked, so showState can set the
    // tick without choosing a mode again. Picking the mode that is already on makes Qt clear its
    // tick; the showState that follows puts it back.
    connect(m_manualAction, &QAction::triggered, this,
            [this] { emit sortModeChosen(DefectSortMode::manual); });
    m_classificationAction = m_sortMenu->addAction(t.sortByClassification());
    m_classificationAction->setCheckable(true);
    connect(m_classificationAction, &QAction::triggered, this,
            [this] { emit sortModeChosen(DefectSortMode::classification); });
    m_sortMenu->addSeparator();
    auto *fieldsAction = new QWidgetAction(m_sortMenu);
    // Made without a parent because setDefaultWidget hands the widget over to the action, which
    // then deletes it.
    m_fieldsEntry =
        new DefectSortFieldsEntry([this](DefectSortField field) { emit sortFieldToggled(field); });
    fieldsAction->setDefaultWidget(m_fieldsEntry);
    m_sortMenu->addAction(fieldsAction);
    m_sortButton->setMenu(m_sortMenu);
    m_appBar->addActionWidget(m_sortButton);
    m_selectButton = m_appBar->addIconAction(screenIcon(QStringLiteral("checklist")), t.selectDefects());
    m_selectButton->setObjectName(QStringLiteral("selectButton"));
    connect(m_selectButton, &QToolButton::clicked, this, &DefectsListBars::selectRequested);
    m_renumberButton =
        m_appBar->addIconAction(screenIcon(QStringLiteral("format_list_numbered")), t.renumberDefects());
    m_renumberButton->setObjectName(QStringLiteral("renumberButton"));
    connect(m_renumberButton, &QToolButton::clicked, this, &DefectsListBars::renumberRequested);
    m_deleteAllButton =
        m_appBar->addIconAction(screenIcon(QStringLiteral("delete_sweep")), t.deleteAllDefects());
    m_deleteAllButton->setObjectName(QStringLiteral("deleteAllButton"));
    connect(m_deleteAllButton, &QToolButton::clicked, this, &DefectsListBars::deleteAllRequested);

    // The app bar in selection mode: a close button in front of the count.
    m_selectionBar = new AppBar(page);
    m_selectionBar->setObjectName(QStringLiteral("selectionBar"));
    // The bar's own back button makes room for the close button, which leaves selection mode and
    // not the page.
    m_selectionBar->setBackButtonVisible(false);
    m_selectionBar->setTitleCentered(false);
    m_closeSelection = new QToolButton(m_selectionBar);
    m_closeSelection->setObjectName(QStringLiteral("closeSelectionButton"));
    m_closeSelection->setIcon(screenIcon(QStringLiteral("close")));
    m_closeSelection->setIconSize(QSize(24, 24));
    m_closeSelection->setAutoRaise(true);
    connect(m_closeSelection, &QToolButton::clicked, this, &DefectsListBars::closeSelectionRequested);
    // Index 0 puts the close button in front of everything the bar already holds. This needs the
    // bar's layout to be a QHBoxLayout; with another kind the insertion is skipped and the button
    // has no place in the layout.
    if (auto *barRow = qobject_cast<QHBoxLayout *>(m_selectionBar->layout()))
        barRow->insertWidget(0, m_closeSelection);
    m_selectAllButton =
        m_selectionBar->addIconAction(screenIcon(QStringLiteral("ticked_list")), t.selectAll());
    m_selectAllButton->setObjectName(QStringLiteral("selectAllButton"));
    connect(m_selectAllButton, &QToolButton::clicked, this, &DefectsListBars::selectAllRequested);
    m_deselectAllButton =
        m_selectionBar->addIconAction(screenIcon(QStringLiteral("crop_square")), t.deselectAll());
    m_deselectAllButton->setObjectName(QStringLiteral("deselectAllButton"));
    connect(m_deselectAllButton, &QToolButton::clicked, this, &DefectsListBars::deselectAllRequested);
    m_deleteSelectedButton = m_selectionBar->addIconAction(
        screenIcon(QStringLiteral("delete"), AppTheme::color(u"red500")), t.deleteSelected());
    m_deleteSelectedButton->setObjectName(QStringLiteral("deleteSelectedButton"));
    connect(m_deleteSelectedButton, &QToolButton::clicked, this, &DefectsListBars::deleteSelectedRequested);
    // The page starts outside selection mode, so this bar stays hidden until showState asks for
    // it.
    m_selectionBar->hide();
}

// Sets every changing part from the arguments, without looking at what was shown before, so it can
// be called after any change and as often as needed. The sort button does not depend on anyDefects
// and stays in the normal bar for an empty list.
void DefectsListBars::showState(bool selecting, bool anyDefects, int selected, DefectSortMode mode,
                                const std::vector<DefectSortField> &fields)
{
    const AppLocalizations &t = AppLocalizations::current();
    m_appBar->setVisible(!selecting);
    m_selectionBar->setVisible(selecting);
    m_selectButton->setVisible(anyDefects);
    m_renumberButton->setVisible(anyDefects);
    m_deleteAllButton->setVisible(anyDefects);
    m_selectionBar->setTitle(t.selectedCount(selected));
    // With nothing ticked the button stays in its place but cannot be pressed.
    m_deleteSelectedButton->setEnabled(selected != 0);
    m_manualAction->setChecked(mode == DefectSortMode::manual);
    // In fields mode neither entry is ticked; the ranks in the fields entry then show the sort.
    m_classificationAction->setChecked(mode == DefectSortMode::classification);
    // The order of `fields` matters, as it gives the ranks; the empty list of the other modes
    // clears them.
    m_fieldsEntry->setChosen(fields);
}
