#pragma once

#include <QPair>
#include <QStringList>
#include <QWidget>

class QCheckBox;

// One tick box per inspection module, in module-list order, ticked while the module is shown.
// Works on a set of hidden module keys: unticking adds the key at the end, ticking removes it;
// keys that name no module have no box and stay in the set.
class ModuleTickList : public QWidget
{
    Q_OBJECT

public:
    explicit ModuleTickList(const QStringList &hiddenModuleKeys, QWidget *parent = nullptr);

    const QStringList &hiddenKeys() const { return m_hidden; }
    QCheckBox *checkBox(const QString &moduleKey) const;
    const QList<QPair<QString, QCheckBox *>> &boxes() const { return m_boxes; }

signals:
    void changed(const QStringList &hiddenKeys);

private:
    QStringList m_hidden;
    QList<QPair<QString, QCheckBox *>> m_boxes;
};
