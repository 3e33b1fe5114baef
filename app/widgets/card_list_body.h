#pragma once

#include <QStackedWidget>

class EmptyStateView;
class QPushButton;
class QVBoxLayout;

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

    QWidget *emptyView() const;
    // Shows the cards, or the empty state when there are none.
    void showCards();

private:
    EmptyStateView *m_empty = nullptr;
    QWidget *m_list = nullptr;
    QWidget *m_listPage = nullptr;
    QVBoxLayout *m_cards = nullptr;
};
