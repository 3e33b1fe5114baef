/*
 * Puts the repair record of one defect on a page: a spinner first, then the form with a
 * HerstelEditor, a save button and a fetch button. Loading starts from a zero timer, finds or
 * creates the record, and only then builds the form, so m_editor and the two buttons are null
 * until that has run. From then on the editor holds the current record, and m_loaded is just the
 * state it started from. A fetch runs on a worker with copies of what it needs, and its merged
 * record goes back into the editor when it succeeds.
 */
#include "screens/defects/herstel_page.h"

#include "screens/defects/herstel_editor.h"
#include "services/database/herstel_store.h"
#include "services/database/stores.h"
#include "services/exchange/herstel_sync_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/menu_icons.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"
#include "widgets/section_header.h"
#include "widgets/snack_bar.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcHerstelPage, "rovelin.herstel")

HerstelPage::HerstelPage(qint64 defectId, qint64 inspectionId, QString defectLabel, ScreenServices services,
                         QWidget *parent)
    : QWidget(parent), m_defectId(defectId), m_inspectionId(inspectionId),
      m_defectLabel(std::move(defectLabel)), m_services(services), m_db(services.stores)
{
    setObjectName(QStringLiteral("herstelPage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Herstel"));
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
    // The load waits for the event loop, so the constructor returns before any record is read. As
    // this is the timer's context object, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, &HerstelPage::_loadData);
}

// Without an editor there is nothing to store: the page was closed before its load had built the
// form.
HerstelPage::~HerstelPage()
{
    // Saved here, while the page still stands; the editor then closes without writing again.
    if (!m_editor)
        return;
    guardedOnLeave(this, lcHerstelPage, "saving the repair on leaving failed:", [&] { m_editor->_save(); });
    m_editor->discardOnClose();
}

// Before the form stands this is m_loaded, which is empty until a record was read. After that it
// is the editor's record, including edits made since the load.
std::optional<Herstel> HerstelPage::record() const
{
    return m_editor ? std::optional<Herstel>(m_editor->record()) : m_loaded;
}

QCheckBox *HerstelPage::hersteldSwitch() const
{
    return m_editor ? m_editor->hersteldSwitch() : nullptr;
}

CustomTextField *HerstelPage::naamField() const
{
    return m_editor ? m_editor->naamField() : nullptr;
}

CustomTextField *HerstelPage::datumField() const
{
    return m_editor ? m_editor->datumField() : nullptr;
}

CustomTextField *HerstelPage::toelichtingField() const
{
    return m_editor ? m_editor->toelichtingField() : nullptr;
}

void HerstelPage::_loadData()
{
    // A defect without a repair record gets an empty one here, so that the editor works on a
    // record that is already stored.
    std::optional<Herstel> record = m_db.herstel().getHerstel(m_defectId);
    if (!record) {
        const qint64 id = m_db.herstel().insertHerstel(Herstel(m_defectId));
        record = m_db.herstel().getHerstel(m_defectId);
        // If the new record can't be read back, one is put together from the defect and the id
        // that the insert returned. Either way the optional holds a value from here on.
        if (!record)
            record = Herstel(m_defectId, HerstelFields{.id = id});
    }
    // The order matters: _build dereferences m_loaded to make the editor, and _redraw needs the
    // editor and the fetch button that _build makes.
    m_loaded = record;
    _build();
    m_loading = false;
    _redraw();
}

void HerstelPage::_build()
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    if (!m_defectLabel.isEmpty()) {
        auto *label = new QLabel(m_defectLabel, content);
        label->setObjectName(QStringLiteral("defectLabel"));
        QFont font = label->font();
        font.setPointSize(13);
        label->setFont(font);
        label->setStyleSheet(AppTheme::css(u"color: @textSecondary;"));
        column->addWidget(label);
        column->addSpacing(12);
    }
    // The callback redraws the page at a change in the editor, because the fetch button's text and
    // state depend on the record's token.
    m_editor = new HerstelEditor(
        *m_loaded, 5, [this](const Herstel &) { _redraw(); }, m_services, content);
    // The editor's parts under the page's section headers.
    auto *editorLayout = static_cast<QVBoxLayout *>(m_editor->layout());
    // Every header put in shifts the items below it by one, so each later place is looked up with
    // indexOf just before its insert. This needs the fields to be direct items of the editor's
    // layout, and that layout to be a QVBoxLayout, since the static_cast above doesn't check it.
    editorLayout->insertWidget(0, new SectionHeader(QStringLiteral("Status"), nullptr, m_editor));
    editorLayout->insertWidget(editorLayout->indexOf(m_editor->naamField()),
                               new SectionHeader(QStringLiteral("Herstelgegevens"), nullptr, m_editor));
    // The + 2 steps over the date field and the one item after it. With the date field at index 4
    // the header goes in at 6, behind items 4 and 5.
    editorLayout->insertWidget(editorLayout->indexOf(m_editor->datumField()) + 2,
                               new SectionHeader(QStringLiteral("Foto's"), nullptr, m_editor));
    editorLayout->insertWidget(editorLayout->indexOf(m_editor->toelichtingField()),
                               new SectionHeader(QStringLiteral("Toelichting"), nullptr, m_editor));
    column->addWidget(m_editor);
    column->addSpacing(24);

    m_saveButton = new QPushButton(QStringLiteral("Opslaan"), content);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        // If saving fails the page stays open with the input still in it, and no success message
        // appears.
        if (!guarded(this, lcHerstelPage, "saving the repair failed:", [&] { _save(); }))
            return;
        SnackBar::show(this, QStringLiteral("Opgeslagen"));
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    column->addWidget(m_saveButton);
    column->addSpacing(8);
    m_fetchButton = new QPushButton(content);
    m_fetchButton->setObjectName(QStringLiteral("fetchButton"));
    m_fetchButton->setProperty("outlined", true);
    connect(m_fetchButton, &QPushButton::clicked, this, &HerstelPage::_ophalen);
    column->addWidget(m_fetchButton);
    column->addSpacing(24);
    column->addStretch(1);
    scroll->setWidget(content);
    m_body->addWidget(scroll);
    m_body->setCurrentWidget(scroll);
}

void HerstelPage::_redraw()
{
    // Before _build there is neither an editor nor a fetch button to update.
    if (!m_editor)
        return;
    // A missing token and an empty one count as the same: there is no repair link to fetch from,
    // so the button is disabled and its text says what has to be done first.
    const bool hasToken = !m_editor->record().token().value_or(QString()).isEmpty();
    if (hasToken) {
        m_fetchButton->setText(QStringLiteral("Ophalen"));
        m_fetchButton->setIcon(
            m_fetching ? QIcon() : menuIcon(QStringLiteral("cloud_download"), AppTheme::colors().primary));
        m_fetchButton->setEnabled(!m_fetching);
    } else {
        m_fetchButton->setText(QStringLiteral("Genereer eerst een PDF met QR-code"));
        m_fetchButton->setIcon(QIcon());
        m_fetchButton->setEnabled(false);
    }
}

void HerstelPage::_save()
{
    if (m_editor)
        m_editor->_save();
}

void HerstelPage::_pickDatum()
{
    if (m_editor)
        m_editor->_pickDatum();
}

// Fetches the owner's confirmation for the record as it stands in the editor. The token and
// m_fetching are checked here as well as in the button's state, since the method is public and can
// be called without the button.
void HerstelPage::_ophalen()
{
    if (!m_editor || m_editor->record().token().value_or(QString()).isEmpty() || m_fetching)
        return;
    m_fetching = true;
    _redraw();
    // The worker gets copies and a pointer to the stores, not the page, because the page may be
    // gone before the fetch ends. The stores themselves must outlive the worker.
    Stores *db = &m_db;
    const Herstel record = m_editor->record();
    const qint64 inspectionId = m_inspectionId;
    const HerstelSyncEndpoints endpoints = HerstelSyncEndpoints::current();
    // The merged record is stored on the worker, so it is kept also when the page closes first.
    runInBackground(
        this,
        [db, record, inspectionId, endpoints] {
            return HerstelBatch::fetchOne(*db, record, inspectionId, endpoints);
        },
        [this](Herstel merged) {
            m_editor->setRecord(merged);
            // Cleared before _redraw, which reads the flag to enable the button and give it back
            // its icon.
            m_fetching = false;
            _redraw();
            SnackBar::show(this, QStringLiteral("Herstelmelding opgehaald"));
        },
        [this](std::exception_ptr error) {
            m_fetching = false;
            _redraw();
            QString message;
            // Rethrowing is how the type behind the exception_ptr is found. The two sync
            // exceptions show their own message as it is; other errors get a prefix saying that
            // the fetch failed.
            try {
                std::rethrow_exception(error);
            } catch (const HerstelSyncNotFoundException &e) {
                message = e.message();
            } catch (const HerstelSyncException &e) {
                message = e.message();
            } catch (const std::exception &e) {
                message = QStringLiteral("Ophalen is niet gelukt: ") + errorText(e);
            } catch (...) {
                message = QStringLiteral("Ophalen is niet gelukt: onbekende fout");
            }
            SnackBar::show(this, message);
        });
}
