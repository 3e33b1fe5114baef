#pragma once

#include <QDialog>
#include <QIcon>
#include <QVariant>
#include <optional>
#include <vector>

class QVBoxLayout;

// A sheet that rises from the bottom edge of the window and holds a small content: a list of
// choices or a short form. A click beside it or Escape dismisses it without a value.
class BottomSheet : public QDialog
{
    Q_OBJECT

public:
    struct Option
    {
        QIcon icon;
        QString text;
        QVariant value;
    };

    explicit BottomSheet(QWidget *context);

    // The sheet takes ownership of the content; it grows with it.
    void setContent(QWidget *content);
    // Closes the sheet with a value (from the content's own buttons).
    void finish(const QVariant &value);
    std::optional<QVariant> value() const { return m_value; }

    // Shows the sheet and waits; nothing when it was dismissed or the context is gone.
    static std::optional<QVariant> showContent(QWidget *context, QWidget *content);
    // A sheet of rows, each an icon and a text; answers the chosen row's value.
    static std::optional<QVariant> pick(QWidget *context, const std::vector<Option> &options);
    // The sheet that holds the given content widget, or null.
    static BottomSheet *of(const QWidget *content);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _place();

    QWidget *m_context;
    QVBoxLayout *m_layout;
    std::optional<QVariant> m_value;
};
