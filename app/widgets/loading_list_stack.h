#pragma once

#include <QMargins>
#include <QStackedWidget>

class QLabel;
class QVBoxLayout;

// The body of a page that loads a list: a centred spinner until the first load, a grey text in
// place of an empty list, and the rows in a scrolling column.
class LoadingListStack : public QStackedWidget
{
    Q_OBJECT

public:
    struct Config
    {
        // The room around the rows (a page with a floating button leaves room below them).
        QMargins margins;
        int spacing = 0;
        // The empty text, shown as given until the page sets another.
        QString emptyText;
        bool wrapEmptyText = false;
    };

    LoadingListStack(const Config &config, QWidget *parent);

    QLabel *emptyLabel() const { return m_empty; }
    // The parent of the rows and the column they stand in.
    QWidget *listView() const { return m_listView; }
    QVBoxLayout *listLayout() const { return m_listLayout; }

    // The rows in order.
    QList<QWidget *> rows() const;
    // Takes every row out of the column; each is deleted later.
    void clearRows();
    // The empty text, or an empty string while the spinner or the rows show.
    QString emptyText() const;

    void showLoading();
    void showEmpty();
    void showRows();

private:
    QLabel *m_empty;
    QWidget *m_listView;
    QVBoxLayout *m_listLayout;
};
