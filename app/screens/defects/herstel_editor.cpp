/*
 * Lets the user edit one repair record and writes it to the database as it changes. m_record holds
 * the repaired flag, the photo paths and the fields that have no input here, while name, date and
 * explanation are read from their inputs at the moment of saving. User changes end in _store,
 * which runs _save under guarded; _save merges the inputs into m_record, updates the database and
 * then calls m_onSaved. A new flag or photo path therefore has to be in m_record before _store is
 * called. _redraw brings the switch, the status card and the photos in line with m_record.
 */
#include "screens/defects/herstel_editor.h"

#include "screens/shared/photo_container.h"
#include "screens/shared/standaard_uitvoerder_dialog.h"
#include "services/database/herstel_defaults_service.h"
#include "services/database/herstel_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/guarded.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

Q_LOGGING_CATEGORY(lcHerstelEditor, "rovelin.herstel")

HerstelEditor::HerstelEditor(Herstel record, int toelichtingLines,
                             std::function<void(const Herstel &)> onSaved, ScreenServices services,
                             QWidget *parent)
    : QWidget(parent), m_record(std::move(record)), m_onSaved(std::move(onSaved)), m_services(services)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_statusCard = new QFrame(this);
    // The QFrame#statusCard selector in _redraw matches this name. QLabel is itself a QFrame, so a
    // selector without the name would also paint the background of the icon and the title.
    m_statusCard->setObjectName(QStringLiteral("statusCard"));
    auto *card = new QHBoxLayout(m_statusCard);
    card->setContentsMargins(12, 8, 12, 8);
    m_statusIcon = new QLabel(m_statusCard);
    m_statusTitle = new QLabel(m_statusCard);
    m_statusTitle->setObjectName(QStringLiteral("statusTitle"));
    m_switch = new QCheckBox(m_statusCard);
    m_switch->setObjectName(QStringLiteral("hersteldSwitch"));
    m_switch->setAccessibleName(QStringLiteral("Hersteld"));
    card->addWidget(m_statusIcon);
    card->addWidget(m_statusTitle, 1);
    card->addWidget(m_switch);
    // setChecked does not emit clicked, so the setChecked in _redraw does not start another write;
    // toggled would fire there too.
    connect(m_switch, &QCheckBox::clicked, this, [this](bool on) { _setHersteld(on); });
    column->addWidget(m_statusCard);
    column->addSpacing(8);

    auto *defaultButton = new QToolButton;
    defaultButton->setObjectName(QStringLiteral("standaardUitvoerderButton"));
    defaultButton->setAutoRaise(true);
    defaultButton->setIcon(screenIcon(QStringLiteral("person_search"), AppTheme::colors().onSurface));
    defaultButton->setToolTip(QStringLiteral("Standaard uitvoerder instellen"));
    connect(defaultButton, &QToolButton::clicked, this, &HerstelEditor::_stelStandaardUitvoerderIn);
    CustomTextField::Config naam;
    naam.label = QStringLiteral("Naam uitvoerder");
    naam.text = m_record.naam();
    naam.suffixIcon = defaultButton;
    naam.onChanged = [this](const QString &) { _store(); };
    m_naam = new CustomTextField(std::move(naam), this);
    m_naam->setObjectName(QStringLiteral("naamField"));
    column->addWidget(m_naam);
    CustomTextField::Config datum;
    datum.label = QStringLiteral("Datum herstel");
    datum.hint = QStringLiteral("dd-mm-jjjj");
    datum.text = m_record.datum();
    datum.readOnly = true;
    datum.onTap = [this] { _pickDatum(); };
    m_datum = new CustomTextField(std::move(datum), this);
    m_datum->setObjectName(QStringLiteral("datumField"));
    column->addWidget(m_datum);
    column->addSpacing(8);

    auto *photos = new QHBoxLayout;
    photos->setSpacing(12);
    const auto slot = [this](int n, const std::optional<QString> &path) {
        PhotoContainer::Config config;
        config.label = QStringLiteral("Foto %1").arg(n);
        config.photoPath = path;
        // n is captured by value because the callback outlives this call of slot.
        config.onPhotoChanged = [this, n](const QString &newPath) { _setPhoto(n, newPath); };
        config.height = 200;
        config.aspectRatio = 4.0 / 3.0;
        config.fit = PhotoContainer::Fit::cover;
        auto *container = new PhotoContainer(std::move(config), m_services.photos, this);
        container->setObjectName(QStringLiteral("herstelPhoto%1").arg(n));
        return container;
    };
    m_photo1 = slot(1, m_record.photo1Path());
    m_photo2 = slot(2, m_record.photo2Path());
    photos->addWidget(m_photo1, 1);
    photos->addWidget(m_photo2, 1);
    column->addLayout(photos);
    column->addSpacing(8);

    CustomTextField::Config toelichting;
    toelichting.label = QStringLiteral("Toelichting");
    toelichting.maxLines = toelichtingLines;
    toelichting.keyboardType = CustomTextField::KeyboardType::Multiline;
    toelichting.text = m_record.toelichting();
    toelichting.onChanged = [this](const QString &) { _store(); };
    m_toelichting = new CustomTextField(std::move(toelichting), this);
    m_toelichting->setObjectName(QStringLiteral("toelichtingField"));
    column->addWidget(m_toelichting);
    // Comes last because _redraw uses the switch, the card and both photo containers, which are
    // null until they are built above.
    _redraw();
}

HerstelEditor::~HerstelEditor()
{
    if (!m_saveOnClose)
        return;
    // _save can throw, and an exception leaving a destructor ends the program. The inputs still
    // exist here, since QWidget deletes its children after this body. m_onSaved is called as well,
    // so whatever it captured must still be alive.
    guardedOnLeave(this, lcHerstelEditor, "saving the repair on closing failed:", [&] { _save(); });
}

void HerstelEditor::setRecord(const Herstel &record)
{
    // The record is replaced whole, so fields without an input, such as the token, come along and
    // the next _save builds on them.
    m_record = record;
    m_naam->setText(record.naam());
    m_datum->setText(record.datum());
    m_toelichting->setText(record.toelichting());
    _redraw();
}

void HerstelEditor::_redraw()
{
    const bool on = m_record.isHersteld();
    m_switch->setChecked(on);
    m_statusTitle->setText(on ? QStringLiteral("Gebrek hersteld") : QStringLiteral("Nog niet hersteld"));
    m_statusTitle->setStyleSheet(on ? AppTheme::css(u"color: @green800; font-weight: 600;")
                                    : AppTheme::css(u"color: @warning; font-weight: 600;"));
    m_statusIcon->setPixmap(screenIcon(on ? QStringLiteral("check") : QStringLiteral("info"),
                                       AppTheme::color(on ? u"success" : u"orange700"))
                                .pixmap(24, 24));
    m_statusCard->setStyleSheet(
        on ? AppTheme::css(u"QFrame#statusCard { background: @green50; border-radius: 8px; }")
           : AppTheme::css(u"QFrame#statusCard { background: @orange50; border-radius: 8px; }"));
    m_photo1->setPhotoPath(m_record.photo1Path());
    m_photo2->setPhotoPath(m_record.photo2Path());
}

void HerstelEditor::_save()
{
    HerstelChanges c;
    c.naam = m_naam->text();
    c.datum = m_datum->text();
    c.toelichting = m_toelichting->text();
    const Herstel updated = m_record.copyWith(c);
    m_services.stores.herstel().updateHerstel(updated);
    // Set after the database call: when updateHerstel throws, m_record stays as it was and
    // m_onSaved does not hear of a record that was not stored.
    m_record = updated;
    if (m_onSaved)
        m_onSaved(m_record);
}

bool HerstelEditor::_store()
{
    return guarded(this, lcHerstelEditor, "saving the repair failed:", [&] { _save(); });
}

void HerstelEditor::_setHersteld(bool value)
{
    // Switching on fills a missing name with the default executor and a missing date with today;
    // an input of only spaces counts as missing. Switching off leaves both texts alone. _store
    // reads the filled texts back from the inputs.
    if (value) {
        if (m_naam->text().trimmed().isEmpty())
            m_naam->setText(HerstelDefaultsService::getUitvoerder());
        if (m_datum->text().trimmed().isEmpty())
            m_datum->setText(HerstelDefaultsService::vandaag());
    }
    m_record = m_record.copyWith(HerstelChanges{.isHersteld = value});
    _redraw();
    _store();
}

void HerstelEditor::_pickDatum()
{
    // The editor may be deleted while the dialog is open; self is then null and the members must
    // not be touched.
    QPointer<HerstelEditor> self(this);
    const std::optional<QDate> picked =
        DatePickerDialog::pick(this, QDate::currentDate(), QDate(2000, 1, 1), QDate(2100, 1, 1));
    if (!self || !picked)
        return;
    // In Qt formats MM is the month and mm the minutes: day 5 of month 3 becomes 05-03- followed
    // by the four-digit year, the shape the hint shows.
    m_datum->setText(picked->toString(QStringLiteral("dd-MM-yyyy")));
    _store();
}

void HerstelEditor::_stelStandaardUitvoerderIn()
{
    QPointer<HerstelEditor> self(this);
    const std::optional<QString> name = StandaardUitvoerderDialog::showInstellenDialog(this, m_naam->text());
    if (!self || !name)
        return;
    // The default goes only into a blank input, so a name already entered stays. An empty answer
    // means the default was removed, which the message below tells apart.
    if (m_naam->text().trimmed().isEmpty()) {
        m_naam->setText(*name);
        _store();
    }
    SnackBar::show(this, name->isEmpty() ? QStringLiteral("Standaard uitvoerder verwijderd")
                                         : QStringLiteral("Standaard uitvoerder ingesteld: ") + *name);
}

void HerstelEditor::_setPhoto(int slot, const QString &path)
{
    // Slot 1 sets the first path, another number the second; the changes carry just that one path.
    HerstelChanges c;
    (slot == 1 ? c.photo1Path : c.photo2Path) = path;
    m_record = m_record.copyWith(c);
    _redraw();
    _store();
}
