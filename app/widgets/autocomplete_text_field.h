#pragma once

#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class InputFormatterBinding;
class QLineEdit;

class QListWidgetItem;

// A labelled text input that offers, while it has focus, the suggestions containing what has
// been typed (case ignored) in natural text order, in a panel under the input. Tapping one puts
// it into the input.
class AutocompleteTextField : public QWidget
{
    Q_OBJECT
public:
    struct Config
    {
        QString label;
        QStringList suggestions;
        // Called with the new text after each edit by the user and after a choice.
        std::function<void(const QString &)> onChanged;
        // Called when an edit is complete: after a choice, on Return, and when the input loses
        // focus with a text changed since the last time.
        std::function<void()> onFinished;
        QString text; // initial text
    };

    explicit AutocompleteTextField(Config config, QWidget *parent = nullptr);
    ~AutocompleteTextField() override;

    QString text() const;
    // Programmatic change: not formatted and not reported through onChanged.
    void setText(const QString &text);
    void setSuggestions(const QStringList &suggestions);

    const QString &label() const { return m_config.label; }
    QLineEdit *lineEdit() const { return m_lineEdit; }
    // The suggestions matching the current text, in the order offered.
    QStringList matches() const;
    // The panel; null until it was first shown.
    QListWidget *suggestionList() const { return m_panel; }
    bool isSuggestionListShown() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePanel();
    void choose(QListWidgetItem *item);

    Config m_config;
    QLineEdit *m_lineEdit = nullptr;
    InputFormatterBinding *m_binding = nullptr;
    QPointer<QListWidget> m_panel;
    bool m_closedByChoice = false;
};
