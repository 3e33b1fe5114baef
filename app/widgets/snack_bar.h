#pragma once

#include <QFrame>
#include <QPointer>
#include <chrono>

class QLabel;
class QTimer;

// A short message at the bottom of the window that goes away by itself. One at a time per
// window: a new message replaces the one shown. Shown over the window, not the page, so it
// stays when the page that showed it closes. In a dialog it stands above the dialog's buttons.
class SnackBar : public QFrame
{
    Q_OBJECT

public:
    enum class Kind {
        Normal,
        Error, // red background
    };

    static constexpr std::chrono::milliseconds defaultDuration{4000};

    // Shows the message in the window of the context; nothing when the context is gone.
    static SnackBar *show(QWidget *context, const QString &text,
                          std::chrono::milliseconds duration = defaultDuration, Kind kind = Kind::Normal);
    // The red variant, for failures.
    static SnackBar *showError(QWidget *context, const QString &text,
                               std::chrono::milliseconds duration = defaultDuration);
    // The message shown in the window of the context, or null.
    static SnackBar *current(const QWidget *context);
    static void hideCurrent(const QWidget *context);

    QString text() const;
    Kind kind() const { return m_kind; }
    std::chrono::milliseconds duration() const { return m_duration; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SnackBar(QWidget *window, const QString &text, std::chrono::milliseconds duration, Kind kind);
    void _place();
    QRect _clearOfButtons(QRect place, int margin) const;

    QLabel *m_label;
    QTimer *m_timer;
    Kind m_kind;
    std::chrono::milliseconds m_duration;
};
