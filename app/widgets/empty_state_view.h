#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QPushButton;

// The empty state of a list: a large icon, a line, a smaller hint and buttons side by side (one
// under the other where the width is too small for them), centred. The first button is named
// "emptyAdd", the others "emptyAction2", "emptyAction3" …
class EmptyStateView : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyStateView(QWidget *parent = nullptr);

    struct Button
    {
        QString text;
        QIcon icon;
        std::function<void()> onClick;
    };

    // Fills the view, once; answers the buttons in order.
    QList<QPushButton *> setContent(const QIcon &icon, const QString &line, const QString &hint,
                                    const QStringList &buttonTexts);
    // The same with buttons that show their icon and run their action when clicked.
    QList<QPushButton *> setContent(const QIcon &icon, const QString &line, const QString &hint,
                                    const QList<Button> &buttons);
    const QList<QPushButton *> &buttons() const { return m_buttons; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _arrangeButtons();

    QBoxLayout *m_buttonRow = nullptr;
    QList<QPushButton *> m_buttons;
};
