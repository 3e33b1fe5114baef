#pragma once

#include "models/company_details.h"
#include "models/final_assessment.h"
#include "models/title_page.h"
#include "utils/date_arithmetic.h"
#include "widgets/signature_stack.h"

#include <QDialog>
#include <QFrame>
#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppBar;
class CustomTextField;
class Stores;
class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SignaturePad;

// The overview of the inspection's defects per classification: a header row of codes on their
// colours and a row of counts with their total.
class ConstateringenTabel : public QFrame
{
    Q_OBJECT
public:
    explicit ConstateringenTabel(QWidget *parent = nullptr);
    void setCounts(const QMap<QString, int> &counts);
    // The shown count of a code, or of "Totaal".
    QString countText(const QString &code) const;

private:
    QMap<QString, QLabel *> m_counts;
};

// One signatory: name, function, date and signature, with the choice of a company inspector.
class SignatorySection : public QWidget, public SignatureStack
{
    Q_OBJECT
public:
    // `onChanged` runs after every edit of the name or function, `onTapDate` on a tap on the date.
    SignatorySection(int number, const std::function<void()> &onChanged,
                     const std::function<void()> &onTapDate, QWidget *parent = nullptr);

    CustomTextField *nameField = nullptr;
    CustomTextField *functionField = nullptr;
    CustomTextField *dateField = nullptr;
    QPushButton *pickInspectorButton = nullptr;

    // Shows the stored signature, or the pad when there is none.
    void showSignature(const QString &base64Png);
    bool showsSavedSignature() const;
};

// The question of the term dialog: the basis (from the standards) and a term of 1 to 5 years.
class InspectieTermijnDialog : public QDialog
{
    Q_OBJECT
public:
    InspectieTermijnDialog(const QStringList &bases, QWidget *parent);

    std::optional<QString> basis() const;
    std::optional<int> years() const;
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *cancelButton() const { return m_cancel; }
    QButtonGroup *basisGroup() const { return m_bases; }
    QButtonGroup *yearGroup() const { return m_years; }

private:
    void _update();

    QButtonGroup *m_bases;
    QButtonGroup *m_years;
    QPushButton *m_apply;
    QPushButton *m_cancel;
};

// The final assessment of one inspection: the conclusion, the defect counts, the next-inspection
// text (composed in the term dialog if wished) and two signatories. Every change is written at once.
class EindbeoordelingPage : public QWidget
{
    Q_OBJECT
public:
    // The counted classification codes, in the order shown.
    static const QStringList &countedCodes();
    // The base date of the term dialog, read leniently as "dd-MM-yyyy": a day or month out of range
    // rolls over, characters after the date are ignored; none when the text does not start with a date.
    static std::optional<CivilDate> leesBasisDatum(const QString &text);
    // The next-inspection text for a basis and a term, with the due date when the title page gives
    // a base date (its end date when set, else its inspection date).
    static QString termijnTekst(const QString &basis, int years, const std::optional<TitlePage> &titlePage);
    // The simple dialog "Kies inspecteur": one entry per inspector, a blue pen and "handtekening
    // opgeslagen" for one with a stored signature; answers the chosen index, none when dismissed.
    static std::optional<int> askInspector(QWidget *context, const std::vector<CompanyInspector> &inspectors);
    // The inspector the user picks from the list, or none (cancelled, or the context went away);
    // with no inspectors at all a snack bar says where to add one.
    static std::optional<CompanyInspector> pickInspector(QWidget *context,
                                                         const std::vector<CompanyInspector> &inspectors);

    EindbeoordelingPage(qint64 inspectionId, Stores &database, QWidget *parent = nullptr);
    ~EindbeoordelingPage() override;

    bool isLoading() const { return m_loading; }
    const std::optional<FinalAssessment> &record() const { return m_record; }
    const QMap<QString, int> &counts() const { return m_counts; }
    AppBar *appBar() const { return m_appBar; }
    CustomTextField *conclusionField() const { return m_conclusion; }
    CustomTextField *nextInspectionField() const { return m_next; }
    QToolButton *termButton() const { return m_termButton; }
    ConstateringenTabel *countTable() const { return m_table; }
    SignatorySection *section(int number) const { return number == 1 ? m_section1 : m_section2; }

    void _loadData();
    // Writes the record with the eight texts and both stored signatures.
    bool _autoSave();
    void _showInspectieTermijnPicker();
    void _pickInspector(int number);
    void _pickDate(int number);
    void _saveSig(int number);
    void _clearSig(int number);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _load();
    void _build();
    QString &_storedSig(int number) { return number == 1 ? m_sig1 : m_sig2; }

    qint64 m_inspectionId;
    Stores &m_db;
    bool m_loading = true;
    std::optional<FinalAssessment> m_record;
    std::optional<TitlePage> m_titlePage;
    std::vector<CompanyInspector> m_inspectors;
    QMap<QString, int> m_counts;
    QString m_sig1;
    QString m_sig2;

    AppBar *m_appBar = nullptr;
    QStackedWidget *m_body = nullptr;
    CustomTextField *m_conclusion = nullptr;
    CustomTextField *m_next = nullptr;
    QToolButton *m_termButton = nullptr;
    ConstateringenTabel *m_table = nullptr;
    SignatorySection *m_section1 = nullptr;
    SignatorySection *m_section2 = nullptr;
};
