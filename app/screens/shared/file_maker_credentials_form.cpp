/*
 * Builds a connection and log-in form straight into a dialog owned by the caller. The constructor
 * installs the layout and the filled-in fields; the caller can then append rows of its own to
 * `layout` and calls addButtons last, so that the buttons end up at the bottom. The members are
 * plain pointers to widgets that live in the dialog, so they can be read as long as the dialog
 * exists. Nothing typed is written back to the preferences here.
 */
#include "screens/shared/file_maker_credentials_form.h"

#include "services/exchange/file_maker_prefs.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/menu_icons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

CustomTextField *dialogField(QWidget *parent, const QString &name, const QString &label, const QString &text,
                             CustomTextField::KeyboardType type = CustomTextField::KeyboardType::Text)
{
    CustomTextField::Config config;
    config.label = label;
    config.text = text;
    config.keyboardType = type;
    config.textCapitalization = CustomTextField::TextCapitalization::None;
    auto *field = new CustomTextField(std::move(config), parent);
    field->setObjectName(name);
    // The hints are added to those the field already has, so hints set for its keyboard type are
    // kept. Names and addresses must go in literally, without suggested words or automatic
    // capitals.
    field->lineEdit()->setInputMethodHints(field->lineEdit()->inputMethodHints() | Qt::ImhNoPredictiveText |
                                           Qt::ImhNoAutoUppercase);
    return field;
}

} // namespace

FileMakerCredentialsForm::FileMakerCredentialsForm(QDialog &dialog, const FileMakerPrefs &prefs)
{
    dialog.setObjectName(QStringLiteral("credentialsDialog"));
    dialog.setWindowTitle(QStringLiteral("Importeren uit Tessarin"));
    // Becomes the dialog's own layout, so the dialog must come without one.
    layout = new QVBoxLayout(&dialog);
    auto *title = new QLabel(QStringLiteral("Importeren uit Tessarin"), &dialog);
    QFont titleFont = title->font();
    // Relative to the dialog's font: 10 points becomes 13.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    layout->addWidget(title);

    // The server starts from the built-in default and not from prefs, so each new form begins with
    // that value again.
    server = dialogField(&dialog, QStringLiteral("serverField"), QStringLiteral("Server"),
                         FileMakerPrefs::defaultServer(), CustomTextField::KeyboardType::Url);
    database =
        dialogField(&dialog, QStringLiteral("databaseField"), QStringLiteral("Database"), prefs.database);
    // Number sets the keyboard type; both ids are handled as text, and checking them is left to
    // the caller.
    eigenaar = dialogField(&dialog, QStringLiteral("idEigenaarField"), QStringLiteral("ID_Eigenaar"),
                           prefs.idEigenaar, CustomTextField::KeyboardType::Number);
    rapport = dialogField(&dialog, QStringLiteral("idRapportField"), QStringLiteral("ID_Rapport"),
                          prefs.idRapport, CustomTextField::KeyboardType::Number);
    username = dialogField(&dialog, QStringLiteral("usernameField"), QStringLiteral("Gebruikersnaam"),
                           prefs.username);
    auto *eye = new QToolButton;
    eye->setObjectName(QStringLiteral("showPasswordButton"));
    eye->setCheckable(true);
    eye->setAutoRaise(true);
    eye->setIcon(menuIcon(QStringLiteral("visibility"), AppTheme::colors().onSurface));
    eye->setToolTip(QStringLiteral("Wachtwoord tonen"));
    // Built apart from dialogField because it needs the eye button and its own hints. No text is
    // set, so the password starts empty even when the other fields are filled from prefs.
    CustomTextField::Config passwordConfig;
    passwordConfig.label = QStringLiteral("Wachtwoord");
    passwordConfig.keyboardType = CustomTextField::KeyboardType::VisiblePassword;
    passwordConfig.textCapitalization = CustomTextField::TextCapitalization::None;
    passwordConfig.suffixIcon = eye;
    password = new CustomTextField(std::move(passwordConfig), &dialog);
    password->setObjectName(QStringLiteral("passwordField"));
    QLineEdit *edit = password->lineEdit();
    passwordEdit = edit;
    // The echo mode is what hides the characters; the keyboard type above does not.
    edit->setEchoMode(QLineEdit::Password);
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                              Qt::ImhNoAutoUppercase);
    // The tool tip names what the next click will do, so it changes to "verbergen" once the
    // password is visible.
    QObject::connect(eye, &QToolButton::toggled, edit, [edit, eye](bool shown) {
        edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        eye->setToolTip(shown ? QStringLiteral("Wachtwoord verbergen") : QStringLiteral("Wachtwoord tonen"));
    });
    // This list sets the order on screen. Qt's tab order follows the order in which the fields
    // were made, which is the same, so a new field belongs at the matching place in both.
    for (QWidget *field : {static_cast<QWidget *>(server), static_cast<QWidget *>(database),
                           static_cast<QWidget *>(eigenaar), static_cast<QWidget *>(rapport),
                           static_cast<QWidget *>(username), static_cast<QWidget *>(password)})
        layout->addWidget(field);
}

void FileMakerCredentialsForm::addButtons(QDialog &dialog, const std::function<bool()> &complete)
{
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton *connectButton =
        buttons->addButton(QStringLiteral("Verbinden"), QDialogButtonBox::AcceptRole);
    connectButton->setObjectName(QStringLiteral("connectButton"));
    // Enter in the dialog presses this button, and so passes through complete() as a click does.
    connectButton->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // The click is handled directly instead of through the box's accepted signal, since the dialog
    // may close only after complete() agrees. On false it stays open with the input intact.
    // `complete` is copied and runs at each click, so anything it refers to must live as long as
    // the dialog.
    QObject::connect(connectButton, &QPushButton::clicked, &dialog, [&dialog, complete] {
        if (complete())
            dialog.accept();
    });
}
