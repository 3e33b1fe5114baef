/*
 * Wraps a combo box in a labelled frame and keeps the owner's items and value in the config. Each
 * change by the owner goes through rebuild(), which fills the list again and looks the value up in
 * it. A choice by the user goes to onChanged and is not written to the config, so the owner hands
 * it back with setValue(); otherwise the next rebuild shows the earlier value.
 */
#include "widgets/custom_dropdown.h"

#include "utils/natural_order.h"
#include "widgets/deliberate_choice_filter.h"
#include "widgets/outlined_frame.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

CustomDropdown::CustomDropdown(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new OutlinedFrame(m_config.label, this);
    outer->addWidget(frame);

    m_combo = new QComboBox(frame);
    m_combo->setFrame(false);
    QFont f = m_combo->font();
    f.setPixelSize(14);
    m_combo->setFont(f);
    QPalette palette = m_combo->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 0, 222));
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 0, 222));
    m_combo->setPalette(palette);
    // Long entries are cut off with an ellipsis; the field does not grow with them.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(1);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_combo->view()->setTextElideMode(Qt::ElideRight);
    frame->contentLayout()->addWidget(m_combo, 1);
    // A choice is made in the open list only: no wheel turn or arrow key passing by.
    DeliberateChoiceFilter::install(m_combo);

    // activated is emitted for a choice by the user and not for setCurrentIndex(), so a rebuild
    // does not call onChanged.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        const QString chosen = m_combo->itemText(index);
        if (m_config.onChanged)
            m_config.onChanged(chosen);
    });
    rebuild();
}

void CustomDropdown::setValue(const std::optional<QString> &value)
{
    m_config.value = value;
    rebuild();
}

void CustomDropdown::setItems(const QStringList &items)
{
    m_config.items = items;
    rebuild();
}

QStringList CustomDropdown::entries() const
{
    QStringList result;
    for (int i = 0; i < m_combo->count(); ++i)
        result.append(m_combo->itemText(i));
    return result;
}

// No value means nothing is selected, which differs from a selected entry whose text is empty.
std::optional<QString> CustomDropdown::currentChoice() const
{
    if (m_combo->currentIndex() < 0)
        return std::nullopt;
    return m_combo->currentText();
}

void CustomDropdown::rebuild()
{
    // Clearing and filling would otherwise report passing changes of the current entry to
    // listeners on the combo box.
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    m_combo->addItems(m_config.sortItems ? alfabetisch(m_config.items) : m_config.items);
    // The match is exact and case-sensitive: with "Noord" in the list, the value "noord" gives -1.
    // Of equal entries the first is taken.
    const int index = m_config.value
                          ? int(m_combo->findText(*m_config.value, Qt::MatchExactly | Qt::MatchCaseSensitive))
                          : -1;
    // Needed for -1 too, because a combo box selects its first entry by itself when an empty list
    // is filled.
    m_combo->setCurrentIndex(index);
}
