#pragma once

#include "models/company_details.h"
#include "models/title_page.h"
#include "screens/screen_services.h"

#include <QWidget>

#include <functional>
#include <optional>

class AppBar;
class CustomTextField;
class Stores;
class PhotoContainer;
class LoadFailureView;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The colour (black or white) in which one text is printed on the cover: a grey label and a
// two-segment choice "Zwart" / "Wit". Choosing the other segment calls the handler with its
// value (true for white).
class TextColorRow : public QWidget
{
    Q_OBJECT
public:
    TextColorRow(const QString &label, bool white, std::function<void(bool white)> onChanged,
                 QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setWhite(bool white);
    QString label() const;
    bool isWhite() const { return m_white; }
    QToolButton *blackButton() const { return m_black; }
    QToolButton *whiteButton() const { return m_whiteButton; }

private:
    void _choose(bool white);

    QLabel *m_label;
    QToolButton *m_black;
    QToolButton *m_whiteButton;
    bool m_white;
    std::function<void(bool)> m_onChanged;
};

// The title page of one inspection: title, subtitle, cover photo, inspection date or period,
// identification code, project number, the print colour of the last three and whether the
// company's ZADUR logo is printed. Every change is written at once; "Volgende" leads on to the
// general data.
class TitlePageScreen : public QWidget
{
    Q_OBJECT
public:
    // The range of the date picker.
    static QDate firstSelectableDate();
    static QDate lastSelectableDate();

    TitlePageScreen(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);
    ~TitlePageScreen() override;

    qint64 inspectionId() const { return m_inspectionId; }
    bool isLoading() const { return m_loading; }
    const std::optional<TitlePage> &record() const { return m_record; }

    AppBar *appBar() const { return m_appBar; }
    CustomTextField *titleField() const { return m_title; }
    CustomTextField *subtitleField() const { return m_subtitle; }
    CustomTextField *inspectionDateField() const { return m_date; }
    CustomTextField *inspectionDateEndField() const { return m_dateEnd; }
    CustomTextField *identificationCodeField() const { return m_code; }
    CustomTextField *projectNumberField() const { return m_project; }
    PhotoContainer *photoContainer() const { return m_photo; }
    TextColorRow *dateColorRow() const { return m_dateColor; }
    TextColorRow *codeColorRow() const { return m_codeColor; }
    TextColorRow *projectColorRow() const { return m_projectColor; }
    QCheckBox *zadurSwitch() const { return m_zadur; }
    QPushButton *nextButton() const { return m_next; }

    // Reads (creating when needed) the title page and shows it.
    void _loadData();
    // Writes the record with the six texts of the fields; answers whether it was written.
    bool _autoSave();

protected:
    // Space, Enter or Alt+Down on a date field opens the picker, as a click does.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _load();
    void _build();
    void _rebuild();
    void _fillFields();
    void _reloadAfterReturn();
    void _pickDate(CustomTextField *field);
    void _clearDate(CustomTextField *field);
    void _onPhotoChanged(const QString &path);
    void _saveFlag(const TitlePageChanges &change);
    void _onNext();

    qint64 m_inspectionId;
    ScreenServices m_services;
    Stores &m_db;

    bool m_loading = true;
    std::optional<TitlePage> m_record;
    std::optional<CompanyDetails> m_company;

    AppBar *m_appBar = nullptr;
    QStackedWidget *m_body = nullptr;
    LoadFailureView *m_loadFailure = nullptr;
    CustomTextField *m_title = nullptr;
    CustomTextField *m_subtitle = nullptr;
    CustomTextField *m_date = nullptr;
    CustomTextField *m_dateEnd = nullptr;
    CustomTextField *m_code = nullptr;
    CustomTextField *m_project = nullptr;
    PhotoContainer *m_photo = nullptr;
    TextColorRow *m_dateColor = nullptr;
    TextColorRow *m_codeColor = nullptr;
    TextColorRow *m_projectColor = nullptr;
    QWidget *m_zadurRow = nullptr;
    QCheckBox *m_zadur = nullptr;
    QPushButton *m_next = nullptr;
};
