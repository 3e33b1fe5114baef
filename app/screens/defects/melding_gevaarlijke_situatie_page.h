#pragma once

#include "models/company_details.h"
#include "models/defect.h"
#include "screens/screen_services.h"
#include "widgets/signature_stack.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppBar;
class CustomTextField;
class DatabaseService;
class QLabel;
class QPushButton;
class QStackedWidget;
class SignaturePad;

// One signature of the notice: the pad with "Wissen" and "Opslaan" while nothing is stored,
// else the stored signature with "Handtekening wissen".
class MeldingSigArea : public QWidget, public SignatureStack
{
    Q_OBJECT
public:
    explicit MeldingSigArea(QWidget *parent = nullptr);

    // Shows the stored signature (Base64 PNG), or the pad when it is empty.
    void showSignature(const QString &base64Png);
    bool showsSavedSignature() const;
};

// The notice of a dangerous situation for one defect: the installation responsible, the notice
// text, remarks and both signatories, turned into the stand-alone notice PDF that is previewed
// or shared. Only the client's name and signature are kept, in the defect; everything else is
// composed again at every opening.
class MeldingGevaarlijkeSituatiePage : public QWidget
{
    Q_OBJECT
public:
    static const QString &titel();

    // The defect as the defect editor holds it and the number its "Nr." field shows.
    MeldingGevaarlijkeSituatiePage(qint64 inspectionId, Defect defect, int nummer, ScreenServices services,
                                   QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    AppBar *appBar() const { return m_appBar; }
    QLabel *banner() const { return m_banner; }
    CustomTextField *ivNaamField() const { return m_ivNaam; }
    CustomTextField *ivTelefoonField() const { return m_ivTelefoon; }
    CustomTextField *meldingstekstField() const { return m_tekst; }
    CustomTextField *opmerkingenField() const { return m_opmerkingen; }
    CustomTextField *naamInspecteurField() const { return m_naamInspecteur; }
    CustomTextField *naamKlantField() const { return m_naamKlant; }
    QPushButton *kiesButton() const { return m_kies; }
    MeldingSigArea *inspecteurSig() const { return m_sigInspecteur; }
    MeldingSigArea *klantSig() const { return m_sigKlant; }
    QPushButton *genereerButton() const { return m_genereer; }
    QPushButton *mailButton() const { return m_mail; }
    const QString &handtekeningInspecteur() const { return m_handtekeningInspecteur; }
    const QString &handtekeningKlant() const { return m_handtekeningKlant; }
    const Defect &defect() const { return m_defect; }

    void _loadData();
    void _pickInspector();
    void _saveSigInspecteur();
    void _clearSigInspecteur();
    void _saveSigKlant();
    void _clearSigKlant();
    // Writes the client's name and signature into the defect.
    void _saveKlantData();
    // Makes the PDF off the UI thread; `done` gets its path while the page still exists.
    void _generatePdf(std::function<void(const QString &)> done);
    void _onGeneratePdf();
    void _onMailPdf();

private:
    void _load();
    void _build();
    void _setBusy(bool busy);

    qint64 m_inspectionId;
    const Defect m_handedIn;
    const int m_nummer;
    ScreenServices m_services;
    DatabaseService &m_db;
    Defect m_defect;
    std::vector<CompanyInspector> m_inspectors;
    QString m_handtekeningInspecteur;
    QString m_handtekeningKlant;
    bool m_loading = true;
    bool m_busy = false;

    AppBar *m_appBar = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_banner = nullptr;
    CustomTextField *m_ivNaam = nullptr;
    CustomTextField *m_ivTelefoon = nullptr;
    CustomTextField *m_tekst = nullptr;
    CustomTextField *m_opmerkingen = nullptr;
    CustomTextField *m_naamInspecteur = nullptr;
    CustomTextField *m_naamKlant = nullptr;
    QPushButton *m_kies = nullptr;
    MeldingSigArea *m_sigInspecteur = nullptr;
    MeldingSigArea *m_sigKlant = nullptr;
    QStackedWidget *m_actions = nullptr;
    QPushButton *m_genereer = nullptr;
    QPushButton *m_mail = nullptr;
};
