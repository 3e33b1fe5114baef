/*
 * Lets the user choose which modules are shown and gives back the new list of hidden keys, or
 * nothing. ask() runs the whole course: it builds the dialog, blocks in exec(), copies the working
 * set and disposes of the dialog. Nothing is stored here, so applying the result is up to the
 * caller.
 */
#include "screens/inspection/module_visibility_dialog.h"

#include "widgets/module_tick_list.h"

#include "l10n/app_localizations.h"
#include "models/inspection.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

// The working set starts as the given list, so saving without a change returns the same keys in
// the same order.
ModuleVisibilityDialog::ModuleVisibilityDialog(QWidget *context, const QStringList &hiddenModuleKeys)
    : QDialog(context ? context->window() : nullptr), m_working(hiddenModuleKeys)
{
    setObjectName(QStringLiteral("moduleVisibilityDialog"));
    const AppLocalizations &l10n = AppLocalizations::current();
    const QString title =
        l10n.isNl() ? QStringLiteral("Onderdelen tonen/verbergen") : QStringLiteral("Show/hide sections");
    setWindowTitle(title);
    setModal(true);

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setStyleSheet(QStringLiteral("font-size: 20px;"));

    m_list = new ModuleTickList(hiddenModuleKeys);
    // The signal carries the complete key list, so it replaces the working set instead of being
    // merged into it.
    connect(m_list, &ModuleTickList::changed, this, [this](const QStringList &keys) { m_working = keys; });
    QWidget *list = m_list;
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    scroll->setMinimumWidth(320);
    // As tall as its rows, as far as the screen allows.
    for (const auto &entry : m_list->boxes())
        entry.second->ensurePolished();
    const QScreen *screen = context ? context->screen() : nullptr;
    // Three quarters of the usable screen height at most: with 1000 px the limit is 750, so a list
    // of 400 px gets 400 and one of 900 px gets 750 and scrolls.
    const int room = screen ? screen->availableGeometry().height() * 3 / 4 : 640;
    scroll->setMinimumHeight(qMin(list->sizeHint().height(), room));

    m_cancel = new QPushButton(l10n.cancel(), this);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_save = new QPushButton(l10n.isNl() ? QStringLiteral("Opslaan") : QStringLiteral("Save"), this);
    m_save->setProperty("variant", QStringLiteral("text"));
    m_save->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(titleLabel);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
}

QCheckBox *ModuleVisibilityDialog::checkBox(const QString &moduleKey) const
{
    return m_list->checkBox(moduleKey);
}

std::optional<QStringList> ModuleVisibilityDialog::ask(QWidget *context, const QStringList &hiddenModuleKeys)
{
    if (!context)
        return std::nullopt;
    // The dialog is a child of the context's window, and exec() runs an event loop in which that
    // window can be destroyed and take the dialog along. The QPointer then turns null and the
    // members are not touched.
    QPointer<ModuleVisibilityDialog> dialog = new ModuleVisibilityDialog(context, hiddenModuleKeys);
    const int answer = dialog->exec();
    if (!dialog)
        return std::nullopt;
    // Copied, because workingSet() returns a reference into the dialog, which is about to be
    // deleted.
    const QStringList result = dialog->workingSet();
    dialog->deleteLater();
    if (answer != QDialog::Accepted)
        return std::nullopt;
    return result;
}
