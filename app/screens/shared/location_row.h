#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class CustomTextField;
class Stores;
class QToolButton;

// A location field ("Locatie", "Locatie A", "Locatie B") with a button that fills it from the
// company's pick list of locations. Without a pick handler the button is shown disabled.
class LocationRow : public QWidget
{
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const QString &)>;
    using PickHandler = std::function<void()>;

    LocationRow(const QString &label, ChangeHandler onChanged, PickHandler onPick = {},
                const QString &text = QString(), QWidget *parent = nullptr);

    // The usual wiring of an owner: the pick list is the values of the standards of `category`
    // ("location", "location_a" or "location_b"), read now from the database the page works on (a failed read
    // is shown). With an empty list the button is disabled; otherwise it opens a LocationPickerDialog, and a
    // picked text replaces the whole text of the field and is handed to onChanged, so that the owner saves it
    // at once.
    static LocationRow *forCategory(Stores &database, const QString &label, const QString &category,
                                    ChangeHandler onChanged, const QString &text = QString(),
                                    QWidget *parent = nullptr);

    // The values of the standards of `category`; empty when they cannot be read, which is shown
    // as a failed load in the window of `shownIn` (only logged without one).
    static QStringList locationChoices(Stores &database, const QString &category, QWidget *shownIn = nullptr);

    QString text() const;
    // Programmatic change: not reported through onChanged.
    void setText(const QString &text);

    CustomTextField *textField() const { return m_field; }
    QToolButton *pickButton() const { return m_pickButton; }

private:
    CustomTextField *m_field = nullptr;
    QToolButton *m_pickButton = nullptr;
};
