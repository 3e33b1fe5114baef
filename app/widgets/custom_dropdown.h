#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;

// A labelled, outlined choice among a list of texts. The choices are shown in natural text
// order unless sorting is off; a value that is not among them shows as no choice.
class CustomDropdown : public QWidget
{
    Q_OBJECT
public:
    struct Config
    {
        QString label;
        std::optional<QString> value;
        QStringList items;
        // Called with the chosen text.
        std::function<void(const QString &)> onChanged;
        bool sortItems = true;
    };

    explicit CustomDropdown(Config config, QWidget *parent = nullptr);

    void setValue(const std::optional<QString> &value);
    void setItems(const QStringList &items);

    const QString &label() const { return m_config.label; }
    // The entries in the order shown.
    QStringList entries() const;
    // The shown choice, if any.
    std::optional<QString> currentChoice() const;
    QComboBox *comboBox() const { return m_combo; }

private:
    void rebuild();

    Config m_config;
    QComboBox *m_combo = nullptr;
};
