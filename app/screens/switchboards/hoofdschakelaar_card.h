#pragma once

#include "models/switchboard.h"

#include <QFrame>
#include <QStringList>

#include <functional>

class AutocompleteTextField;
class QLabel;
class QToolButton;

// The suggestion lists of the main-switch fields, from the switchboard editor's pick lists.
struct HoofdschakelaarSuggestions
{
    QStringList cableTypes;
    QStringList crossSections;
    QStringList cableLengths;
    QStringList mainSwitchCurrents;
    QStringList poleCounts;
    QStringList characteristics;
    QStringList protections;
};

// One main switch of the switchboard editor: its cable, switch and upstream protection as free
// texts with suggestions. The card keeps its own copy of the entry; every keystroke hands the
// changed copy to the editor, and the editor hears when the user is done with a field. The editor tells the
// card its position when cards before it go.
class HoofdschakelaarCard : public QFrame
{
    Q_OBJECT
public:
    struct Config
    {
        int index = 0;
        HoofdschakelaarEntry entry;
        HoofdschakelaarSuggestions suggestions;
        std::function<void(const HoofdschakelaarEntry &)> onChanged;
        // When the user is done with a field: a choice, Return, or leaving it after a change.
        std::function<void()> onFinished;
        std::function<void()> onRemove;
    };

    // The fixed suggestions of "Aders".
    static const QStringList &aderSuggestions();

    explicit HoofdschakelaarCard(Config config, QWidget *parent = nullptr);

    qint64 entryId() const { return m_entry.id(); }
    const HoofdschakelaarEntry &entry() const { return m_entry; }
    int index() const { return m_index; }
    void setIndex(int index);

    QLabel *headerLabel() const { return m_header; }
    QToolButton *removeButton() const { return m_remove; }
    // The field with the given card label ("Leiding type", "Doorsnede (mm²)", …), or null.
    AutocompleteTextField *field(const QString &label) const;

private:
    void _update(const HoofdschakelaarEntryChanges &changes);

    int m_index = 0;
    HoofdschakelaarEntry m_entry;
    std::function<void(const HoofdschakelaarEntry &)> m_onChanged;
    std::function<void()> m_onRemove;
    QLabel *m_header = nullptr;
    QToolButton *m_remove = nullptr;
    QList<AutocompleteTextField *> m_fields;
};
