#pragma once

#include <QDialog>
#include <QPair>
#include <QStringList>
#include <optional>

class ModuleTickList;
class QCheckBox;
class QPushButton;

// The dialog that shows and hides the modules of an inspection: one check box per module, ticked
// when the module is shown. Works on a copy of the hidden keys: unticking adds a key at the end,
// ticking removes it. "Opslaan" hands the keys back, everything else nothing.
class ModuleVisibilityDialog : public QDialog
{
    Q_OBJECT

public:
    ModuleVisibilityDialog(QWidget *context, const QStringList &hiddenModuleKeys);

    // Asks and waits; the working set after "Opslaan", none otherwise (also when the context is gone).
    static std::optional<QStringList> ask(QWidget *context, const QStringList &hiddenModuleKeys);

    const QStringList &workingSet() const { return m_working; }
    QCheckBox *checkBox(const QString &moduleKey) const;
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QStringList m_working;
    ModuleTickList *m_list;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
