/*
 * Asks for one name in a modal dialog and stores it through the defaults service when the user
 * confirms. The answer tells the caller what happened: a value, possibly empty, means the name was
 * stored, none means nothing was written. An event filter on the name field makes Enter act like
 * the save button.
 */
#include "screens/shared/standaard_uitvoerder_dialog.h"

#include "services/database/herstel_defaults_service.h"
#include "widgets/custom_text_field.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Enter in the name field confirms the dialog (the field alone would move on to the next one).
class EnterConfirms : public QObject
{
public:
    // The dialog is the filter's parent as well as its target, so the filter is deleted with it
    // and m_dialog can't be left pointing at a dialog that is gone.
    explicit EnterConfirms(QDialog *dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Qt reports the main Enter key as Key_Return and the one on the number pad as
            // Key_Enter, so both are tested. Answering true keeps the key from the field; other
            // keys go on to it as usual.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                m_dialog->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog *m_dialog;
};

} // namespace

namespace StandaardUitvoerderDialog {

std::optional<QString> showInstellenDialog(QWidget *context, const QString &currentText)
{
    const QString stored = HerstelDefaultsService::getUitvoerder();
    if (!context || !context->isVisible())
        return std::nullopt;
    // A text of "  ploeg 2 " starts the field as "ploeg 2"; one of only spaces counts as blank and
    // gives the stored name.
    const QString start = currentText.trimmed().isEmpty() ? stored : currentText.trimmed();

    QPointer<QWidget> caller(context);
    QDialog dialog(context);
    dialog.setObjectName(QStringLiteral("standaardUitvoerderDialog"));
    dialog.setWindowTitle(QStringLiteral("Standaard uitvoerder"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *title = new QLabel(QStringLiteral("Standaard uitvoerder"), &dialog);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    layout->addWidget(title);
    auto *text = new QLabel(
        QStringLiteral(
            "Deze naam wordt automatisch ingevuld zodra een gebrek als hersteld wordt gemarkeerd."),
        &dialog);
    QFont textFont = text->font();
    textFont.setPointSize(13);
    text->setFont(textFont);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addSpacing(12);
    CustomTextField::Config config;
    config.label = QStringLiteral("Naam uitvoerder");
    config.text = start;
    auto *field = new CustomTextField(std::move(config), &dialog);
    field->setObjectName(QStringLiteral("naamUitvoerderField"));
    layout->addWidget(field);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton *save = buttons->addButton(QStringLiteral("Opslaan"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(save, &QPushButton::clicked, &dialog, &QDialog::accept);
    field->lineEdit()->installEventFilter(new EnterConfirms(&dialog));
    layout->addWidget(buttons);
    dialog.setMinimumWidth(400);
    field->lineEdit()->setFocus();
    // exec blocks here until accept or reject; closing the window or pressing Escape also counts
    // as rejected, so nothing is stored then.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString name = field->text();
    // The service gets the text as typed; only the answer to the caller is trimmed.
    HerstelDefaultsService::setUitvoerder(name);
    return name.trimmed();
}

} // namespace StandaardUitvoerderDialog
