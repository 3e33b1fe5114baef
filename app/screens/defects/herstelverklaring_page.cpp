/*
 * Edits one text of an inspection's detail record and stores it at every change. Loading starts
 * from a zero timer and adds a detail record if the inspection has none. From then on _autoSave
 * builds each update from m_record, the record as last loaded or stored, and sets just the repair
 * statement in it.
 */
#include "screens/defects/herstelverklaring_page.h"

#include "services/database/general_sections_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/busy_spinner.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/section_header.h"

#include <QLoggingCategory>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcHerstelverklaring, "rovelin.herstelverklaring")

HerstelverklaringPage::HerstelverklaringPage(qint64 inspectionId, Stores &database, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_db(database)
{
    setObjectName(QStringLiteral("herstelverklaringPage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Herstelverklaring"));
    m_body = new QStackedWidget(this);
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(loadingPage), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_body->addWidget(loadingPage);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);
    QTimer::singleShot(0, this, &HerstelverklaringPage::_loadData);
}

HerstelverklaringPage::~HerstelverklaringPage()
{
    // One last save. The text field can still be read here, because QWidget deletes its children
    // only after this body has run. If the page closes before the load, _autoSave returns at once.
    _autoSave();
}

void HerstelverklaringPage::_loadData()
{
    std::optional<InspectionDetail> detail = m_db.generalSections().getInspectionDetail(m_inspectionId);
    // The new record is read back, so that m_record is the row as stored. If it is still missing,
    // the field starts empty and _autoSave writes nothing.
    if (!detail) {
        m_db.generalSections().insertInspectionDetail(InspectionDetail(m_inspectionId));
        detail = m_db.generalSections().getInspectionDetail(m_inspectionId);
    }
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(new SectionHeader(QStringLiteral("Herstelwerkzaamheden"), nullptr, content));
    column->addSpacing(8);
    CustomTextField::Config config;
    config.label = QStringLiteral("Herstelverklaring");
    config.maxLines = 100000;
    config.expands = true;
    config.keyboardType = CustomTextField::KeyboardType::Multiline;
    config.text = detail ? detail->herstelVerklaring() : QString();
    config.onChanged = [this](const QString &) { _autoSave(); };
    m_text = new CustomTextField(std::move(config), content);
    m_text->setObjectName(QStringLiteral("herstelverklaringField"));
    column->addWidget(m_text, 1);
    m_body->addWidget(content);
    m_body->setCurrentWidget(content);
    // Set after the field is made: as long as m_record is empty _autoSave returns, so filling in
    // the stored text can't cause a write.
    m_record = detail;
    m_loading = false;
}

void HerstelverklaringPage::_autoSave()
{
    if (!m_record || !m_text)
        return;
    InspectionDetailChanges c;
    c.herstelVerklaring = m_text->text();
    const InspectionDetail updated = m_record->copyWith(c);
    // m_record moves on only after the update has gone through. When it throws, the last stored
    // state remains the base, and the next change writes the full text again.
    guarded(this, lcHerstelverklaring, "saving the repair statement failed:", [&] {
        m_db.generalSections().updateInspectionDetail(updated);
        m_record = updated;
    });
}
