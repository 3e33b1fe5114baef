#pragma once

#include "l10n/app_localizations.h"

#include <QString>

// The texts of the built-in manual: a quick start in six steps, two extra sections and five tips, in
// the order the manual page shows them. A "Titel" text is a card's heading and the "Tekst" text with
// the same stem its body. Dutch when the catalogue is Dutch, English otherwise.
//
// Form of the bodies: paragraphs are separated by an empty line; a bullet line begins with "• ";
// the steps of hdlDelenTekst begin with a circled digit and a space; a label and its explanation are
// separated by " — ".
class HandleidingLocalizations
{
public:
    explicit HandleidingLocalizations(const AppLocalizations &l10n) : m_isNl(l10n.isNl()) {}

    QString hdlTitel() const;
    QString hdlIntroTitel() const;
    QString hdlIntroTekst() const;
    QString hdlStap1Titel() const;
    QString hdlStap1Tekst() const;
    QString hdlStap2Titel() const;
    QString hdlStap2Tekst() const;
    QString hdlStap3Titel() const;
    QString hdlStap3Tekst() const;
    QString hdlStap4Titel() const;
    QString hdlStap4Tekst() const;
    QString hdlStap5Titel() const;
    QString hdlStap5Tekst() const;
    QString hdlStap6Titel() const;
    QString hdlStap6Tekst() const;
    QString hdlInstellingenTitel() const;
    QString hdlInstellingenTekst() const;
    QString hdlDelenTitel() const;
    QString hdlDelenTekst() const;
    QString hdlTipsTitel() const;
    QString hdlTip1() const;
    QString hdlTip2() const;
    QString hdlTip3() const;
    QString hdlTip4() const;
    QString hdlTip5() const;

private:
    bool m_isNl;
};
