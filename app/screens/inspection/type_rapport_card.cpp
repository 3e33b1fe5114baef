/*
 * Shows a drop-down of report templates and keeps it in step with a selection held apart from the
 * list. Templates and selection are stored as members, so the list can be rebuilt at any time:
 * setTemplates and retranslate both go through _fill, which ends in setSelectedType. The first
 * item stands for "no type" and has invalid data; the other items carry their type as data. The
 * setters block the combo's signals, so they don't set off the change action.
 */
#include "screens/inspection/type_rapport_card.h"

#include "l10n/app_localizations.h"
#include "utils/natural_order.h"
#include "widgets/app_theme.h"
#include "widgets/menu_icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

TypeRapportCard::TypeRapportCard(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("typeRapportCard"));
    setAttribute(Qt::WA_StyledBackground);
    const ColorScheme &c = AppTheme::colors();
    setStyleSheet(AppTheme::css(u"#typeRapportCard { background: @blue50; border-radius: 12px; }"));

    auto *icon = new QLabel(this);
    icon->setPixmap(menuIcon(QStringLiteral("folder"), c.primary).pixmap(22, 22));
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("typeRapportHeader"));
    m_header->setStyleSheet(
        QStringLiteral("font-size: 15px; font-weight: 600; color: %1;").arg(c.primary.name()));
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(icon);
    header->addWidget(m_header, 1);

    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("typeRapportCombo"));
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(10);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_combo->view()->setTextElideMode(Qt::ElideRight);
    // The setters block this signal and call _showChoiceColour themselves; the connection covers
    // index changes made by the user or through comboBox().
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] { _showChoiceColour(); });
    // activated comes from user interaction only. The choice is not stored in m_selected here, so
    // a later _fill goes back to the last type given to setSelectedType.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_combo->itemData(index);
        // Validity, not emptiness, tells "no type" apart: an empty type string would still be
        // passed on as a value.
        const std::optional<QString> type =
            value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
        if (m_onChanged)
            m_onChanged(type);
    });

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("typeRapportHint"));
    m_hint->setStyleSheet(AppTheme::css(u"font-size: 12px; color: @textSecondary;"));
    m_hint->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addWidget(m_combo);
    layout->addWidget(m_hint);
    // Comes last because it writes to the header, the hint and the combo; it also does the first
    // fill.
    retranslate();
}

QString TypeRapportCard::displayLabel(const ReportTemplate &t)
{
    return t.rapporttitel().isEmpty() ? t.typeRapport() : t.rapporttitel();
}

void TypeRapportCard::setTemplates(const std::vector<ReportTemplate> &templates)
{
    m_templates = alfabetisch(templates, [](const ReportTemplate &t) { return displayLabel(t); });
    _fill();
}

void TypeRapportCard::setSelectedType(const std::optional<QString> &type)
{
    m_selected = type;
    // Without the blocker, setCurrentIndex would report a change that the caller itself asked for.
    // findData gives -1 for an unknown type, which leaves the combo without a current item.
    const QSignalBlocker blocker(m_combo);
    // A type that no template has any more marks no item.
    m_combo->setCurrentIndex(type ? m_combo->findData(*type) : 0);
    // The hint follows the type, not the index, so it also shows for a type that is not in the
    // list.
    m_hint->setVisible(type.has_value());
    _showChoiceColour();
}

bool TypeRapportCard::showsNoTypeInGrey() const
{
    return m_combo->currentIndex() == 0 &&
           m_combo->palette().color(QPalette::ButtonText) == AppTheme::color(u"textSecondary") &&
           m_combo->palette().color(QPalette::Text) == AppTheme::color(u"textSecondary");
}

void TypeRapportCard::_showChoiceColour()
{
    // "No report type" stays grey in the closed list as it is in the open one.
    const QColor colour =
        m_combo->currentIndex() == 0 ? AppTheme::color(u"textSecondary") : AppTheme::colors().onSurface;
    // Starting from the current palette keeps its other roles; both text roles are set because
    // showsNoTypeInGrey checks both.
    QPalette palette = m_combo->palette();
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    m_combo->setPalette(palette);
}

bool TypeRapportCard::hintShown() const
{
    // isHidden looks at the hint's own state; isVisible would be false as long as the card itself
    // is not on screen.
    return !m_hint->isHidden();
}

void TypeRapportCard::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_header->setText(l10n.selectReportType());
    m_hint->setText(l10n.isNl() ? QStringLiteral("Teksten worden geladen in Inspectiegegevens")
                                : QStringLiteral("Texts will be loaded into Inspection details"));
    _fill();
}

void TypeRapportCard::_fill()
{
    // Clearing and adding items moves the current index, which must not look like a new choice.
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    m_combo->addItem(AppLocalizations::current().noReportTypeLinked(), QVariant());
    if (auto *model = qobject_cast<QStandardItemModel *>(m_combo->model()))
        model->item(0)->setForeground(AppTheme::color(u"textSecondary"));
    for (const ReportTemplate &t : m_templates)
        m_combo->addItem(displayLabel(t), t.typeRapport());
    // Looks the type up again by its data, so a selection survives a new order: a type that moves
    // from index 2 to 4 is marked at 4.
    setSelectedType(m_selected);
}
