/*
 * Shows one file as a clickable row and reports what the user asks for through signals. The
 * constructor builds the icon, the texts and the menu; mouse and key handlers emit opened, while
 * the menu's actions are wired straight to the rename and delete signals. The card itself renames
 * and deletes nothing: the owner acts on the signals.
 */
#include "widgets/file_card.h"

#include "widgets/app_theme.h"
#include "widgets/screen_icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

FileCard::FileCard(const QIcon &icon, const QString &title, const QString &subtitle, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("fileCard"));
    setCursor(Qt::PointingHandCursor);
    // Lets both Tab and a click focus the card; without focus keyPressEvent would get no keys and
    // the focus border would not show.
    setFocusPolicy(Qt::StrongFocus);
    const ColorScheme &colors = AppTheme::colors();
    // The rules select by object name, so that the border and background stay off the labels
    // inside, which are frames too.
    setStyleSheet(QStringLiteral("#fileCard { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "#fileCard:focus { border: 2px solid %3; }")
                      .arg(colors.surface.name(), colors.outline.lighter(150).name(), colors.primary.name()));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(16);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(32, 32));
    row->addWidget(iconLabel);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(title, this);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    m_title->setFont(titleFont);
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(colors.onSurfaceVariant.name()));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // The texts take all the spare width, which keeps the menu button at the right edge.
    row->addLayout(texts, 1);

    m_menuButton = new QToolButton(this);
    m_menuButton->setIcon(screenIcon(QStringLiteral("more_vert")));
    m_menuButton->setAutoRaise(true);
    // The menu opens on the press itself, as the button has no action of its own.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    m_menuButton->setToolTip(QStringLiteral("Meer"));
    auto *menu = new QMenu(m_menuButton);
    QAction *rename = menu->addAction(screenIcon(QStringLiteral("edit")), QStringLiteral("Naam wijzigen"));
    // The data gives each action an identifier that does not depend on the visible text.
    rename->setData(QStringLiteral("rename"));
    const QColor red = AppTheme::color(u"red600");
    QAction *remove =
        menu->addAction(screenIcon(QStringLiteral("delete"), red), QStringLiteral("Verwijderen"));
    remove->setData(QStringLiteral("delete"));
    // The colour goes to whichever item is last, so "Verwijderen" must stay at the end of the
    // menu.
    menu->setStyleSheet(QStringLiteral("QMenu::item:last { color: %1; }").arg(red.name()));
    connect(rename, &QAction::triggered, this, &FileCard::renameRequested);
    connect(remove, &QAction::triggered, this, &FileCard::deleteRequested);
    m_menuButton->setMenu(menu);
    row->addWidget(m_menuButton);
}

void FileCard::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}

QString FileCard::title() const
{
    return m_title->text();
}

QString FileCard::subtitle() const
{
    return m_subtitle->text();
}

void FileCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Opens on release and only inside the card, so a user can still back out by dragging off it
    // before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit opened();
    QFrame::mouseReleaseEvent(event);
}

void FileCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit opened();
        // Returning here keeps the key from the base class, which would ignore it and so pass it
        // on to the parent.
        return;
    }
    QFrame::keyPressEvent(event);
}
