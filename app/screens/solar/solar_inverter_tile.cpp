/*
 * Builds one clickable row widget and reports what the user did with it through signals, leaving
 * the opening, copying and deleting to whoever connects to them. The constructor lays out the
 * labels and buttons and wires both buttons straight to their signals, while a left click or a
 * confirming key on the tile itself emits opened. Two static helpers need no tile: one asks for
 * confirmation, the other writes a duplicate row to the database.
 */
#include "screens/solar/solar_inverter_tile.h"

#include "l10n/app_localizations.h"
#include "models/solar_inverter.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/screen_icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

SolarInverterTile::SolarInverterTile(const QIcon &icon, const QString &title, const QString &subtitle,
                                     bool compact, QWidget *parent)
    : QFrame(parent)
{
    // The selectors in setHighlighted match this name, which keeps the background on the frame and
    // off the child labels. Change both together.
    setObjectName(QStringLiteral("solarInverterTile"));
    setCursor(Qt::PointingHandCursor);
    // Lets the tile take focus by Tab as well as by click, which keyPressEvent needs to receive
    // any keys.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(compact ? 32 : 12, compact ? 2 : 6, 8, compact ? 2 : 6);
    row->setSpacing(10);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(compact ? 18 : 24, compact ? 18 : 24));
    row->addWidget(iconLabel);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("tileTitle"));
    m_title->setStyleSheet(compact ? QStringLiteral("font-size: 13px;") : QStringLiteral("font-size: 15px;"));
    texts->addWidget(m_title);
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setObjectName(QStringLiteral("tileSubtitle"));
    m_subtitle->setStyleSheet(AppTheme::css(u"color: @grey700; font-size: 12px;"));
    // A hidden label takes no room in the layout, so a tile without a subtitle shows just its
    // title.
    m_subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    const auto button = [this](const QString &icon, const QColor &color, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setIcon(screenIcon(icon, color));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        b->setToolTip(tip);
        return b;
    };
    m_copy = button(QStringLiteral("copy"), AppTheme::color(u"accent"), QStringLiteral("Omvormer kopiëren"));
    m_copy->setObjectName(QStringLiteral("copyInverterButton"));
    connect(m_copy, &QToolButton::clicked, this, &SolarInverterTile::copyRequested);
    row->addWidget(m_copy);
    m_delete =
        button(QStringLiteral("delete"), AppTheme::color(u"error"),
               AppLocalizations::current().isNl() ? QStringLiteral("Verwijderen") : QStringLiteral("Delete"));
    m_delete->setObjectName(QStringLiteral("deleteInverterButton"));
    connect(m_delete, &QToolButton::clicked, this, &SolarInverterTile::deleteRequested);
    row->addWidget(m_delete);
    auto *chevron = new QLabel(this);
    chevron->setPixmap(screenIcon(QStringLiteral("chevron_right")).pixmap(20, 20));
    row->addWidget(chevron);
    setHighlighted(false);
}

QString SolarInverterTile::title() const
{
    return m_title->text();
}

QString SolarInverterTile::subtitle() const
{
    return m_subtitle->text();
}

void SolarInverterTile::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setStyleSheet(
        highlighted
            ? AppTheme::css(u"#solarInverterTile { background: @selectedContainer; border-radius: 8px; }")
            : QStringLiteral("#solarInverterTile { background: transparent; }"));
}

void SolarInverterTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Pressing on the tile and releasing outside it cancels the click. The position is relative to
    // the tile, as rect() is.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit opened();
    QFrame::mouseReleaseEvent(event);
}

void SolarInverterTile::keyPressEvent(QKeyEvent *event)
{
    // Return is the main key and Enter the one on the keypad. Returning without the base call
    // keeps the event accepted, so it does not travel on to the parent widget.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit opened();
        return;
    }
    QFrame::keyPressEvent(event);
}

bool SolarInverterTile::askDelete(QWidget *context, const QString &name)
{
    return ConfirmDialog::askDelete(context, QStringLiteral("Omvormer verwijderen"), name,
                                    QStringLiteral("Weet je zeker dat je deze omvormer wilt verwijderen?"),
                                    QStringLiteral("Verwijderen"), QStringLiteral("Annuleren"));
}

qint64 SolarInverterTile::insertCopy(Stores &db, const SolarInverter &source)
{
    RowMap row = source.toMap();
    // Without its id the map describes a row that does not exist yet, so the insert gives the copy
    // an id of its own.
    row.remove(QStringLiteral("id"));
    return db.solar().insertSolarInverter(SolarInverter::fromMap(row));
}
