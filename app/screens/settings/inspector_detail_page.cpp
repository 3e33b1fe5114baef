/*
 * Shows the form for one inspector and writes it to the company store. The signature is held in
 * m_signature as the base64 text of a PNG, and the stacked area follows from it: index 0 is the
 * drawing pad, index 1 the stored image. Each place that sets the string calls _showSignature()
 * afterwards, which keeps the two in step. Drawing, confirming and wiping change only this page's
 * state; _save() takes in an open drawing, inserts or updates, and pops the page once the write
 * has succeeded.
 */
#include "screens/settings/inspector_detail_page.h"

#include "l10n/app_localizations.h"
#include "services/database/company_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"
#include "widgets/section_header.h"
#include "widgets/signature_pad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcInspectorPage, "rovelin.inspectorpage")

namespace {
// Shared by the pad's frame and the stored image, so the box keeps its height when the stack
// switches between them.
constexpr int kAreaHeight = 160;
const QString kBoxStyle =
    AppTheme::css(u"background: white; border: 1px solid @divider; border-radius: 4px;");
} // namespace

// Without an inspector this is an add form: the add title, empty fields and, in _save(), an
// insert. The body reads m_inspector because the parameter has already been moved from.
InspectorDetailPage::InspectorDetailPage(std::optional<CompanyInspector> inspector, Stores &database,
                                         QWidget *parent)
    : QWidget(parent), m_inspector(std::move(inspector)), m_db(database)
{
    setObjectName(QStringLiteral("inspectorDetailPage"));
    const AppLocalizations &l10n = AppLocalizations::current();
    m_appBar = new AppBar(this);
    m_appBar->setTitle(isNew() ? l10n.addInspector() : l10n.editInspector());
    m_barSave = new QPushButton(l10n.save());
    m_barSave->setObjectName(QStringLiteral("appBarSaveButton"));
    m_barSave->setProperty("variant", QStringLiteral("text"));
    m_appBar->addActionWidget(m_barSave);
    connect(m_barSave, &QPushButton::clicked, this, &InspectorDetailPage::_save);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content take the viewport's width; with the horizontal bar switched off, anything
    // wider could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(new SectionHeader(l10n.inspectorDetails(), nullptr, content));
    CustomTextField::Config name;
    name.label = l10n.name();
    name.text = m_inspector ? m_inspector->name() : QString();
    m_name = new CustomTextField(std::move(name), content);
    m_name->setObjectName(QStringLiteral("nameField"));
    column->addWidget(m_name);
    CustomTextField::Config function;
    function.label = l10n.signatoryFunction();
    function.text = m_inspector ? m_inspector->functie() : QString();
    m_function = new CustomTextField(std::move(function), content);
    m_function->setObjectName(QStringLiteral("functionField"));
    column->addWidget(m_function);
    column->addWidget(new SectionHeader(l10n.signature(), nullptr, content));

    m_signatureArea = new QStackedWidget(content);
    // The pad with "Wissen" and "Opslaan".
    auto *padPage = new QWidget;
    auto *padColumn = new QVBoxLayout(padPage);
    padColumn->setContentsMargins(0, 0, 0, 0);
    auto *padFrame = new QFrame(padPage);
    padFrame->setObjectName(QStringLiteral("padFrame"));
    // The selector limits the border to the frame. A style sheet without one also applies to child
    // widgets, so the pad inside would match it too.
    padFrame->setStyleSheet(QStringLiteral("#padFrame { %1 }").arg(kBoxStyle));
    padFrame->setFixedHeight(kAreaHeight);
    auto *padFrameLayout = new QVBoxLayout(padFrame);
    // One pixel on each side leaves the frame's own 1 px border visible around the pad.
    padFrameLayout->setContentsMargins(1, 1, 1, 1);
    m_pad = new SignaturePad(l10n.signHere(), padFrame);
    padFrameLayout->addWidget(m_pad);
    padColumn->addWidget(padFrame);
    auto *padButtons = new QHBoxLayout;
    padButtons->addStretch(1);
    m_padClear = new QPushButton(screenIcon(QStringLiteral("delete"), AppTheme::color(u"textSecondary")),
                                 QStringLiteral("Wissen"));
    m_padClear->setObjectName(QStringLiteral("padClearButton"));
    m_padClear->setProperty("variant", QStringLiteral("text"));
    m_padClear->setStyleSheet(AppTheme::css(u"color: @textSecondary;"));
    m_padSave = new QPushButton(screenIcon(QStringLiteral("check"), AppTheme::colors().primary), l10n.save());
    m_padSave->setObjectName(QStringLiteral("padSaveButton"));
    padButtons->addWidget(m_padClear);
    padButtons->addWidget(m_padSave);
    padColumn->addLayout(padButtons);
    // Clearing the drawing is enough here: the pad shows only while m_signature is empty.
    connect(m_padClear, &QPushButton::clicked, m_pad, &SignaturePad::clear);
    connect(m_padSave, &QPushButton::clicked, this, &InspectorDetailPage::_saveSig);
    // Added first, so it gets index 0; the stored image below gets index 1. _showSignature() and
    // showsSavedSignature() rely on this order.
    m_signatureArea->addWidget(padPage);
    // The stored signature with "Handtekening wissen".
    auto *savedPage = new QWidget;
    auto *savedColumn = new QVBoxLayout(savedPage);
    savedColumn->setContentsMargins(0, 0, 0, 0);
    m_savedImage = new FittedImageLabel(savedPage);
    m_savedImage->setObjectName(QStringLiteral("savedSignature"));
    m_savedImage->setAlignment(Qt::AlignCenter);
    m_savedImage->setFixedHeight(kAreaHeight);
    m_savedImage->setStyleSheet(kBoxStyle);
    savedColumn->addWidget(m_savedImage);
    auto *savedButtons = new QHBoxLayout;
    savedButtons->addStretch(1);
    m_clearSignature = new QPushButton(screenIcon(QStringLiteral("delete"), AppTheme::color(u"error")),
                                       l10n.clearSignature());
    m_clearSignature->setObjectName(QStringLiteral("clearSignatureButton"));
    m_clearSignature->setProperty("variant", QStringLiteral("danger"));
    savedButtons->addWidget(m_clearSignature);
    savedColumn->addLayout(savedButtons);
    connect(m_clearSignature, &QPushButton::clicked, this, &InspectorDetailPage::_clearSig);
    m_signatureArea->addWidget(savedPage);
    column->addWidget(m_signatureArea);

    column->addSpacing(24);
    m_save = new QPushButton(l10n.save(), content);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &InspectorDetailPage::_save);
    column->addWidget(m_save);
    column->addStretch(1);
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(scroll, 1);

    // Has to come after both stack pages are built, since _showSignature() uses m_savedImage and
    // switches m_signatureArea.
    m_signature = m_inspector ? m_inspector->handtekening() : QString();
    _showSignature();
}

bool InspectorDetailPage::showsSavedSignature() const
{
    return m_signatureArea->currentIndex() == 1;
}

// Picks the stack page from m_signature alone. An empty string also drops the image shown before,
// so a wiped signature does not linger in the hidden page.
void InspectorDetailPage::_showSignature()
{
    if (m_signature.isEmpty()) {
        m_savedImage->clearImage();
        m_signatureArea->setCurrentIndex(0);
        return;
    }
    QPixmap pixmap;
    // Base64 is plain ASCII, so toLatin1() loses nothing. Data that cannot be decoded leaves the
    // pixmap null; the area still switches to index 1, where the delete button is.
    pixmap.loadFromData(QByteArray::fromBase64(m_signature.toLatin1()), "PNG");
    // Fitted again once the page is laid out: before, the box has no width of its own yet.
    m_savedImage->setImage(pixmap);
    m_signatureArea->setCurrentIndex(1);
}

// Moves the drawing into m_signature, in memory only. An empty pad or an empty export returns
// early and leaves both the drawing and the string as they were.
void InspectorDetailPage::_saveSig()
{
    if (m_pad->isEmpty())
        return;
    const QString exported = m_pad->toBase64Png();
    if (exported.isEmpty())
        return;
    m_signature = exported;
    // Only after the export, which needs the strokes. The pad must end up empty because _save()
    // takes a filled pad for a drawing that is still to be confirmed.
    m_pad->clear();
    _showSignature();
}

// The database keeps the old signature until _save() writes the empty string; leaving the page
// before that keeps it.
void InspectorDetailPage::_clearSig()
{
    m_signature.clear();
    m_pad->clear();
    _showSignature();
}

// Runs for both the app bar button and the one below the form.
void InspectorDetailPage::_save()
{
    // Trimmed before the test, so a name of three spaces counts as blank and nothing is written.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty())
        return;
    // A drawing not yet confirmed becomes the signature.
    if (!m_pad->isEmpty())
        _saveSig();
    // Built after the pending drawing is taken in, so m_signature is current. An existing
    // inspector passes on its id for the update to find its row; a new one has none yet.
    const CompanyInspector inspector(m_inspector ? m_inspector->id() : std::nullopt, name,
                                     m_function->text().trimmed(), m_signature);
    // A false result returns before the pop, so after a failed write the page stays open with what
    // was typed.
    if (!guarded(this, lcInspectorPage, "saving the inspector failed:", [&] {
            if (isNew())
                m_db.company().insertCompanyInspector(inspector);
            else
                m_db.company().updateCompanyInspector(inspector);
        }))
        return;
    // The answer true tells the opener that something was stored. With no navigator found the
    // write stands and the page stays as it is.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop(QVariant(true));
}
