#pragma once

#include "screens/fire_alarm/bmi_tab_widget.h"

#include <functional>
#include <optional>

// A section of requirements: its header with the count of open answers and "Open op JA", and a
// card per group of requirements, each with its answer, remark and, where asked, description.
class BmiSectieWidget : public BmiTabWidget
{
    Q_OBJECT
public:
    // `naEerste` is placed at the end of the first card.
    BmiSectieWidget(BmiTabContext &context, const BmiEisenSectie &sectie, const QString &titel = QString(),
                    QWidget *naEerste = nullptr);

private:
    // Sets the answer, the remark or the description of a requirement; none leaves it as it is.
    using Zet = std::function<void(const std::optional<QString> &, const std::optional<QString> &,
                                   const std::optional<QString> &)>;

    // The subtitle of the section header for the held record.
    QString _sectieOndertitel(const BmiEisenSectie &sectie) const;
    QWidget *_sectieKop(const BmiEisenSectie &sectie, const QString &title);
    QWidget *_eisRij(const BmiEis &eis, bool grouped);
    QWidget *_antwoord(const QString &key, const Zet &zet);
    void _allesJa(const BmiEisenSectie &sectie);
};
