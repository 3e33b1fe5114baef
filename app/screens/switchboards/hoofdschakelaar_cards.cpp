/*
 * Keeps the list of main switches and a matching column of cards in step. Adding or removing
 * changes the list first, then rebuilds the cards and asks for a store; a keystroke replaces the
 * entry in the list and reports typing without touching the cards. Entries and cards are matched
 * by entry id, while list order decides position and heading number. build() has to run first,
 * because the card column does not exist before it.
 */
#include "screens/switchboards/hoofdschakelaar_cards.h"

#include "screens/switchboards/hoofdschakelaar_card.h"
#include "widgets/app_theme.h"
#include "widgets/screen_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

HoofdschakelaarCards::HoofdschakelaarCards(Config config, QObject *parent)
    : QObject(parent), m_entries(std::move(config.entries)), m_nextEntryId(config.nextEntryId),
      m_pickList(std::move(config.pickList)), m_onStore(std::move(config.onStore)),
      m_onTyped(std::move(config.onTyped))
{
}

void HoofdschakelaarCards::build(QVBoxLayout *column, QWidget *content)
{
    auto *switchesHeader = new QHBoxLayout;
    auto *switchesTitle = new QLabel(QStringLiteral("Hoofdschakelaars"), content);
    switchesTitle->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    switchesHeader->addWidget(switchesTitle);
    m_addEntry = new QToolButton(content);
    m_addEntry->setObjectName(QStringLiteral("addEntryButton"));
    m_addEntry->setIcon(screenIcon(QStringLiteral("add"), AppTheme::color(u"accent")));
    m_addEntry->setAutoRaise(true);
    m_addEntry->setToolTip(QStringLiteral("Hoofdschakelaar toevoegen"));
    connect(m_addEntry, &QToolButton::clicked, this, [this] { _addEntry(); });
    switchesHeader->addWidget(m_addEntry);
    switchesHeader->addStretch(1);
    column->addSpacing(8);
    column->addLayout(switchesHeader);
    m_cardColumn = new QVBoxLayout;
    m_cardColumn->setSpacing(8);
    column->addLayout(m_cardColumn);
    _rebuildCards();
}

// Walks the entries in order, reusing or creating a card for each, then retires the cards left
// over and lays the kept ones out again. With entries 1, 2, 3 and 2 removed, card 3 survives, gets
// index 1 and moves to the second place.
void HoofdschakelaarCards::_rebuildCards()
{
    // Cards are kept by entry id, so that a card keeps its texts when one before it goes.
    QList<HoofdschakelaarCard *> kept;
    for (int i = 0; i < m_entries.size(); ++i) {
        const qint64 id = m_entries[i].id();
        HoofdschakelaarCard *card = nullptr;
        // The check against kept stops two entries with the same id from claiming one card.
        for (HoofdschakelaarCard *existing : m_cards)
            if (existing->entryId() == id && !kept.contains(existing))
                card = existing;
        if (!card) {
            HoofdschakelaarCard::Config config;
            config.index = i;
            config.entry = m_entries[i];
            config.suggestions = {
                m_pickList(QStringLiteral("cable_type")),        m_pickList(QStringLiteral("cable")),
                m_pickList(QStringLiteral("cable_length")),      m_pickList(QStringLiteral("main_switch")),
                m_pickList(QStringLiteral("main_switch_poles")), m_pickList(QStringLiteral("karakteristiek")),
                m_pickList(QStringLiteral("protection"))};
            // The handlers capture the id and not i, since a position shifts when an earlier entry
            // goes.
            config.onChanged = [this, id](const HoofdschakelaarEntry &entry) { _entryChanged(id, entry); };
            config.onFinished = [this] { m_onStore(); };
            config.onRemove = [this, id] { _removeEntry(id); };
            card = new HoofdschakelaarCard(std::move(config), m_cardColumn->parentWidget());
        }
        card->setIndex(i);
        kept << card;
    }
    for (HoofdschakelaarCard *card : m_cards)
        if (!kept.contains(card)) {
            // A removal starts in the clicked signal of this card's own button, so the card must
            // outlive the call: it is hidden now and deleted by the event loop.
            m_cardColumn->removeWidget(card);
            card->hide();
            card->deleteLater();
        }
    for (int i = 0; i < kept.size(); ++i) {
        m_cardColumn->removeWidget(kept[i]);
        m_cardColumn->insertWidget(i, kept[i]);
        // A child widget added to a parent already on screen stays hidden until it is shown.
        kept[i]->show();
    }
    m_cards = kept;
}

void HoofdschakelaarCards::_addEntry()
{
    HoofdschakelaarEntry::Fields f;
    // The counter moves on before the store, so the stored record can hold the new entry and the
    // next free id together.
    f.id = m_nextEntryId++;
    m_entries.append(HoofdschakelaarEntry(std::move(f)));
    _rebuildCards();
    m_onStore();
}

void HoofdschakelaarCards::_removeEntry(qint64 entryId)
{
    QList<HoofdschakelaarEntry> list;
    for (const HoofdschakelaarEntry &entry : m_entries)
        if (entry.id() != entryId)
            list << entry;
    m_entries = list;
    _rebuildCards();
    m_onStore();
}

// No rebuild is needed: the card that reports the change already shows the text and holds the same
// entry.
void HoofdschakelaarCards::_entryChanged(qint64 entryId, const HoofdschakelaarEntry &entry)
{
    QList<HoofdschakelaarEntry> list = m_entries;
    for (HoofdschakelaarEntry &element : list)
        if (element.id() == entryId)
            element = entry;
    m_entries = list;
    m_onTyped();
}
