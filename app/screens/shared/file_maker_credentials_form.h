#pragma once

#include <functional>

class CustomTextField;
class QDialog;
class QLineEdit;
class QVBoxLayout;
struct FileMakerPrefs;

// The connection and log-in form of the dialogs that import from the records system: the
// dialog's name and title, a heading, the server (the built-in one), the database, owner, report
// and user name as last stored, and the password with the button that shows it.
struct FileMakerCredentialsForm
{
    // Builds the form as the dialog's layout.
    FileMakerCredentialsForm(QDialog &dialog, const FileMakerPrefs &prefs);

    // The row of "Annuleren" and "Verbinden" below what the layout holds by then; "Verbinden"
    // stays inert while complete() answers false.
    void addButtons(QDialog &dialog, const std::function<bool()> &complete);

    QVBoxLayout *layout = nullptr;
    CustomTextField *server = nullptr;
    CustomTextField *database = nullptr;
    CustomTextField *eigenaar = nullptr;
    CustomTextField *rapport = nullptr;
    CustomTextField *username = nullptr;
    CustomTextField *password = nullptr;
    QLineEdit *passwordEdit = nullptr;
};
