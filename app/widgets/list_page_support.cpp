#include "widgets/list_page_support.h"

#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/floating_action_button.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

QColor listSelectionTint()
{
    const ColorScheme &colors = AppTheme::colors();
    QColor tint = colors.primaryContainer.isValid() ? colors.primaryContainer : colors.primary;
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

QLabel *listHintLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: 15px;"));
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

void showListSplit(bool split, QWidget *listColumn, int listWidth, QWidget *divider, QWidget *detailPane)
{
    if (split) {
        listColumn->setFixedWidth(listWidth);
    } else {
        listColumn->setMinimumWidth(0);
        listColumn->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    divider->setVisible(split);
    detailPane->setVisible(split);
}

ListDetailPane addListDetailPane(QWidget *body, QHBoxLayout *row, const QString &hint, int margin)
{
    ListDetailPane out;
    out.divider = new QFrame(body);
    out.divider->setObjectName(QStringLiteral("paneDivider"));
    out.divider->setFixedWidth(1);
    out.divider->setAttribute(Qt::WA_StyledBackground);
    out.divider->setStyleSheet(
        QStringLiteral("background: %1;").arg(AppTheme::colors().outline.lighter(150).name()));
    row->addWidget(out.divider);
    out.pane = new QWidget(body);
    out.pane->setObjectName(QStringLiteral("detailPane"));
    out.layout = new QVBoxLayout(out.pane);
    out.layout->setContentsMargins(margin, margin, margin, margin);
    out.hint = new QLabel(hint, out.pane);
    out.hint->setObjectName(QStringLiteral("paneHint"));
    out.hint->setAlignment(Qt::AlignCenter);
    out.hint->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    out.layout->addWidget(out.hint);
    row->addWidget(out.pane, 1);
    return out;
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
    Navigator *navigator = Navigator::of(from);
    if (!navigator)
        return false;
    const QPointer<QWidget> self(from);
    navigator->push(makePage(), from, [self, onReturn = std::move(onReturn)](const QVariant &) {
        if (self)
            onReturn();
    });
    return true;
}
