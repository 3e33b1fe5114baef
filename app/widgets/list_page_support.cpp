/*
 * Assembles the widgets of list pages that can show a detail pane beside the list. addListColumn
 * lays the row and the list stack, one of the pane builders then appends a divider and a pane to
 * that row, and updateListSplit switches between one and two columns as the width changes. Where
 * there is no room for the pane, pushListDetailPage can open the details as a page of their own.
 * The remaining functions supply labels, icons and buttons in the theme's colours.
 */
#include "widgets/list_page_support.h"

#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/floating_action_button.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

QColor listSelectionTint()
{
    const ColorScheme &colors = AppTheme::colors();
    // A theme may leave the container colour unset, which shows as an invalid QColor; the primary
    // colour then stands in.
    QColor tint = colors.primaryContainer.isValid() ? colors.primaryContainer : colors.primary;
    // This replaces any alpha the theme colour had; 0.4 comes to 102 on the scale of 255, so the
    // surface behind shows through.
    tint.setAlphaF(0.4f);
    return tint;
}

QWidget *listLoadingPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(new BusySpinner(page), 0, Qt::AlignCenter);
    layout->addStretch(1);
    return page;
}

ListColumn addListColumn(QWidget *body)
{
    ListColumn out;
    out.row = new QHBoxLayout(body);
    out.row->setContentsMargins(0, 0, 0, 0);
    out.row->setSpacing(0);
    out.column = new QWidget(body);
    auto *listLayout = new QVBoxLayout(out.column);
    listLayout->setContentsMargins(0, 0, 0, 0);
    out.stack = new QStackedWidget(out.column);
    // The first page added to an empty stack becomes current, so the spinner shows at once. It
    // must stay at index 0, because LoadFailureView goes back to that index when it retries.
    out.stack->addWidget(listLoadingPage());
    listLayout->addWidget(out.stack);
    // The stretch of 1 equals that of the detail pane, so the two share the width until
    // updateListSplit fixes the list column.
    out.row->addWidget(out.column, 1);
    return out;
}

QLabel *listHintLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(AppTheme::css(u"color: @grey500; font-size: 15px;"));
    return label;
}

QScrollArea *listScrollArea(const QString &objectName, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

ListDetailPane addListDetailPane(QWidget *body, QHBoxLayout *row, const QString &dividerName,
                                 const QString &dividerColor, int margin,
                                 const std::function<QLabel *(QWidget *pane)> &makeHint)
{
    ListDetailPane out;
    out.divider = new QFrame(body);
    if (!dividerName.isEmpty())
        out.divider->setObjectName(dividerName);
    out.divider->setFixedWidth(1);
    out.divider->setAttribute(Qt::WA_StyledBackground);
    out.divider->setStyleSheet(QStringLiteral("background: %1;").arg(dividerColor));
    row->addWidget(out.divider);
    out.pane = new QWidget(body);
    out.pane->setObjectName(QStringLiteral("detailPane"));
    out.layout = new QVBoxLayout(out.pane);
    out.layout->setContentsMargins(margin, margin, margin, margin);
    // makeHint is called right here and not kept, which is why the callers below can pass lambdas
    // that capture their arguments by reference. It gets the pane as the parent for its label.
    out.hint = makeHint(out.pane);
    out.layout->addWidget(out.hint);
    row->addWidget(out.pane, 1);
    return out;
}

ListDetailPane addListEditorPane(QWidget *body, QHBoxLayout *row, const QString &dividerName,
                                 const QString &placeholder)
{
    return addListDetailPane(body, row, dividerName, AppTheme::css(u"@divider"), 16, [&](QWidget *pane) {
        return listHintLabel(placeholder, QStringLiteral("placeholderText"), pane);
    });
}

ListDetailPane addListOutlinePane(QWidget *body, QHBoxLayout *row, const QString &hint, int margin)
{
    return addListDetailPane(body, row, QStringLiteral("paneDivider"),
                             AppTheme::colors().outline.lighter(150).name(), margin, [&](QWidget *pane) {
                                 auto *label = new QLabel(hint, pane);
                                 label->setObjectName(QStringLiteral("paneHint"));
                                 label->setAlignment(Qt::AlignCenter);
                                 label->setStyleSheet(AppTheme::css(u"color: @grey500;"));
                                 return label;
                             });
}

bool updateListSplit(bool &split, const QWidget *content, int splitWidth, QWidget *listColumn, int listWidth,
                     QWidget *divider, QWidget *detailPane)
{
    // The limit itself counts as split: with a splitWidth of 900, a width of 900 shows both panes
    // and 899 only the list.
    const bool wanted = content->width() >= splitWidth;
    const bool changed = wanted != split;
    split = wanted;
    if (split) {
        listColumn->setFixedWidth(listWidth);
    } else {
        // setFixedWidth set both the minimum and the maximum, so both have to be released before
        // the column can stretch again.
        listColumn->setMinimumWidth(0);
        listColumn->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    divider->setVisible(split);
    detailPane->setVisible(split);
    // The sizes and visibility are applied on every call, even without a change, so the first call
    // also puts a fresh page in the right state. The answer lets the caller do further work only
    // when the mode flips.
    return changed;
}

const QIcon &cachedScreenIcon(const QString &name, const QColor &color)
{
    static QHash<QString, QIcon> cache;
    // The colour is part of the key, as in "add#1976d2", so a change of theme colour leads to a
    // new drawing and not to a stale icon.
    const QString key = name + color.name();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, screenIcon(name, color));
    return *it;
}

FloatingActionButton *newRecordButton(const QString &text, const QString &objectName, QWidget *page)
{
    auto *button = new FloatingActionButton(
        screenIcon(QStringLiteral("add"), AppTheme::colors().onPrimaryContainer), text, page);
    button->setObjectName(objectName);
    button->setText(text);
    return button;
}

bool pushListDetailPage(QWidget *from, const std::function<QWidget *()> &makePage,
                        std::function<void()> onReturn)
{
    // Looked up before makePage runs, because a page built without a navigator to take it would
    // have no owner.
    Navigator *navigator = Navigator::of(from);
    if (!navigator)
        return false;
    // The callback can outlive the page that pushed it. The QPointer turns null when that page is
    // destroyed, and onReturn, which may well use the page, is then skipped.
    const QPointer<QWidget> self(from);
    navigator->push(makePage(), from, [self, onReturn = std::move(onReturn)](const QVariant &) {
        if (self)
            onReturn();
    });
    return true;
}
