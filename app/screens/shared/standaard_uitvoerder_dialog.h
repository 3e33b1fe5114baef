#pragma once

#include <QString>

#include <optional>

class QWidget;

// The dialog "Standaard uitvoerder" that sets the default executor of repairs.
namespace StandaardUitvoerderDialog {
// Starts from currentText trimmed when it is not blank, else from the stored default. Confirmed:
// stores the text (a blank one removes the default) and answers it trimmed. Cancelled, or the
// caller gone: none, nothing stored.
std::optional<QString> showInstellenDialog(QWidget *context, const QString &currentText);
} // namespace StandaardUitvoerderDialog
