#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The yes/no question before an action. The caller gives every text; the cancel text, when
// left empty, is the catalogue's `cancel`. The confirming button is red for destructive
// actions and plain elsewhere. Cancel, Escape and closing the dialog all answer no. Enter gives
// the default answer: yes only for a plain question, never for one that deletes or overwrites.
class ConfirmDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Kind {
        Destructive,
        Plain,
        // A plain-looking answer that replaces what the user wrote: Enter answers no.
        PlainOverwriting,
    };

    ConfirmDialog(QWidget *context, const QString &title, const QString &message, const QString &confirmText,
                  const QString &cancelText = QString(), Kind kind = Kind::Destructive);

    // Asks and waits for the answer; no when the context is gone.
    static bool ask(QWidget *context, const QString &title, const QString &message,
                    const QString &confirmText, const QString &cancelText = QString(),
                    Kind kind = Kind::Destructive);

    // The question before deleting one record: the record's name (subject) stands out above the
    // message, so that the user sees which one goes. Enter answers no.
    static bool askDelete(QWidget *context, const QString &title, const QString &subject,
                          const QString &message, const QString &confirmText,
                          const QString &cancelText = QString());

    // The name of what the question is about, shown above the message; hidden when empty.
    void setSubject(const QString &subject);
    QString subject() const;

    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    QString message() const;
    Kind kind() const { return m_kind; }

private:
    static bool askAbout(QWidget *context, const QString &title, const QString &subject,
                         const QString &message, const QString &confirmText, const QString &cancelText,
                         Kind kind);

    QLabel *m_subject;
    QLabel *m_message;
    QPushButton *m_confirm;
    QPushButton *m_cancel;
    Kind m_kind;
};
