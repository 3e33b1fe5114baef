/*
 * Puts a text field and an icon button side by side and ties the button to a list of choices. The
 * constructor only connects the button to the handler it receives. forCategory builds on it
 * without a handler, reads the choices through locationChoices and connects the button itself when
 * there is something to choose. Typed text reaches the owner through the field's own callback,
 * picked text through a separate call.
 */
#include "screens/shared/location_row.h"

#include "models/standard.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/location_picker_dialog.h"
#include "widgets/widget_icons.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPointer>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcLocationRow, "rovelin.widgets.location")

namespace {

QString pickTooltip(const QString &label)
{
    return QStringLiteral("Kies ") + label;
}

} // namespace

LocationRow::LocationRow(const QString &label, ChangeHandler onChanged, PickHandler onPick,
                         const QString &text, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    CustomTextField::Config config;
    config.label = label;
    config.onChanged = std::move(onChanged);
    config.maxLines = 1;
    config.keyboardType = CustomTextField::KeyboardType::Text;
    config.textCapitalization = CustomTextField::TextCapitalization::Sentences;
    config.text = text;
    m_field = new CustomTextField(std::move(config), this);
    row->addWidget(m_field, 1, Qt::AlignBottom);

    m_pickButton = new QToolButton(this);
    m_pickButton->setIcon(widgetIcon(QStringLiteral("location_pin")));
    m_pickButton->setIconSize(QSize(24, 24));
    m_pickButton->setToolTip(pickTooltip(label));
    m_pickButton->setAutoRaise(false); // outlined
    // Tested here, before the handler is moved into the click connection below; after that move
    // onPick may no longer tell whether there was one.
    m_pickButton->setEnabled(static_cast<bool>(onPick));
    if (onPick)
        connect(m_pickButton, &QToolButton::clicked, this, [onPick = std::move(onPick)] { onPick(); });
    // Level with the input inside the field's border.
    row->addWidget(m_pickButton, 0, Qt::AlignBottom);
}

LocationRow *LocationRow::forCategory(Stores &database, const QString &label, const QString &category,
                                      ChangeHandler onChanged, const QString &text, QWidget *parent)
{
    // The row is made before the choices are read, because a failed read needs a widget to be
    // shown in. Without a handler its button starts disabled, and it stays so when the list turns
    // out empty.
    auto *row = new LocationRow(label, onChanged, {}, text, parent);
    const QStringList choices = locationChoices(database, category, row);
    if (choices.isEmpty())
        return row;

    QPointer<LocationRow> guard(row);
    // The choices are copied, so each click offers the list as it was when the row was made. The
    // guard is tested again in the answer, since the row can be gone by then.
    auto pick = [guard, choices, onChanged] {
        if (!guard)
            return;
        LocationPickerDialog::pick(guard, choices, [guard, onChanged](const std::optional<QString> &chosen) {
            if (!guard || !chosen)
                return;
            guard->setText(*chosen);
            if (onChanged)
                onChanged(*chosen);
        });
    };
    row->m_pickButton->setEnabled(true);
    connect(row->m_pickButton, &QToolButton::clicked, row, pick);
    return row;
}

QStringList LocationRow::locationChoices(Stores &database, const QString &category, QWidget *shownIn)
{
    QStringList values;
    const bool read = guardedLoad(shownIn, lcLocationRow, "reading the location list failed:", [&] {
        for (const Standard &standard : database.standards().getStandards(category))
            values.append(standard.value());
    });
    // A read that fails halfway may have added some values already; these are dropped, so a caller
    // gets the complete list or none.
    return read ? values : QStringList();
}

QString LocationRow::text() const
{
    return m_field->text();
}

void LocationRow::setText(const QString &text)
{
    m_field->setText(text);
}
