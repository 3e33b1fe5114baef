#pragma once

#include "widgets/guarded.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;

// The first load of a page whose body is a stack with the spinner as its first page. A load that
// fails is logged and told in a red snack bar as guardedLoad does, and the body shows, in place of
// the spinner, "Laden mislukt: " with the cause and the button "Opnieuw proberen", which shows the
// spinner again and loads once more. The view stands in the stack only while it shows a failure, so
// the pages the load adds keep their places.
class LoadFailureView : public QWidget
{
    Q_OBJECT

public:
    LoadFailureView(QStackedWidget *body, LogCategory category, const char *what, std::function<void()> load);

    // Runs the load; answers whether it went through.
    bool load();

    // Whether the body shows a failure.
    bool isShown() const;
    QString text() const;
    QPushButton *retryButton() const { return m_retry; }

private:
    void _show(const QString &error);
    void _retry();

    QStackedWidget *m_body;
    LogCategory m_category;
    const char *m_what;
    std::function<void()> m_load;
    QLabel *m_text;
    QPushButton *m_retry;
};
