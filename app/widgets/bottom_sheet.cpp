/*
 * Shows a modal popup at the bottom edge of a window and hands back the value its content chose.
 * pick() builds a column of buttons and passes it to showContent(), which puts it into a new sheet
 * and blocks in exec(). A row's click finds its sheet through of() and ends the wait with
 * finish(). The sheet is a child of the window, so it can disappear while exec() is still running.
 */
#include "widgets/bottom_sheet.h"

#include "widgets/choice_keys.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

BottomSheet::BottomSheet(QWidget *context)
    : QDialog(context ? context->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint),
      m_context(context ? context->window() : nullptr)
{
    setObjectName(QStringLiteral("bottomSheet"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#bottomSheet { background: white; border-top-left-radius: 16px;"
                                 " border-top-right-radius: 16px; }"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);
}

void BottomSheet::setContent(QWidget *content)
{
    // Earlier content is deleted, so the sheet holds one content at a time.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_layout->addWidget(content);
}

void BottomSheet::finish(const QVariant &value)
{
    m_value = value;
    accept();
}

std::optional<QVariant> BottomSheet::showContent(QWidget *context, QWidget *content)
{
    if (!context) {
        // The content belongs to this call from the start, so it is deleted even when no sheet is
        // made.
        delete content;
        return std::nullopt;
    }
    QPointer<BottomSheet> sheet = new BottomSheet(context);
    sheet->setContent(content);
    const int answer = sheet->exec();
    // The window may have been destroyed during exec(), taking the sheet with it; the QPointer is
    // then null.
    if (!sheet)
        return std::nullopt;
    const std::optional<QVariant> value = answer == QDialog::Accepted ? sheet->value() : std::nullopt;
    sheet->deleteLater();
    return value;
}

std::optional<QVariant> BottomSheet::pick(QWidget *context, const std::vector<Option> &options)
{
    auto *list = new QWidget;
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QList<QWidget *> rows;
    for (const Option &option : options) {
        auto *row = new QPushButton(option.icon, option.text, list);
        rows << row;
        row->setProperty("variant", QStringLiteral("text"));
        row->setStyleSheet(QStringLiteral("text-align: left; padding: 14px 16px; font-size: 16px;"));
        row->setIconSize(QSize(24, 24));
        const QVariant value = option.value;
        QObject::connect(row, &QPushButton::clicked, list, [list, value] {
            // The sheet is looked up at click time because it does not exist yet when the rows are
            // built.
            if (BottomSheet *sheet = BottomSheet::of(list))
                sheet->finish(value);
        });
        layout->addWidget(row);
    }
    moveChoiceWithArrows(rows);
    return showContent(context, list);
}

BottomSheet *BottomSheet::of(const QWidget *content)
{
    for (QWidget *w = content ? content->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *sheet = qobject_cast<BottomSheet *>(w))
            return sheet;
    }
    return nullptr;
}

void BottomSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    _place();
}

void BottomSheet::_place()
{
    if (!m_context)
        return;
    adjustSize();
    // In a 1000 by 700 window, a sheet whose hint is 300 high becomes 640 by 300 and starts at
    // (180, 400) within the window.
    const int width = std::min(m_context->width(), 640);
    const int height = std::min(sizeHint().height(), m_context->height());
    const QPoint bottomLeft =
        m_context->mapToGlobal(QPoint((m_context->width() - width) / 2, m_context->height()));
    setGeometry(bottomLeft.x(), bottomLeft.y() - height, width, height);
}
