#pragma once

#include "models/company_details.h"
#include "widgets/fitted_image_label.h"

#include <QWidget>

#include <optional>

class AppBar;
class CustomTextField;
class Stores;
class QLabel;
class QPushButton;
class QStackedWidget;
class SignaturePad;

// Adds or edits one inspector of the company: name, function and a drawn signature. Writes only on
// "Opslaan", which closes the page with the answer true; leaving otherwise writes nothing.
class InspectorDetailPage : public QWidget
{
    Q_OBJECT
public:
    InspectorDetailPage(std::optional<CompanyInspector> inspector, Stores &database,
                        QWidget *parent = nullptr);

    bool isNew() const { return !m_inspector.has_value(); }
    const QString &storedSignature() const { return m_signature; }
    AppBar *appBar() const { return m_appBar; }
    QPushButton *appBarSaveButton() const { return m_barSave; }
    QPushButton *saveButton() const { return m_save; }
    CustomTextField *nameField() const { return m_name; }
    CustomTextField *functionField() const { return m_function; }
    SignaturePad *pad() const { return m_pad; }
    QPushButton *padClearButton() const { return m_padClear; }
    QPushButton *padSaveButton() const { return m_padSave; }
    QPushButton *clearSignatureButton() const { return m_clearSignature; }
    QLabel *savedImage() const { return m_savedImage; }
    bool showsSavedSignature() const;

    void _saveSig();
    void _clearSig();
    // Stores the inspector and closes the page; a blank name does nothing.
    void _save();

private:
    void _showSignature();

    std::optional<CompanyInspector> m_inspector;
    Stores &m_db;
    QString m_signature;

    AppBar *m_appBar = nullptr;
    QPushButton *m_barSave = nullptr;
    QPushButton *m_save = nullptr;
    CustomTextField *m_name = nullptr;
    CustomTextField *m_function = nullptr;
    QStackedWidget *m_signatureArea = nullptr;
    SignaturePad *m_pad = nullptr;
    QPushButton *m_padClear = nullptr;
    QPushButton *m_padSave = nullptr;
    FittedImageLabel *m_savedImage = nullptr;
    QPushButton *m_clearSignature = nullptr;
};
