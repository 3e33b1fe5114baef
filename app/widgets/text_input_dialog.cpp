/*
 * Builds the dialog's widgets by hand and runs it as a blocking question. The constructor lays out
 * heading, field and buttons and wires the buttons to accept and reject; ask() creates the dialog,
 * waits in exec(), reads the field and schedules the deletion.
 */
#include "widgets/text_input_dialog.h"

#include "widgets/custom_text_field.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TextInputDialog::TextInputDialog(QWidget *context, const QString &title, const QString &label,
                                 const QString &text, const QString &confirmText)
    : QDialog(context)
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    auto *heading = new QLabel(title, this);
    QFont font = heading->font();
    font.setPixelSize(20);
    heading->setFont(font);
    layout->addWidget(heading);
    CustomTextField::Config config;
    config.label = label;
    config.text = text;
    m_field = new CustomTextField(config, this);
    m_field->setObjectName(QStringLiteral("textInputField"));
    layout->addWidget(m_field);
    auto *buttons = new QDialogButtonBox(this);
    auto *cancel = buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    auto *confirm = buttons->addButton(confirmText, QDialogButtonBox::AcceptRole);
    cancel->setProperty("variant", QStringLiteral("text"));
    confirm->setProperty("variant", QStringLiteral("text"));
    confirm->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    // Runs once the event loop turns, after the dialog has started to show. With the field as
    // context object, the call is dropped if the field is gone by then.
    QTimer::singleShot(0, m_field, [field = m_field] { field->editor()->setFocus(); });
}

std::optional<QString> TextInputDialog::ask(QWidget *context, const QString &title, const QString &label,
                                            const QString &text, const QString &confirmText)
{
    if (!context)
        return std::nullopt;
    // exec() runs a nested event loop in which the context can be destroyed and take its child
    // dialog along; the guarded pointer then turns null.
    QPointer<TextInputDialog> dialog = new TextInputDialog(context, title, label, text, confirmText);
    const int answer = dialog->exec();
    if (!dialog)
        return std::nullopt;
    // An accepted field holding only spaces answers an empty string, not nullopt.
    const QString value = dialog->field()->text().trimmed();
    dialog->deleteLater();
    if (answer != QDialog::Accepted)
        return std::nullopt;
    return value;
}
