#pragma once

#include <QWidget>

#include <functional>

class CustomTextField;

// Postcode and city edited side by side. What the user types is what the owner stores: the
// control neither joins, splits, upper-cases nor checks the postcode.
class PostcodePlaatsFields : public QWidget
{
    Q_OBJECT
public:
    // `onChanged` is called by both fields with their new text on every edit by the user.
    explicit PostcodePlaatsFields(std::function<void(const QString &)> onChanged,
                                  const QString &postcode = QString(), const QString &plaats = QString(),
                                  QWidget *parent = nullptr);

    QString postcode() const;
    QString plaats() const;
    // Programmatic changes: not reported through onChanged.
    void setPostcode(const QString &postcode);
    void setPlaats(const QString &plaats);

    CustomTextField *postcodeField() const { return m_postcode; }
    CustomTextField *plaatsField() const { return m_plaats; }

private:
    CustomTextField *m_postcode = nullptr;
    CustomTextField *m_plaats = nullptr;
};
