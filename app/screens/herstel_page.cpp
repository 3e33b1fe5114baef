/*
 * Loads or creates the repair record of one defect, shows it in a form and writes edits back to
 * the database. The constructor puts up a spinner and queues _loadData, which fills m_record, lets
 * _build create the fields and has _redraw derive the status card, fetch button and photos from
 * the record. The three text fields hold the current text themselves, so _save merges them into
 * m_record before updating the row, while the switch and the photos change m_record first.
 * _ophalen works on a copy in the background and then replaces both fields and record with the
 * merged result.
 */
#include "screens/herstel_page.h"

#include "services/database_service.h"
#include "services/herstel_defaults_service.h"
#include "services/herstel_sync_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/menu_icons.h"
#include "widgets/navigator.h"
#include "widgets/photo_container.h"
#include "widgets/screen_icons.h"
#include "widgets/section_header.h"
#include "widgets/snack_bar.h"
#include "widgets/standaard_uitvoerder_dialog.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

HerstelPage::HerstelPage(qint64 defectId, qint64 inspectionId, QString defectLabel, QWidget *parent)
    : QWidget(parent), m_defectId(defectId), m_inspectionId(inspectionId),
      m_defectLabel(std::move(defectLabel)), m_db(DatabaseService::instance())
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
    // The first page added to a QStackedWidget becomes the current one, so the spinner shows until
    // _build switches to the form.
    m_body->addWidget(loadingPage);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);
    // Waits for the next pass of the event loop, so the constructor returns before the database is
    // read. With this as context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, &HerstelPage::_loadData);
}

// Writes the last state of the fields when the page goes away. The child widgets still exist in
// this body, because QWidget deletes them later in its own destructor. A page closed before
// _loadData ran has no fields yet, and _save then returns at once.
HerstelPage::~HerstelPage()
{
    _save();
}

// Leaves m_record set on each path: the stored row, else a new row read back after the insert,
// else a record built in memory with the id that insertHerstel returned.
void HerstelPage::_loadData()
{
    std::optional<Herstel> record = m_db.getHerstel(m_defectId);
    if (!record) {
        const qint64 id = m_db.insertHerstel(Herstel(m_defectId));
        record = m_db.getHerstel(m_defectId);
        if (!record)
            record = Herstel(m_defectId, HerstelFields{.id = id});
    }
    m_record = record;
    // The order matters: _build dereferences m_record for the initial texts, and _redraw needs the
    // widgets that _build creates.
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
        label->setStyleSheet(QStringLiteral("color: #757575;"));
        column->addWidget(label);
        column->addSpacing(12);
    }
    column->addWidget(new SectionHeader(QStringLiteral("Status"), nullptr, content));
    m_statusCard = new QFrame(content);
    m_statusCard->setObjectName(QStringLiteral("statusCard"));
    auto *card = new QHBoxLayout(m_statusCard);
    card->setContentsMargins(12, 8, 12, 8);
    m_statusIcon = new QLabel(m_statusCard);
    m_statusTitle = new QLabel(m_statusCard);
    m_statusTitle->setObjectName(QStringLiteral("statusTitle"));
    m_switch = new QCheckBox(m_statusCard);
    m_switch->setObjectName(QStringLiteral("hersteldSwitch"));
    card->addWidget(m_statusIcon);
    card->addWidget(m_statusTitle, 1);
    card->addWidget(m_switch);
    // clicked fires for the user's action and not for setChecked, so _redraw can set the switch
    // without calling _setHersteld again.
    connect(m_switch, &QCheckBox::clicked, this, [this](bool on) { _setHersteld(on); });
    column->addWidget(m_statusCard);
    column->addSpacing(8);

    column->addWidget(new SectionHeader(QStringLiteral("Herstelgegevens"), nullptr, content));
    auto *defaultButton = new QToolButton;
    defaultButton->setObjectName(QStringLiteral("standaardUitvoerderButton"));
    defaultButton->setAutoRaise(true);
    defaultButton->setIcon(screenIcon(QStringLiteral("person_search"), AppTheme::colors().onSurface));
    defaultButton->setToolTip(QStringLiteral("Standaard uitvoerder instellen"));
    connect(defaultButton, &QToolButton::clicked, this, &HerstelPage::_stelStandaardUitvoerderIn);
    CustomTextField::Config naam;
    naam.label = QStringLiteral("Naam uitvoerder");
    naam.text = m_record->naam();
    naam.suffixIcon = defaultButton;
    naam.onChanged = [this](const QString &) { _save(); };
    m_naam = new CustomTextField(std::move(naam), content);
    m_naam->setObjectName(QStringLiteral("naamField"));
    column->addWidget(m_naam);
    CustomTextField::Config datum;
    datum.label = QStringLiteral("Datum herstel");
    datum.hint = QStringLiteral("dd-mm-jjjj");
    datum.text = m_record->datum();
    // The date can't be typed, so its text comes from the stored record, the picker, the default
    // in _setHersteld or a fetch.
    datum.readOnly = true;
    datum.onTap = [this] { _pickDatum(); };
    m_datum = new CustomTextField(std::move(datum), content);
    m_datum->setObjectName(QStringLiteral("datumField"));
    column->addWidget(m_datum);
    column->addSpacing(8);

    column->addWidget(new SectionHeader(QStringLiteral("Foto's"), nullptr, content));
    auto *photos = new QHBoxLayout;
    photos->setSpacing(12);
    // Builds the container for photo n. The number is captured by value and ties label, object
    // name and callback together: n = 2 gives "Foto 2", "photo2" and _setPhoto(2, path).
    const auto slot = [this, content](int n, const std::optional<QString> &path) {
        PhotoContainer::Config config;
        config.label = QStringLiteral("Foto %1").arg(n);
        config.photoPath = path;
        config.onPhotoChanged = [this, n](const QString &newPath) { _setPhoto(n, newPath); };
        config.height = 200;
        config.aspectRatio = 4.0 / 3.0;
        config.fit = PhotoContainer::Fit::cover;
        auto *container = new PhotoContainer(std::move(config), content);
        container->setObjectName(QStringLiteral("photo%1").arg(n));
        return container;
    };
    m_photo1 = slot(1, m_record->photo1Path());
    m_photo2 = slot(2, m_record->photo2Path());
    photos->addWidget(m_photo1, 1);
    photos->addWidget(m_photo2, 1);
    column->addLayout(photos);
    column->addSpacing(8);

    column->addWidget(new SectionHeader(QStringLiteral("Toelichting"), nullptr, content));
    CustomTextField::Config toelichting;
    toelichting.label = QStringLiteral("Toelichting");
    toelichting.maxLines = 5;
    toelichting.keyboardType = CustomTextField::KeyboardType::Multiline;
    toelichting.text = m_record->toelichting();
    toelichting.onChanged = [this](const QString &) { _save(); };
    m_toelichting = new CustomTextField(std::move(toelichting), content);
    m_toelichting->setObjectName(QStringLiteral("toelichtingField"));
    column->addWidget(m_toelichting);
    column->addSpacing(24);

    m_saveButton = new QPushButton(QStringLiteral("Opslaan"), content);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        _save();
        SnackBar::show(this, QStringLiteral("Opgeslagen"));
        // Popping comes last, after the save and the message, because the page may be on its way
        // out from here on. Without a surrounding navigator the page just stays open.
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

// Derives the status card, the switch, the fetch button and the photos from m_record and
// m_fetching. Call it after a change to either. The text fields are left alone, so text being
// typed isn't replaced.
void HerstelPage::_redraw()
{
    if (!m_record || !m_switch)
        return;
    const bool on = m_record->isHersteld();
    m_switch->setChecked(on);
    m_statusTitle->setText(on ? QStringLiteral("Gebrek hersteld") : QStringLiteral("Nog niet hersteld"));
    m_statusTitle->setStyleSheet(on ? QStringLiteral("color: #2E7D32; font-weight: 600;")
                                    : QStringLiteral("color: #EF6C00; font-weight: 600;"));
    m_statusIcon->setPixmap(
        screenIcon(on ? QStringLiteral("check") : QStringLiteral("info"), QColor(on ? "#388E3C" : "#F57C00"))
            .pixmap(24, 24));
    m_statusCard->setStyleSheet(
        on ? QStringLiteral("QFrame#statusCard { background: #E8F5E9; border-radius: 8px; }")
           : QStringLiteral("QFrame#statusCard { background: #FFF3E0; border-radius: 8px; }"));
    // A missing token and an empty one count the same: without a token there is nothing to fetch
    // with, and the button shows what to do first.
    const bool hasToken = !m_record->token().value_or(QString()).isEmpty();
    if (hasToken) {
        m_fetchButton->setText(QStringLiteral("Ophalen"));
        m_fetchButton->setIcon(
            m_fetching ? QIcon() : menuIcon(QStringLiteral("cloud_download"), AppTheme::colors().primary));
        // During a fetch the button keeps its text but loses its icon and can't be clicked, until
        // a callback of _ophalen clears m_fetching and redraws.
        m_fetchButton->setEnabled(!m_fetching);
    } else {
        m_fetchButton->setText(QStringLiteral("Genereer eerst een PDF met QR-code"));
        m_fetchButton->setIcon(QIcon());
        m_fetchButton->setEnabled(false);
    }
    m_photo1->setPhotoPath(m_record->photo1Path());
    m_photo2->setPhotoPath(m_record->photo2Path());
}

// Takes the three texts from the fields and the rest, such as the repaired flag and the photo
// paths, from m_record. Callers that change one of those others must therefore update m_record
// before calling this. Before _build has run there are no fields, and nothing is written.
void HerstelPage::_save()
{
    if (!m_record || !m_naam)
        return;
    HerstelChanges c;
    c.naam = m_naam->text();
    c.datum = m_datum->text();
    c.toelichting = m_toelichting->text();
    const Herstel updated = m_record->copyWith(c);
    m_db.updateHerstel(updated);
    // Replaced after the update has returned, so an exception from the database leaves the
    // previous record in memory.
    m_record = updated;
}

// Switching on fills a blank name with the default and a blank date with today's. Switching off
// leaves both as they are. The flag goes into m_record first, then _save adds the field texts,
// including those just filled in, and stores everything in one update.
void HerstelPage::_setHersteld(bool value)
{
    if (!m_record)
        return;
    if (value) {
        // Trimmed for the test alone: a name of three spaces counts as blank and is replaced,
        // while " Jan" is kept with its space.
        if (m_naam->text().trimmed().isEmpty())
            m_naam->setText(HerstelDefaultsService::getUitvoerder());
        if (m_datum->text().trimmed().isEmpty())
            m_datum->setText(HerstelDefaultsService::vandaag());
    }
    m_record = m_record->copyWith(HerstelChanges{.isHersteld = value});
    _redraw();
    _save();
}

void HerstelPage::_pickDatum()
{
    // The dialog call waits for the user, and the page may be destroyed meanwhile. The guarded
    // pointer is then null, and no member may be touched.
    QPointer<HerstelPage> self(this);
    const std::optional<QDate> picked =
        DatePickerDialog::pick(this, QDate::currentDate(), QDate(2000, 1, 1), QDate(2100, 1, 1));
    if (!self || !picked)
        return;
    // Day and month get two digits, matching the field's hint: day 7 of month 3 becomes "07-03-"
    // followed by the year in four digits.
    m_datum->setText(picked->toString(QStringLiteral("dd-MM-yyyy")));
    _save();
}

// Sets or removes the default name, with the field's current text as the dialog's starting value.
// No result means cancelled, while an empty string is a real answer that means the default was
// removed.
void HerstelPage::_stelStandaardUitvoerderIn()
{
    QPointer<HerstelPage> self(this);
    const std::optional<QString> name = StandaardUitvoerderDialog::showInstellenDialog(this, m_naam->text());
    if (!self || !name)
        return;
    // A name already entered for this repair wins over the new default, so the field is filled and
    // saved only when it is blank.
    if (m_naam->text().trimmed().isEmpty()) {
        m_naam->setText(*name);
        _save();
    }
    SnackBar::show(this, name->isEmpty() ? QStringLiteral("Standaard uitvoerder verwijderd")
                                         : QStringLiteral("Standaard uitvoerder ingesteld: ") + *name);
}

// Stores a new path for one photo: slot 1 goes to photo1Path and any other number to photo2Path.
// _redraw then hands the path back to the container before _save writes the record.
void HerstelPage::_setPhoto(int slot, const QString &path)
{
    if (!m_record)
        return;
    HerstelChanges c;
    (slot == 1 ? c.photo1Path : c.photo2Path) = path;
    m_record = m_record->copyWith(c);
    _redraw();
    _save();
}

// Fetches the confirmation for this record in the background. It needs a token and refuses to
// start while an earlier fetch is running, so two results can't compete for the same fields.
void HerstelPage::_ophalen()
{
    if (!m_record || m_record->token().value_or(QString()).isEmpty() || m_fetching)
        return;
    m_fetching = true;
    _redraw();
    // The worker gets the database pointer and copies of the rest, so it reads no member of the
    // page, which may change or disappear during the fetch.
    DatabaseService *db = &m_db;
    const Herstel record = *m_record;
    const qint64 inspectionId = m_inspectionId;
    const HerstelSyncEndpoints endpoints = HerstelSyncEndpoints::current();
    // The merged record is stored on the worker, so it is kept also when the page closes first.
    runInBackground(
        this,
        [db, record, inspectionId, endpoints] {
            return HerstelBatch::fetchOne(*db, record, inspectionId, endpoints);
        },
        [this](Herstel merged) {
            // The fields must follow the merged record too. _save reads its texts from them, so
            // old texts left here would be written back over the fetched ones at the next save.
            m_naam->setText(merged.naam());
            m_datum->setText(merged.datum());
            m_toelichting->setText(merged.toelichting());
            m_record = merged;
            m_fetching = false;
            _redraw();
            SnackBar::show(this, QStringLiteral("Herstelmelding opgehaald"));
        },
        [this](std::exception_ptr error) {
            // Cleared before the redraw, which otherwise would leave the button disabled and give
            // no way to try again.
            m_fetching = false;
            _redraw();
            QString message;
            // Rethrowing recovers the exception's type. The sync exceptions carry a message that
            // is shown as it is, while others get the prefix "Ophalen is niet gelukt". The general
            // handlers stand last, since they would also catch more specific types.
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
