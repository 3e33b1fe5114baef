/*
 * Shows every fixed PDF report text as an editable field, grouped in collapsible cards, with a
 * search box and a count of changed texts on top. Cards are made at once, but their fields are
 * only built when a card opens, so a look-up by key can come back null. The overrides in m_teksten
 * are the shared state: typing changes them immediately and refreshes the labels, while the write
 * to the database waits for a pause. Each waiting write has a timer in m_timers and a place in
 * m_timerOrder, and the two must change together. Waiting texts have to be taken or stopped before
 * the fields are dropped, after which open cards can be built again.
 */
#include "screens/report_layout/pdf_opmaak_teksten_tab.h"

#include "l10n/count_text.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/screen_icons.h"
#include "widgets/search_escape.h"
#include "widgets/widget_icons.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPdfOpmaakTeksten, "rovelin.pdfopmaak")

namespace {

// Milliseconds without typing before a text is stored. Each edit restarts the wait, so keystrokes
// at 0 and 300 lead to one write at 800.
constexpr int kTekstPauze = 500;
// Both colours are resolved once, at static initialization, and then filled into the style sheets
// below.
const QString kOrange = AppTheme::css(u"@orange900");
const QString kGrey = AppTheme::css(u"@textSecondary");

// Decides from the default text alone, so the kind of field doesn't depend on an override. A
// default of 60 characters without a line break gets a single line; 61 characters, or any line
// break, gets a multi-line field.
bool meerregelig(const PdfTekstDef &def)
{
    return def.standaard().size() > 60 || def.standaard().contains(QLatin1Char('\n'));
}

} // namespace

PdfOpmaakTekstenTab::PdfOpmaakTekstenTab(Stores &database, QMap<QString, QString> teksten, QWidget *parent)
    : QScrollArea(parent), m_db(database), m_teksten(std::move(teksten))
{
    setObjectName(QStringLiteral("tekstenTab"));
    // Lets the content follow the width of the viewport, which the word-wrapped labels and the
    // expanding headers need.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *explanation = new QLabel(
        QStringLiteral(
            "Vaste teksten in de PDF-rapporten, zoals paginatitels, koppen, labels en kolomnamen. "
            "Wijzigingen worden direct opgeslagen en gelden voor alle inspecties. Een leeg veld "
            "gebruikt de standaardtekst. Teksten per rapporttype (inleiding, eindbeoordeling) staan "
            "onder Rapportteksten."),
        content);
    explanation->setObjectName(QStringLiteral("tekstenUitleg"));
    explanation->setWordWrap(true);
    explanation->setStyleSheet(QStringLiteral("QLabel { font-size: 12px; color: %1; }").arg(kGrey));
    column->addWidget(explanation);

    CustomTextField::Config search;
    search.label = QString();
    search.hint = QStringLiteral("Zoek in teksten");
    search.onChanged = [this](const QString &text) { _onSearch(text); };
    auto *icon = new QLabel;
    icon->setPixmap(widgetIcon(QStringLiteral("search")).pixmap(18, 18));
    search.suffixIcon = icon;
    m_search = new CustomTextField(search, content);
    m_search->setObjectName(QStringLiteral("tekstenZoek"));
    column->addWidget(m_search);
    leaveSearchOnEscape(m_search->lineEdit(), nullptr);

    // Stays without text here; _updateCount fills it and hides it when nothing is changed.
    m_count = new QLabel(content);
    m_count->setObjectName(QStringLiteral("tekstenAangepast"));
    m_count->setStyleSheet(QStringLiteral("QLabel { font-size: 12px; color: %1; }").arg(kOrange));
    column->addWidget(m_count);

    m_kaarten.clear();
    m_kaarten.reserve(pdfTekstGroepen().size());
    for (const PdfTekstGroep &groep : pdfTekstGroepen())
        _kaart(groep, content);
    // Connected by index after all cards are in the vector, because a pointer or reference taken
    // during the filling would break if the vector moved its elements. The indexes hold as long as
    // cards are not removed or reordered.
    for (size_t i = 0; i < m_kaarten.size(); ++i) {
        connect(m_kaarten[i].header, &QToolButton::clicked, this, [this, i] { _toggle(m_kaarten[i]); });
    }
    // Takes up the spare height, so that closed cards stay together at the top instead of being
    // spread out.
    column->addStretch(1);
    setWidget(content);
}

// Adds one closed card without fields. The content widget must already have its layout, and the
// group must outlive the card, since only its address is kept.
void PdfOpmaakTekstenTab::_kaart(const PdfTekstGroep &groep, QWidget *content)
{
    Kaart kaart;
    kaart.groep = &groep;
    kaart.card = new QFrame(content);
    kaart.card->setObjectName(QStringLiteral("tekstGroep"));
    kaart.card->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps the border on the card itself. A bare QFrame selector
    // would also hit the labels inside, because QLabel derives from QFrame.
    kaart.card->setStyleSheet(
        AppTheme::css(u"QFrame#tekstGroep { border: 1px solid @divider; border-radius: 12px; }"));
    auto *cardLayout = new QVBoxLayout(kaart.card);
    cardLayout->setContentsMargins(8, 4, 8, 8);
    cardLayout->setSpacing(0);
    kaart.header = new QToolButton(kaart.card);
    kaart.header->setObjectName(QStringLiteral("tekstGroepKop"));
    QString title = groep.groepNaam();
    // A single ampersand in button text marks a shortcut key and is not drawn. Doubled, "A & B"
    // becomes "A && B" and shows as "A & B" again. The replacement works on a copy, so look-ups by
    // group name still use the plain name.
    kaart.header->setText(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
    kaart.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    kaart.header->setArrowType(Qt::RightArrow);
    kaart.header->setAutoRaise(true);
    kaart.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    kaart.header->setStyleSheet(
        QStringLiteral("QToolButton { font-weight: 600; font-size: 14px; text-align: left; padding: 8px "
                       "4px 0 4px; border: none; }"));
    cardLayout->addWidget(kaart.header);
    kaart.subtitle = new QLabel(kaart.card);
    kaart.subtitle->setObjectName(QStringLiteral("tekstGroepOndertitel"));
    kaart.subtitle->setStyleSheet(
        QStringLiteral("QLabel { font-size: 12px; color: %1; padding: 0 0 6px 28px; }").arg(kGrey));
    cardLayout->addWidget(kaart.subtitle);
    kaart.content = new QWidget(kaart.card);
    auto *fields = new QVBoxLayout(kaart.content);
    fields->setContentsMargins(4, 4, 4, 4);
    fields->setSpacing(10);
    kaart.content->setVisible(false);
    cardLayout->addWidget(kaart.content);
    content->layout()->addWidget(kaart.card);
    m_kaarten.push_back(kaart);
}

// Builds the widgets for one text but leaves adding the box to a layout to the caller. The note
// and the visibility of the restore button are not set here; they need a following _updateVeld.
PdfOpmaakTekstenTab::Veld PdfOpmaakTekstenTab::_tekstVeld(const PdfTekstDef &def, QWidget *parent)
{
    Veld veld;
    veld.def = &def;
    veld.box = new QWidget(parent);
    veld.box->setObjectName(QStringLiteral("tekstVeld"));
    auto *column = new QVBoxLayout(veld.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    CustomTextField::Config config;
    config.label = def.omschrijving();
    // The controller's first text: the override when the text is changed, else the default.
    config.text = _isAangepast(def) ? m_teksten.value(def.sleutel()) : def.standaard();
    const bool multi = meerregelig(def);
    if (multi) {
        config.keyboardType = CustomTextField::KeyboardType::Multiline;
        config.maxLines = 10;
    }
    // Both callbacks and the Veld keep this address, so the definition must stay at the same place
    // for as long as the field exists. _wijzigTekst also finds the field by comparing addresses,
    // which a copied definition would defeat.
    const PdfTekstDef *definitie = &def;
    config.onChanged = [this, definitie](const QString &text) { _wijzigTekst(*definitie, text); };
    veld.field = new CustomTextField(config, veld.box);
    veld.field->setObjectName(def.sleutel());
    if (QPlainTextEdit *edit = veld.field->plainTextEdit()) {
        // One line that grows with its contents up to ten.
        const auto fit = [edit] {
            // The layout of a plain text edit reports its height in lines, not pixels, and wrapped
            // lines count too. With a line spacing of 16 and a margin of 4, three lines give 16 *
            // 3 + 8 + 2 = 58 pixels; an empty document still gets one line.
            const QFontMetrics metrics(edit->font());
            const int lines =
                std::clamp(int(edit->document()->documentLayout()->documentSize().height()), 1, 10);
            const int margin = int(edit->document()->documentMargin());
            edit->setFixedHeight(metrics.lineSpacing() * lines + 2 * margin + 2);
        };
        // The edit is the context object, so the connection ends with it and the captured pointer
        // is not used afterwards.
        connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, edit,
                fit);
        fit();
    }
    row->addWidget(veld.field, 1);
    veld.restore = new QToolButton(veld.box);
    veld.restore->setObjectName(QStringLiteral("tekstHerstel"));
    veld.restore->setIcon(screenIcon(QStringLiteral("restore")));
    veld.restore->setIconSize(QSize(20, 20));
    veld.restore->setAutoRaise(true);
    veld.restore->setToolTip(QStringLiteral("Standaardtekst herstellen"));
    connect(veld.restore, &QToolButton::clicked, this, [this, definitie] { _herstelTekst(*definitie); });
    row->addWidget(veld.restore, 0, Qt::AlignVCenter);
    column->addLayout(row);
    veld.note = new QLabel(veld.box);
    veld.note->setObjectName(QStringLiteral("tekstNoot"));
    veld.note->setWordWrap(true);
    column->addWidget(veld.note);
    return veld;
}

// Builds the fields on first opening; closing a card only hides them, so later calls return early.
// After _dropControllers the list is empty and the next call builds them anew.
void PdfOpmaakTekstenTab::_buildVelden(Kaart &kaart)
{
    if (!kaart.velden.empty())
        return;
    for (const PdfTekstDef &def : kaart.groep->definities()) {
        Veld veld = _tekstVeld(def, kaart.content);
        kaart.content->layout()->addWidget(veld.box);
        kaart.velden.push_back(veld);
    }
}

// A text counts as changed when it has an override that is not blank and differs from the default.
// Spaces matter in the comparison: for the default "Datum", the override "Datum " is a change, but
// "  " is not.
bool PdfOpmaakTekstenTab::_isAangepast(const PdfTekstDef &def) const
{
    const auto it = m_teksten.constFind(def.sleutel());
    return it != m_teksten.constEnd() && !it->trimmed().isEmpty() && *it != def.standaard();
}

// Matches without regard to case on the description, the default and the override, but not on the
// key. The default keeps matching after a text is changed, so it can be found by its old wording
// as well.
bool PdfOpmaakTekstenTab::_past(const PdfTekstDef &def) const
{
    if (m_zoek.isEmpty())
        return true;
    const QString zoek = m_zoek.toLower();
    if (def.omschrijving().toLower().contains(zoek) || def.standaard().toLower().contains(zoek))
        return true;
    const auto it = m_teksten.constFind(def.sleutel());
    return it != m_teksten.constEnd() && it->toLower().contains(zoek);
}

// Going from "" to "ti" opens all cards and so builds all fields; going on to "tit" leaves alone a
// card the user has closed meanwhile. Spaces alone count as no search.
void PdfOpmaakTekstenTab::_onSearch(const QString &text)
{
    const QString zoek = text.trimmed();
    const bool wasEmpty = m_zoek.isEmpty();
    m_zoek = zoek;
    // Turning from no search to a search, or back, puts every card in its first state.
    if (wasEmpty != zoek.isEmpty()) {
        for (Kaart &kaart : m_kaarten)
            _setExpanded(kaart, !zoek.isEmpty());
    }
    _updateAll();
}

void PdfOpmaakTekstenTab::_setExpanded(Kaart &kaart, bool expanded)
{
    kaart.expanded = expanded;
    if (expanded)
        _buildVelden(kaart);
    kaart.header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    kaart.content->setVisible(expanded);
}

// The update is needed after opening, because fields built just now have no note yet and have not
// been filtered by the current search.
void PdfOpmaakTekstenTab::_toggle(Kaart &kaart)
{
    _setExpanded(kaart, !kaart.expanded);
    _updateKaart(kaart);
}

void PdfOpmaakTekstenTab::_updateAll()
{
    _updateCount();
    for (Kaart &kaart : m_kaarten)
        _updateKaart(kaart);
}

// Counts over all groups, whatever the search hides.
void PdfOpmaakTekstenTab::_updateCount()
{
    int aangepast = 0;
    for (const PdfTekstGroep &groep : pdfTekstGroepen()) {
        for (const PdfTekstDef &def : groep.definities())
            aangepast += _isAangepast(def) ? 1 : 0;
    }
    const QString count = QString::number(aangepast) + QStringLiteral(" tekst(en) aangepast");
    if (count != m_count->text())
        m_count->setText(count);
    m_count->setVisible(aangepast > 0);
}

// The card shows when at least one of its texts matches the search, so a group without texts is
// hidden. Both numbers in the subtitle cover the whole group, including texts filtered out. It
// works on the definitions, so a card that was never opened gets a correct subtitle too.
void PdfOpmaakTekstenTab::_updateKaart(Kaart &kaart)
{
    int aantal = 0;
    int aangepast = 0;
    bool zichtbaar = false;
    for (const PdfTekstDef &def : kaart.groep->definities()) {
        ++aantal;
        aangepast += _isAangepast(def) ? 1 : 0;
        zichtbaar = zichtbaar || _past(def);
    }
    kaart.card->setVisible(zichtbaar);
    kaart.subtitle->setText(aangepast > 0
                                ? countText(aantal, QStringLiteral("tekst"), QStringLiteral("teksten")) +
                                      QStringLiteral(" · %1 aangepast").arg(aangepast)
                                : countText(aantal, QStringLiteral("tekst"), QStringLiteral("teksten")));
    for (const Veld &veld : kaart.velden) {
        veld.box->setVisible(_past(*veld.def));
        _updateVeld(veld);
    }
}

// Brings the note and the restore button in line with m_teksten, so the map must be changed before
// this is called.
void PdfOpmaakTekstenTab::_updateVeld(const Veld &veld)
{
    const bool aangepast = _isAangepast(*veld.def);
    QStringList parts;
    if (aangepast)
        parts << QStringLiteral("Aangepast");
    const QStringList plaatshouders = veld.def->plaatshouders();
    if (!plaatshouders.isEmpty())
        parts << QStringLiteral("Plaatshouders: ") + plaatshouders.join(QStringLiteral(", "));
    const QString note = parts.join(QStringLiteral(" · "));
    if (note != veld.note->text())
        veld.note->setText(note);
    veld.note->setVisible(!parts.isEmpty());
    // Restyled only when the marker changes: a style sheet costs more than a keystroke should.
    const QVariant shown = veld.note->property("aangepast");
    // The property is not valid on a new label, which makes the first call always set a style.
    if (!shown.isValid() || shown.toBool() != aangepast) {
        veld.note->setProperty("aangepast", aangepast);
        veld.note->setStyleSheet(
            QStringLiteral("QLabel { font-size: 11px; color: %1; }").arg(aangepast ? kOrange : kGrey));
        // At most two lines.
        veld.note->setMaximumHeight(2 * veld.note->fontMetrics().lineSpacing() + 2);
    }
    veld.restore->setVisible(aangepast);
}

// ---- Editing and saving ----

void PdfOpmaakTekstenTab::_cancelTimer(const QString &sleutel)
{
    // A key without a waiting write gives null here, which makes cancelling harmless. Deletion is
    // left to the event loop.
    if (QTimer *timer = m_timers.take(sleutel)) {
        timer->stop();
        timer->deleteLater();
    }
    m_timerOrder.removeAll(sleutel);
}

// Handles each edit of a field. It updates labels but doesn't apply the search filter again, so a
// field doesn't disappear under the cursor when its new text stops matching.
void PdfOpmaakTekstenTab::_wijzigTekst(const PdfTekstDef &def, const QString &tekst)
{
    const QString sleutel = def.sleutel();
    m_teksten.insert(sleutel, tekst);
    _updateCount();
    for (Kaart &kaart : m_kaarten) {
        for (const Veld &veld : kaart.velden) {
            if (veld.def == &def) {
                _updateVeld(veld);
                int aangepast = 0;
                for (const PdfTekstDef &d : kaart.groep->definities())
                    aangepast += _isAangepast(d) ? 1 : 0;
                const int aantal = int(kaart.groep->definities().size());
                const QString subtitle =
                    aangepast > 0 ? countText(aantal, QStringLiteral("tekst"), QStringLiteral("teksten")) +
                                        QStringLiteral(" · %1 aangepast").arg(aangepast)
                                  : countText(aantal, QStringLiteral("tekst"), QStringLiteral("teksten"));
                if (subtitle != kaart.subtitle->text())
                    kaart.subtitle->setText(subtitle);
            }
        }
    }
    // Drops the older wait for this key first, so that there is at most one per key and the key
    // moves to the end of the order.
    _cancelTimer(sleutel);
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(kTekstPauze);
    // Key and text are captured by value, so the write uses the text of this edit. The bookkeeping
    // is cleared before storing, so the key no longer counts as waiting whatever the write does.
    // The timer is running its own signal here, hence deleteLater instead of delete.
    connect(timer, &QTimer::timeout, this, [this, sleutel, tekst, timer] {
        m_timers.remove(sleutel);
        m_timerOrder.removeAll(sleutel);
        timer->deleteLater();
        guarded(this, lcPdfOpmaakTeksten,
                "storing a text failed:", [&] { m_db.reportSettings().savePdfTekst(sleutel, tekst); });
    });
    m_timers.insert(sleutel, timer);
    m_timerOrder << sleutel;
    timer->start();
}

// Puts the default back and stores the empty text right away, without the typing pause. The wait
// is cancelled first, so an earlier edit can't be written after the restore.
void PdfOpmaakTekstenTab::_herstelTekst(const PdfTekstDef &def)
{
    _cancelTimer(def.sleutel());
    if (const Veld *veld = _veldOf(def.sleutel()))
        veld->field->setText(def.standaard());
    // Removed after the field is set and before _updateAll, so that the counts no longer see the
    // override.
    m_teksten.remove(def.sleutel());
    _updateAll();
    guarded(this, lcPdfOpmaakTeksten,
            "removing a text failed:", [&] { m_db.reportSettings().savePdfTekst(def.sleutel(), QString()); });
}

// Deleting a box also deletes its field, button and note, and clearing the list leaves no dangling
// pointers. Deletion is immediate, so this must not run from a signal of one of these widgets. The
// expanded flags stay, which lets _bouwOpenKaarten restore the same open cards.
void PdfOpmaakTekstenTab::_dropControllers()
{
    for (Kaart &kaart : m_kaarten) {
        for (Veld &veld : kaart.velden)
            delete veld.box;
        kaart.velden.clear();
    }
}

// Hands the waiting texts to the caller, who then has to store them, as their timers are stopped.
// The order is that of the last edit per key: editing A, B and A again gives B, A. Call it before
// _dropControllers to read from the fields; otherwise m_teksten supplies the text.
std::vector<std::pair<QString, QString>> PdfOpmaakTekstenTab::_neemWachtende()
{
    std::vector<std::pair<QString, QString>> pairs;
    for (const QString &sleutel : m_timerOrder) {
        if (const Veld *veld = _veldOf(sleutel))
            pairs.emplace_back(sleutel, veld->field->text());
        else
            pairs.emplace_back(sleutel, m_teksten.value(sleutel));
    }
    // Only after the loop, because stopping empties m_timerOrder.
    _stopWachtende();
    return pairs;
}

void PdfOpmaakTekstenTab::_stopWachtende()
{
    // A copy, because _cancelTimer removes keys from m_timerOrder during the loop.
    const QStringList keys = m_timerOrder;
    for (const QString &sleutel : keys)
        _cancelTimer(sleutel);
}

// Counterpart of _dropControllers. New fields take their text from m_teksten, so that map must be
// up to date beforehand. Closed cards wait until they are opened.
void PdfOpmaakTekstenTab::_bouwOpenKaarten()
{
    for (Kaart &kaart : m_kaarten) {
        if (kaart.expanded)
            _buildVelden(kaart);
    }
    _updateAll();
}

// ---- Look-ups ----

PdfOpmaakTekstenTab::Kaart *PdfOpmaakTekstenTab::_kaartOf(const QString &groepNaam)
{
    for (Kaart &kaart : m_kaarten) {
        if (kaart.groep->groepNaam() == groepNaam)
            return &kaart;
    }
    return nullptr;
}

const PdfOpmaakTekstenTab::Kaart *PdfOpmaakTekstenTab::_kaartOf(const QString &groepNaam) const
{
    // The cast is harmless because the other overload changes nothing; the result becomes const
    // again on return.
    return const_cast<PdfOpmaakTekstenTab *>(this)->_kaartOf(groepNaam);
}

// Searches built fields only, so null can also mean that the card has not been opened yet. The
// pointer refers into the card's list and is valid until that list is filled or cleared.
const PdfOpmaakTekstenTab::Veld *PdfOpmaakTekstenTab::_veldOf(const QString &sleutel) const
{
    for (const Kaart &kaart : m_kaarten) {
        for (const Veld &veld : kaart.velden) {
            if (veld.def->sleutel() == sleutel)
                return &veld;
        }
    }
    return nullptr;
}

// Null for an unknown key and for a text whose card has no fields yet; the same holds for the note
// and the restore button below.
CustomTextField *PdfOpmaakTekstenTab::field(const QString &sleutel) const
{
    const Veld *veld = _veldOf(sleutel);
    return veld ? veld->field : nullptr;
}

QLabel *PdfOpmaakTekstenTab::noteLabel(const QString &sleutel) const
{
    const Veld *veld = _veldOf(sleutel);
    return veld ? veld->note : nullptr;
}

QToolButton *PdfOpmaakTekstenTab::restoreButton(const QString &sleutel) const
{
    const Veld *veld = _veldOf(sleutel);
    return veld ? veld->restore : nullptr;
}

// Cards exist from construction on, so null here means there is no group with that name, even if
// the search hides the card.
QFrame *PdfOpmaakTekstenTab::groupCard(const QString &groepNaam) const
{
    const Kaart *kaart = _kaartOf(groepNaam);
    return kaart ? kaart->card : nullptr;
}

QToolButton *PdfOpmaakTekstenTab::groupHeader(const QString &groepNaam) const
{
    const Kaart *kaart = _kaartOf(groepNaam);
    return kaart ? kaart->header : nullptr;
}

QString PdfOpmaakTekstenTab::groupSubtitle(const QString &groepNaam) const
{
    const Kaart *kaart = _kaartOf(groepNaam);
    return kaart ? kaart->subtitle->text() : QString();
}

// Gives false for an unknown group as well as for a closed one.
bool PdfOpmaakTekstenTab::isGroupExpanded(const QString &groepNaam) const
{
    const Kaart *kaart = _kaartOf(groepNaam);
    return kaart && kaart->expanded;
}
