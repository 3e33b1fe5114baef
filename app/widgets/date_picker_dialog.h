#pragma once

#include <QDate>
#include <QDialog>

#include <optional>

class QCalendarWidget;
class QPushButton;

// The calendar date picker: a month calendar between a first and a last selectable date, with
// "Annuleren" and "OK". An initial date outside the range opens on the nearest end of the range,
// so the picker opens also when today lies outside it.
class DatePickerDialog : public QDialog
{
    Q_OBJECT
public:
    DatePickerDialog(QWidget *context, const QDate &initial, const QDate &first, const QDate &last);

    // Asks for a date; nothing when cancelled or when the context is gone.
    static std::optional<QDate> pick(QWidget *context, const QDate &initial, const QDate &first,
                                     const QDate &last);

    // The initial date moved into [first, last].
    static QDate clamp(const QDate &date, const QDate &first, const QDate &last);

    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QCalendarWidget *m_calendar;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
