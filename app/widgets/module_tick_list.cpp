/*
 * Keeps a list of hidden keys in step with a column of tick boxes and emits the whole list after
 * each change.
 */
#include "widgets/module_tick_list.h"

#include "models/inspection.h"

#include <QCheckBox>
#include <QVBoxLayout>

ModuleTickList::ModuleTickList(const QStringList &hiddenModuleKeys, QWidget *parent)
    : QWidget(parent), m_hidden(hiddenModuleKeys)
{
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (const InspectionModule &module : inspectionModules()) {
        auto *box = new QCheckBox(module.label, this);
        box->setObjectName(QStringLiteral("module_") + module.key);
        box->setStyleSheet(QStringLiteral("QCheckBox { padding: 6px 4px; font-size: 14px; }"));
        // Set before the connection is made, so filling in the first state emits nothing.
        box->setChecked(!m_hidden.contains(module.key));
        const QString key = module.key;
        connect(box, &QCheckBox::toggled, this, [this, key](bool shown) {
            // With a and b hidden, unticking c gives a, b, c, and ticking a then gives b, c.
            // removeAll also clears a key that was given twice.
            if (shown)
                m_hidden.removeAll(key);
            else if (!m_hidden.contains(key))
                m_hidden.append(key);
            emit changed(m_hidden);
        });
        rows->addWidget(box);
        m_boxes.append({module.key, box});
    }
}

// Gives null for a key that has no box.
QCheckBox *ModuleTickList::checkBox(const QString &moduleKey) const
{
    for (const auto &[key, box] : m_boxes) {
        if (key == moduleKey)
            return box;
    }
    return nullptr;
}
