/*
 * Builds the photo half of the thermogram editor and the button for creating a defect, and
 * connects them to the two action objects. Clicks and panel callbacks come in through the methods
 * here, which pass them on to m_photoActions or m_defectAction. In the other direction,
 * _photoRecordChanged and setBusy bring the widgets in line with the editor's record and busy
 * flag; both may be called before the widgets are built.
 */
#include "screens/thermography/thermogram_photo_section.h"

#include "screens/thermography/thermogram_defect_action.h"
#include "screens/thermography/thermogram_photo_panel.h"
#include "services/thermal/irbridge_service.h"
#include "widgets/screen_icons.h"

#include <QPushButton>
#include <QVBoxLayout>

ThermogramPhotoSection::ThermogramPhotoSection(const ThermogramViewHooks &hooks, qint64 inspectionId,
                                               ScreenServices services)
    : m_services(services), m_photoActions(std::make_unique<ThermogramPhotoActions>(hooks, services)),
      m_defectAction(std::make_unique<ThermogramDefectAction>(hooks, inspectionId, services))
{
}

// Defined here because the unique_ptr members need the complete action types to delete them, and
// the header only declares ThermogramDefectAction.
ThermogramPhotoSection::~ThermogramPhotoSection() = default;

void ThermogramPhotoSection::_buildPhotoPanel(QVBoxLayout *photoSlot, const Thermogram &record)
{
    m_photoSlot = photoSlot;
    // The layout must already belong to a widget: that widget becomes the Qt parent and owner of
    // the panel and the button, which are held here as plain pointers.
    QWidget *parent = m_photoSlot->parentWidget();
    // The callbacks are matched by position with the members of Actions: change, remove, annotate.
    m_photoPanel = new ThermogramPhotoPanel(record,
                                            {[this](const QString &path) { _onPhotoChanged(path); },
                                             [this] { _removePhoto(); }, [this] { _openAnnotations(); }},
                                            m_services.photos, parent);
    m_photoSlot->addWidget(m_photoPanel);
    m_extractPhoto = new QPushButton(screenIcon(QStringLiteral("image")),
                                     QStringLiteral("Foto uit warmtebeeld halen"), parent);
    m_extractPhoto->setObjectName(QStringLiteral("extractPhotoButton"));
    m_extractPhoto->setFlat(true);
    // The button is the context object, as the section is no QObject. The connection therefore
    // ends with the button, and the section must live as long as the button can be clicked.
    QObject::connect(m_extractPhoto, &QPushButton::clicked, m_extractPhoto,
                     [this] { _onExtractPhotoPressed(); });
    m_photoSlot->addWidget(m_extractPhoto, 0, Qt::AlignLeft);
    m_photoSlot->addStretch(1);
}

void ThermogramPhotoSection::_buildActions(QVBoxLayout *actionsSlot)
{
    m_actionsSlot = actionsSlot;
    m_createDefect = new QPushButton(screenIcon(QStringLiteral("warning")), QStringLiteral("Gebrek aanmaken"),
                                     m_actionsSlot->parentWidget());
    m_createDefect->setObjectName(QStringLiteral("createDefectButton"));
    m_createDefect->setMinimumHeight(40);
    QObject::connect(m_createDefect, &QPushButton::clicked, m_createDefect, [this] { _createDefect(); });
    m_actionsSlot->addWidget(m_createDefect);
}

void ThermogramPhotoSection::_photoRecordChanged(const Thermogram &record)
{
    // The panel and the extraction button are created together, so this one test covers both.
    if (!m_photoPanel)
        return;
    m_photoPanel->setRecord(record);
    m_extractPhoto->setVisible(IrbridgeService::canProcess(record.radiometricPath()));
    m_extractPhoto->setEnabled(!m_busy);
}

void ThermogramPhotoSection::setBusy(bool busy)
{
    // The flag is remembered even without a button; _photoRecordChanged applies it later.
    m_busy = busy;
    if (m_extractPhoto)
        m_extractPhoto->setEnabled(!busy);
}

void ThermogramPhotoSection::_onPhotoChanged(const QString &path)
{
    m_photoActions->_onPhotoChanged(path);
}

void ThermogramPhotoSection::_openAnnotations()
{
    m_photoActions->_openAnnotations();
}

void ThermogramPhotoSection::_removePhoto()
{
    m_photoActions->_removePhoto();
}

void ThermogramPhotoSection::_onExtractPhotoPressed()
{
    // The flag is tested here too, because this method is public and can be called without going
    // through the disabled button.
    if (!m_busy)
        m_photoActions->_onExtractPhotoPressed();
}

void ThermogramPhotoSection::_createDefect()
{
    m_defectAction->_createDefect();
}
