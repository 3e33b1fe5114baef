#pragma once

#include <QAbstractButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;

// One answered checklist item: its text and the three choices "Ja", "Nee" and "N.v.t.", shown as
// radio marks. The control holds no answer of its own: the owner passes the current value, is
// told what the user chose through `onChanged`, stores it and hands the new value back with
// setValue(). A choice is reported also when it is the current one. A value that is none of the
// three, "ja" in lower case or the empty text included, marks no choice.
//
// Layout: the label (13 px) takes three parts of the width, each choice one part. With
// `showChoiceLabels` each mark is followed by its text (12 px) at the start of its part;
// without it the mark stands alone, centred. A click on a mark or its text, or Space on a
// focused choice, chooses it.
class ChecklistItem : public QWidget
{
    Q_OBJECT
public:
    struct Config
    {
        QString label;
        QString value;
        // Called with "Ja", "Nee" or "N.v.t.".
        std::function<void(const QString &choice)> onChanged;
        bool showChoiceLabels = false;
    };

    // "Ja", "Nee", "N.v.t.", in the order shown.
    static const QStringList &choices();

    explicit ChecklistItem(Config config, QWidget *parent = nullptr);

    void setValue(const QString &value);
    const QString &value() const { return m_config.value; }
    const QString &label() const { return m_config.label; }
    // The choice that the value marks, or the empty text.
    QString markedChoice() const;

    // The clickable mark (and text) of a choice; null for an unknown choice.
    QAbstractButton *choiceButton(const QString &choice) const;
    QLabel *labelWidget() const { return m_label; }

private:
    QAbstractButton *_buildRadio(const QString &choice);

    Config m_config;
    QLabel *m_label = nullptr;
    QList<QAbstractButton *> m_buttons;
};
