/*
 * Builds the form, fills it from the group when there is one, and hands back the texts typed. The
 * presence of a group also chooses the title. The result stays empty until the save button fills
 * it, so cancelling or closing the dialog answers nothing. The group passed in is only read.
 */
#include "widgets/group_edit_dialog.h"

#include "widgets/custom_text_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

CustomTextField *textField(const QString &label, const QString &text, QWidget *parent)
{
    CustomTextField::Config config;
    config.label = label;
    config.text = text;
    config.textCapitalization = CustomTextField::TextCapitalization::Sentences;
    return new CustomTextField(config, parent);
}

} // namespace

GroupEditDialog::GroupEditDialog(const std::optional<MeasurementGroup> &group, QWidget *parent)
    : QDialog(parent)
{
    const QString title = group ? QStringLiteral("Groep bewerken") : QStringLiteral("Groep toevoegen");
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    auto *heading = new QLabel(title, this);
    QFont font = heading->font();
    font.setPixelSize(20);
    heading->setFont(font);
    layout->addWidget(heading);

    auto *content = new QWidget(this);
    content->setFixedWidth(360);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 8, 0, 8);
    contentLayout->setSpacing(12);
    m_omschrijving =
        textField(QStringLiteral("Omschrijving"), group ? group->omschrijving() : QString(), content);
    contentLayout->addWidget(m_omschrijving);
    auto *numbers = new QHBoxLayout;
    numbers->setSpacing(12);
    m_groep = textField(QStringLiteral("Groep (L)"), group ? group->groepNummer() : QString(), content);
    m_punt = textField(QStringLiteral("Punt (P)"), group ? group->puntNummer() : QString(), content);
    // Equal stretch factors let the two number fields share the line evenly.
    numbers->addWidget(m_groep, 1);
    numbers->addWidget(m_punt, 1);
    contentLayout->addLayout(numbers);
    layout->addWidget(content);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuleren"), this);
    m_save = new QPushButton(QStringLiteral("Opslaan"), this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_save->setProperty("variant", QStringLiteral("text"));
    // The default button is the one QDialog presses on Enter.
    m_save->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // The result is stored before accept(), which ends the exec() that ask() waits in. Texts
        // left empty are accepted as they are.
        m_result = GroupEditResult{m_omschrijving->text().trimmed(), m_groep->text().trimmed(),
                                   m_punt->text().trimmed()};
        accept();
    });
    layout->addLayout(buttons);
    // The focus is set from the event loop, after construction. The field is the timer's context,
    // so the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_omschrijving, [field = m_omschrijving] { field->editor()->setFocus(); });
}

std::optional<GroupEditResult> GroupEditDialog::ask(QWidget *context,
                                                    const std::optional<MeasurementGroup> &group)
{
    // exec() runs its own event loop, in which the context may be destroyed and take the dialog,
    // its child, along. The QPointer then turns null and the answer is nothing.
    QPointer<GroupEditDialog> dialog = new GroupEditDialog(group, context);
    dialog->exec();
    if (!dialog)
        return std::nullopt;
    // This makes a copy, because answer() returns a reference into the dialog, which is about to
    // be deleted.
    const auto answer = dialog->answer();
    dialog->deleteLater();
    return answer;
}
