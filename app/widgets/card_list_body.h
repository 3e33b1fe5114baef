#pragma once

#include <QStackedWidget>

class QBoxLayout;
class QPushButton;
class QVBoxLayout;

// The empty state of a list, laid into `empty`: a large icon, a line, a hint and the buttons
// side by side in one row ("emptyAdd", then "emptyAction2" …), all centred.
struct ListEmptyState
{
    QBoxLayout *buttonRow = nullptr;
    QList<QPushButton *> buttons;
};
ListEmptyState fillListEmptyState(QWidget *empty, const QIcon &icon, const QString &line, const QString &hint,
                                  const QStringList &buttonTexts);

// The body of a list page: a spinner while loading, an empty state (a large icon, a line, a
// hint and a button) when there is nothing, else a scrolling column of cards with room at the
// bottom for a floating button.
class CardListBody : public QStackedWidget
{
    Q_OBJECT

public:
    explicit CardListBody(QWidget *parent = nullptr);

    // Fills the empty state; answers its button.
    QPushButton *setEmptyState(const QIcon &icon, const QString &line, const QString &hint,
                               const QString &buttonText);
    // The same with several buttons side by side, one under the other where the width is too
    // small for them; answers them in order.
    QList<QPushButton *> setEmptyState(const QIcon &icon, const QString &line, const QString &hint,
                                       const QStringList &buttonTexts);

    // The parent for new cards.
    QWidget *cardParent() const { return m_list; }
    void clearCards();
    void addCard(QWidget *card);
    QList<QWidget *> cards() const;

    QWidget *emptyView() const { return m_empty; }
    // Shows the cards, or the empty state when there are none.
    void showCards();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _arrangeEmptyButtons();

    QWidget *m_empty = nullptr;
    QBoxLayout *m_emptyButtonRow = nullptr;
    QList<QPushButton *> m_emptyButtons;
    QWidget *m_list = nullptr;
    QWidget *m_listPage = nullptr;
    QVBoxLayout *m_cards = nullptr;
};
