/*
 * Lets the user choose one standard checklist in a modal dialog and hands back a copy of it. The
 * static pick() builds the dialog, runs it and reads the result. The constructor makes one card
 * per template; tapping a card records its index and accepts, and the index is turned back into a
 * template afterwards. That works because the templates stay in the same order for as long as the
 * dialog lives.
 */
#include "screens/checklists/checklist_template_picker_dialog.h"

#include "widgets/choice_keys.h"
#include "widgets/list_row_card.h"
#include "widgets/screen_icons.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString itemCountText(const ChecklistTemplate &t)
{
    return t.items().isEmpty() ? QStringLiteral("Geen items")
                               : QStringLiteral("%1 item(s)").arg(t.items().size());
}

} // namespace

ChecklistTemplatePickerDialog::ChecklistTemplatePickerDialog(QWidget *context,
                                                             std::vector<ChecklistTemplate> templates)
    : QDialog(context), m_templates(std::move(templates))
{
    setObjectName(QStringLiteral("checklistTemplatePicker"));
    const QString title = QStringLiteral("Standaard checklijst laden");
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    auto *heading = new QLabel(title, this);
    QFont font = heading->font();
    font.setPixelSize(20);
    heading->setFont(font);
    layout->addWidget(heading);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    for (size_t i = 0; i < m_templates.size(); ++i) {
        const ChecklistTemplate &t = m_templates[i];
        auto *option = new ListRowCard(screenIcon(QStringLiteral("checklist")),
                                       t.name().isEmpty() ? QStringLiteral("(naamloos)") : t.name(),
                                       itemCountText(t), list);
        option->setObjectName(QStringLiteral("listRowCard"));
        // The index is set before accept(), which ends exec() and lets pick() read it. Capturing i
        // by value gives each card its own number.
        connect(option, &ListRowCard::tapped, this, [this, i] {
            m_chosen = int(i);
            accept();
        });
        column->addWidget(option);
        m_options.append(option);
    }
    column->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    moveChoiceWithArrows(QList<QWidget *>(m_options.begin(), m_options.end()));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuleren"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press Annuleren instead
    // of choosing the option with the focus.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    setMinimumWidth(380);
    // As tall as the options, up to what the screen offers.
    const QScreen *screen =
        context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().height() * 4 / 5 : 600;
    // Three templates ask for 180 + 3 * 64 = 372 pixels. Ten ask for 820, which a screen with 1000
    // available pixels cuts to 800; the options then scroll.
    resize(420, std::min(room, 180 + int(m_templates.size()) * 64));
}

std::optional<ChecklistTemplate> ChecklistTemplatePickerDialog::chosen() const
{
    // The initial -1 means that nothing was tapped. It is ruled out before the cast to size_t,
    // which would turn it into a huge number.
    if (m_chosen < 0 || size_t(m_chosen) >= m_templates.size())
        return std::nullopt;
    return m_templates[size_t(m_chosen)];
}

std::optional<ChecklistTemplate> ChecklistTemplatePickerDialog::pick(QWidget *context,
                                                                     std::vector<ChecklistTemplate> templates)
{
    if (!context)
        return std::nullopt;
    // exec() runs an event loop in which the parent can be destroyed and take the dialog with it.
    // The QPointer is then null, and the answer is none.
    QPointer<ChecklistTemplatePickerDialog> dialog =
        new ChecklistTemplatePickerDialog(context, std::move(templates));
    const int answer = dialog->exec();
    if (!dialog)
        return std::nullopt;
    const std::optional<ChecklistTemplate> chosen =
        answer == QDialog::Accepted ? dialog->chosen() : std::nullopt;
    dialog->deleteLater();
    return chosen;
}
