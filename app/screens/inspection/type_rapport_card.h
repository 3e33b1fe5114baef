#pragma once

#include "models/report_template.h"

#include <QFrame>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;

// The report-type card of the inspection menu: a drop-down list of "no report type" and the
// company's report templates (in natural order of their display label), and a hint once a type
// is chosen. Shows what the menu gives it; a user's choice goes to the change action.
class TypeRapportCard : public QFrame
{
    Q_OBJECT

public:
    using ChangeAction = std::function<void(const std::optional<QString> &type)>;

    explicit TypeRapportCard(QWidget *parent = nullptr);

    void setOnChanged(ChangeAction action) { m_onChanged = std::move(action); }
    void setTemplates(const std::vector<ReportTemplate> &templates);
    void setSelectedType(const std::optional<QString> &type);
    void retranslate();

    QComboBox *comboBox() const { return m_combo; }
    bool hintShown() const;
    // Whether the closed list shows "no report type" in grey.
    bool showsNoTypeInGrey() const;
    // The label of a template in the list: its report title, or its type when that is empty.
    static QString displayLabel(const ReportTemplate &t);

private:
    void _fill();
    void _showChoiceColour();

    QLabel *m_header;
    QComboBox *m_combo;
    QLabel *m_hint;
    std::vector<ReportTemplate> m_templates;
    std::optional<QString> m_selected;
    ChangeAction m_onChanged;
};
