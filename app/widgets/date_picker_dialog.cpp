/*
 * Runs a modal calendar dialog as one blocking question. pick() builds the dialog, waits in exec()
 * and copies the selected date out before it deletes the dialog. The constructor wires OK, a
 * double click and Enter to accept, and passes the initial date through clamp() so that the
 * selection starts within the range.
 */
#include "widgets/date_picker_dialog.h"

#include "l10n/app_localizations.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

DatePickerDialog::DatePickerDialog(QWidget *context, const QDate &initial, const QDate &first,
                                   const QDate &last)
    : QDialog(context ? context->window() : nullptr)
{
    setObjectName(QStringLiteral("datePickerDialog"));
    setModal(true);
    const AppLocalizations &l10n = AppLocalizations::current();

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    m_calendar->setLocale(QLocale(l10n.isNl() ? QLocale::Dutch : QLocale::English));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(clamp(initial, first, last));

    m_cancel = new QPushButton(l10n.cancel(), this);
    m_cancel->setObjectName(QStringLiteral("datePickerCancel"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("datePickerOk"));
    m_ok->setProperty("variant", QStringLiteral("text"));
    m_ok->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // A double click or Enter on a day chooses it.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addLayout(buttons);
    m_calendar->setFocus();
}

// An invalid date becomes first, and an invalid bound leaves its side open. With a range of 1 to
// 31 March, 15 April gives 31 March and 10 February gives 1 March.
QDate DatePickerDialog::clamp(const QDate &date, const QDate &first, const QDate &last)
{
    if (!date.isValid())
        return first;
    if (first.isValid() && date < first)
        return first;
    if (last.isValid() && date > last)
        return last;
    return date;
}

std::optional<QDate> DatePickerDialog::pick(QWidget *context, const QDate &initial, const QDate &first,
                                            const QDate &last)
{
    // exec() runs a nested event loop in which the context can be destroyed, and with its window
    // also the dialog, which is a child of that window. Both are watched so that neither is used
    // afterwards. A null context leaves the guard null, so even OK then gives no date.
    const QPointer<QWidget> guard(context);
    QPointer<DatePickerDialog> dialog = new DatePickerDialog(context, initial, first, last);
    const int answer = dialog->exec();
    std::optional<QDate> result;
    if (dialog && answer == QDialog::Accepted && guard)
        result = dialog->calendar()->selectedDate();
    // Needed because the parent window would otherwise keep the closed dialog; if it is already
    // gone, this deletes null, which does nothing.
    delete dialog.data();
    return result;
}
