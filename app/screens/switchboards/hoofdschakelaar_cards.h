#pragma once

#include "models/switchboard.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class HoofdschakelaarCard;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The main switches of the switchboard editor: the "Hoofdschakelaars" heading with its add button
// and one card per entry. It keeps the entries the editor stores and hands every change to the
// editor's store, a keystroke as a store of texts still being typed.
class HoofdschakelaarCards : public QObject
{
    Q_OBJECT
public:
    struct Config
    {
        QList<HoofdschakelaarEntry> entries;
        qint64 nextEntryId = 1;
        // The editor's pick list by category ("cable", "main_switch", …).
        std::function<QStringList(const QString &)> pickList;
        // Stores the record once the user is done with a field, an entry came or went.
        std::function<void()> onStore;
        // Stores the record after a keystroke in a card.
        std::function<void()> onTyped;
    };

    HoofdschakelaarCards(Config config, QObject *parent = nullptr);

    // Adds the heading and the card column to the editor's column, and the cards of the entries.
    void build(QVBoxLayout *column, QWidget *content);

    const QList<HoofdschakelaarEntry> &entries() const { return m_entries; }
    qint64 nextEntryId() const { return m_nextEntryId; }
    QToolButton *addEntryButton() const { return m_addEntry; }
    // The main-switch cards in list order.
    QList<HoofdschakelaarCard *> cards() const { return m_cards; }

private:
    void _rebuildCards();
    void _addEntry();
    void _removeEntry(qint64 entryId);
    void _entryChanged(qint64 entryId, const HoofdschakelaarEntry &entry);

    QList<HoofdschakelaarEntry> m_entries;
    qint64 m_nextEntryId = 1;
    std::function<QStringList(const QString &)> m_pickList;
    std::function<void()> m_onStore;
    std::function<void()> m_onTyped;
    QToolButton *m_addEntry = nullptr;
    QVBoxLayout *m_cardColumn = nullptr;
    QList<HoofdschakelaarCard *> m_cards;
};
