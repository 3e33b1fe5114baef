#pragma once

#include <QPushButton>
#include <QWidget>

class QLabel;
class QToolButton;

// A filter chip: a small rounded button that is on or off, with a check mark while on. Toggling
// it is what the owner listens to (QPushButton::toggled / clicked).
class FilterChip : public QPushButton
{
    Q_OBJECT
public:
    explicit FilterChip(const QString &text, bool selected, QWidget *parent = nullptr);

    QString chipText() const { return m_text; }
    // A new text (a count that changed); the check mark stays as it is.
    void setChipText(const QString &text);

private:
    void _update();

    QString m_text;
};

// A chip that shows a value with a delete mark; the delete mark emits deleted().
class InputChip : public QWidget
{
    Q_OBJECT
public:
    explicit InputChip(const QString &text, QWidget *parent = nullptr);

    QString chipText() const;
    QToolButton *deleteButton() const { return m_delete; }

signals:
    void deleted();

private:
    QLabel *m_label;
    QToolButton *m_delete;
};
