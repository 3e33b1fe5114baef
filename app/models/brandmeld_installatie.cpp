/*
 * Converts a fire-alarm installation between its database row and memory, and makes changed copies
 * of it. The plain columns go through the column macros; the rest travels as one JSON document in
 * the column data_json, read by fromMap and written by _dataToMap, which must agree on the key
 * names. Reading is lenient for free texts but throws a TypeError where the structure is wrong.
 * The metX methods and copyWith leave the object untouched and return a new one.
 */
#include "models/brandmeld_installatie.h"

#include "utils/errors.h"

namespace {

QString fromUtf8(const std::string &s)
{
    return QString::fromStdString(s);
}

std::string toUtf8(const QString &s)
{
    return s.toStdString();
}

// The noreturn mark tells the compiler that code after a failed check is not reached, so the
// callers need no return of their own after calling this.
[[noreturn]] void documentError(const QString &what)
{
    throw TypeError(QStringLiteral("Ongeldige gegevens van de brandmeldinstallatie: %1").arg(what));
}

// The plain text form of a JSON value: a string as itself, numbers and booleans as written,
// null as "null", arrays and objects in a bracketed list form.
QString textForm(const Json &value)
{
    // Arrays and objects call this function again for their elements, so nested values are
    // flattened into one text: {"a": [1, null]} becomes "{a: [1, null]}". The result is for
    // reading and cannot be parsed back, since strings inside it lose their quotes.
    switch (value.type()) {
    case Json::value_t::string:
        return fromUtf8(value.get<std::string>());
    case Json::value_t::null:
        return QStringLiteral("null");
    case Json::value_t::array: {
        QStringList parts;
        for (const auto &e : value)
            parts << textForm(e);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Json::value_t::object: {
        QStringList parts;
        for (const auto &[k, v] : value.items())
            parts << fromUtf8(k) + QStringLiteral(": ") + textForm(v);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default:
        return fromUtf8(value.dump());
    }
}

// A field map: null gives "", anything else its text form. Never fails.
BmiVelden readTextMap(const Json &object)
{
    BmiVelden map;
    // Values that are not strings are accepted and become text, so a stored 12 reads as "12" and
    // is written back as the string "12" by writeTextMap.
    for (const auto &[k, v] : object.items())
        map.insert(fromUtf8(k), v.is_null() ? QString() : textForm(v));
    return map;
}

Json writeTextMap(const BmiVelden &map)
{
    Json object = Json::object();
    for (const auto &[k, v] : map)
        object[toUtf8(k)] = toUtf8(v);
    return object;
}

// A member of an object that must be a string or null (missing counts as null).
QString stringMember(const Json &object, const char *key, const char *owner)
{
    // Stricter than readTextMap: a number or boolean here is an error and is not converted. The
    // owner only serves to name the faulty object in the message.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return QString();
    if (!it->is_string())
        documentError(
            QStringLiteral("\"%1\" van %2 is geen tekst").arg(QLatin1String(key), QLatin1String(owner)));
    return fromUtf8(it->get<std::string>());
}

// A member that is missing or null gives nullptr; otherwise it must be of the given kind.
const Json *member(const Json &document, const char *key, Json::value_t kind, const QString &kindName)
{
    // The result points into the document and is valid only as long as that document lives and is
    // not changed. Treating null as missing lets a section be absent, while one of the wrong kind
    // stops the reading.
    const auto it = document.find(key);
    if (it == document.end() || it->is_null())
        return nullptr;
    if (it->type() != kind)
        documentError(QStringLiteral("\"%1\" is geen %2").arg(QLatin1String(key), kindName));
    return &*it;
}

QStringList readTextList(const Json &array)
{
    QStringList list;
    // Elements need not be strings; a number 3 in the list is read as "3".
    for (const auto &e : array)
        list << textForm(e);
    return list;
}

Json writeTextList(const QStringList &list)
{
    Json array = Json::array();
    for (const QString &s : list)
        array.push_back(toUtf8(s));
    return array;
}

} // namespace

BmiBeoordeling BmiBeoordeling::fromMap(const Json &object)
{
    if (!object.is_object())
        documentError(QStringLiteral("een beoordeling is geen object"));
    // The three arguments are all strings, so a swapped order would compile without complaint and
    // store a remark as a verdict. Members with other names are ignored and are lost at the next
    // write.
    return BmiBeoordeling(stringMember(object, "voldoet", "een beoordeling"),
                          stringMember(object, "opmerking", "een beoordeling"),
                          stringMember(object, "omschrijving", "een beoordeling"));
}

Json BmiBeoordeling::toMap() const
{
    // Empty texts are written too, so the object has its three members whatever was filled in.
    Json object = Json::object();
    object["voldoet"] = toUtf8(m_voldoet);
    object["opmerking"] = toUtf8(m_opmerking);
    object["omschrijving"] = toUtf8(m_omschrijving);
    return object;
}

BmiBeoordeling BmiBeoordeling::copyWith(const std::optional<QString> &voldoet,
                                        const std::optional<QString> &opmerking,
                                        const std::optional<QString> &omschrijving) const
{
    // An absent argument keeps the current text, whereas an empty string replaces it; that is how
    // a verdict or remark is cleared.
    return BmiBeoordeling(voldoet.value_or(m_voldoet), opmerking.value_or(m_opmerking),
                          omschrijving.value_or(m_omschrijving));
}

BmiDraadlozeComponent BmiDraadlozeComponent::fromMap(const Json &object)
{
    if (!object.is_object())
        documentError(QStringLiteral("een draadloze component is geen object"));
    // As with the judgements, number, text and date are three strings whose order the compiler
    // cannot check. The date is taken over as text, without a check on its form.
    return BmiDraadlozeComponent(stringMember(object, "element_nummer", "een draadloze component"),
                                 stringMember(object, "element_tekst", "een draadloze component"),
                                 stringMember(object, "datum_accu", "een draadloze component"));
}

Json BmiDraadlozeComponent::toMap() const
{
    Json object = Json::object();
    object["element_nummer"] = toUtf8(m_elementNummer);
    object["element_tekst"] = toUtf8(m_elementTekst);
    object["datum_accu"] = toUtf8(m_datumAccu);
    return object;
}

BmiDraadlozeComponent BmiDraadlozeComponent::copyWith(const std::optional<QString> &elementNummer,
                                                      const std::optional<QString> &elementTekst,
                                                      const std::optional<QString> &datumAccu) const
{
    // Here too an empty string clears a text and only an absent argument keeps it.
    return BmiDraadlozeComponent(elementNummer.value_or(m_elementNummer),
                                 elementTekst.value_or(m_elementTekst), datumAccu.value_or(m_datumAccu));
}

BrandmeldInstallatie::BrandmeldInstallatie(qint64 inspectionId, std::optional<qint64> id, QString naam,
                                           qint64 sortOrder)
    : m_inspectionId(inspectionId), m_f{id, std::move(naam), sortOrder}
{
}

BrandmeldInstallatie BrandmeldInstallatie::fromMap(const RowMap &row)
{
    const QString dataJson = row.optText(QStringLiteral("data_json")).value_or(QString());
    // A row without a document, or with an empty one, gives an installation without contents. A
    // text that holds valid JSON of another kind, such as a list, is refused below.
    const Json document = dataJson.isEmpty() ? Json::object() : jsonDecode(dataJson);
    if (!document.is_object())
        documentError(QStringLiteral("het document is geen object"));

    // The inspection id is required, while the id may be absent, as in a row that toMap made from
    // an object without one.
    BrandmeldInstallatie r(row.requireInt(QStringLiteral("inspection_id")));
    BrandmeldInstallatieFields &f = r.m_f;
    f.id = row.optInt(QStringLiteral("id"));
    ROVELIN_BRANDMELD_INSTALLATIE_COLUMNS(ROVELIN_RECORD_READ)

    const auto velden = document.find("velden");
    // More lenient than the sections below: when "velden" is not an object it is skipped and the
    // fields stay empty, where the others throw.
    if (velden != document.end() && velden->is_object())
        r.m_velden = readTextMap(*velden);

    // One faulty judgement makes the whole read fail. The result is built in a local object, so
    // the caller never gets a half-filled installation.
    if (const Json *beoordelingen =
            member(document, "beoordelingen", Json::value_t::object, QStringLiteral("object")))
        for (const auto &[k, v] : beoordelingen->items())
            r.m_beoordelingen.insert(fromUtf8(k), BmiBeoordeling::fromMap(v));

    if (const Json *lijsten = member(document, "lijsten", Json::value_t::object, QStringLiteral("object"))) {
        for (const auto &[k, v] : lijsten->items()) {
            if (!v.is_array())
                documentError(QStringLiteral("lijst \"%1\" is geen lijst").arg(fromUtf8(k)));
            r.m_lijsten.insert(fromUtf8(k), readTextList(v));
        }
    }

    // An entry that is not an object still becomes an empty supply, so the later ones keep their
    // position. BmiBerekeningen::accus relies on the same order.
    if (const Json *voedingen = member(document, "voedingen", Json::value_t::array, QStringLiteral("lijst")))
        for (const auto &e : *voedingen)
            r.m_voedingen.append(e.is_object() ? readTextMap(e) : BmiVelden());

    if (const Json *componenten =
            member(document, "draadloze_componenten", Json::value_t::array, QStringLiteral("lijst")))
        for (const auto &e : *componenten)
            r.m_draadlozeComponenten.append(BmiDraadlozeComponent::fromMap(e));

    if (const Json *fotoPaden = member(document, "foto_paden", Json::value_t::array, QStringLiteral("lijst")))
        r.m_fotoPaden = readTextList(*fotoPaden);

    return r;
}

Json BrandmeldInstallatie::_dataToMap() const
{
    // Writes all six sections, empty ones as an empty object or list. A new section needs a line
    // here and one in fromMap, or it disappears when the installation is saved and read again.
    Json document = Json::object();
    document["velden"] = writeTextMap(m_velden);
    Json beoordelingen = Json::object();
    for (const auto &[k, v] : m_beoordelingen)
        beoordelingen[toUtf8(k)] = v.toMap();
    document["beoordelingen"] = std::move(beoordelingen);
    Json lijsten = Json::object();
    for (const auto &[k, v] : m_lijsten)
        lijsten[toUtf8(k)] = writeTextList(v);
    document["lijsten"] = std::move(lijsten);
    Json voedingen = Json::array();
    for (const auto &v : m_voedingen)
        voedingen.push_back(writeTextMap(v));
    document["voedingen"] = std::move(voedingen);
    Json componenten = Json::array();
    for (const auto &c : m_draadlozeComponenten)
        componenten.push_back(c.toMap());
    document["draadloze_componenten"] = std::move(componenten);
    document["foto_paden"] = writeTextList(m_fotoPaden);
    return document;
}

RowMap BrandmeldInstallatie::toMap() const
{
    RowMap map;
    // An absent id is left out of the row altogether, so no null is passed on in its place.
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    ROVELIN_BRANDMELD_INSTALLATIE_COLUMNS(ROVELIN_RECORD_WRITE)
    map.insert(QStringLiteral("data_json"), jsonEncode(_dataToMap()));
    return map;
}

BrandmeldInstallatie BrandmeldInstallatie::copyWith(const BrandmeldInstallatieChanges &c) const
{
    BrandmeldInstallatie r = *this;
    {
        // The extra block keeps the name f limited to the line that expands the column macro.
        BrandmeldInstallatieFields &f = r.m_f;
        ROVELIN_BRANDMELD_INSTALLATIE_COLUMNS(ROVELIN_RECORD_APPLY)
    }
    // A given collection replaces the old one as a whole and is not merged with it. To change one
    // entry, pass a complete collection, as metVeld does.
    if (c.velden)
        r.m_velden = *c.velden;
    if (c.beoordelingen)
        r.m_beoordelingen = *c.beoordelingen;
    if (c.lijsten)
        r.m_lijsten = *c.lijsten;
    if (c.voedingen)
        r.m_voedingen = *c.voedingen;
    if (c.draadlozeComponenten)
        r.m_draadlozeComponenten = *c.draadlozeComponenten;
    if (c.fotoPaden)
        r.m_fotoPaden = *c.fotoPaden;
    return r;
}

QString BrandmeldInstallatie::veld(const QString &key) const
{
    return m_velden.value(key);
}

BmiBeoordeling BrandmeldInstallatie::beoordeling(const QString &key) const
{
    return m_beoordelingen.value(key);
}

const QStringList &BrandmeldInstallatie::lijst(const QString &key) const
{
    // The method returns a reference, so an unknown key needs an object that outlives the call;
    // the static empty list serves for that. A caller cannot tell an unknown key from an empty
    // list. A reference to a found list is valid only while this installation exists.
    static const QStringList empty;
    const QStringList *list = m_lijsten.find(key);
    return list ? *list : empty;
}

BrandmeldInstallatie BrandmeldInstallatie::metVeld(const QString &key, const QString &value) const
{
    // The change is made in a copy of the map, because copyWith takes whole collections. The
    // members not named in the braces stay unset, so the other sections are carried over as they
    // are.
    BmiVelden velden = m_velden;
    velden.insert(key, value);
    return copyWith({.velden = std::move(velden)});
}

BrandmeldInstallatie BrandmeldInstallatie::metBeoordeling(const QString &key,
                                                          const BmiBeoordeling &value) const
{
    OrderedMap<BmiBeoordeling> beoordelingen = m_beoordelingen;
    beoordelingen.insert(key, value);
    return copyWith({.beoordelingen = std::move(beoordelingen)});
}

BrandmeldInstallatie BrandmeldInstallatie::metLijst(const QString &key, const QStringList &value) const
{
    OrderedMap<QStringList> lijsten = m_lijsten;
    lijsten.insert(key, value);
    return copyWith({.lijsten = std::move(lijsten)});
}

int BrandmeldInstallatie::telVoldoet(const BmiEisenSectie &sectie, const QString &value) const
{
    int count = 0;
    // The loop follows the requirements of the section, so judgements stored under other keys do
    // not count. A requirement without a stored judgement counts as one with an empty verdict; the
    // comparison is exact, including case.
    for (const BmiEis &eis : sectie.eisen) {
        const BmiBeoordeling *b = m_beoordelingen.find(eis.sleutel);
        if ((b ? b->voldoet() : QString()) == value)
            ++count;
    }
    return count;
}

int BrandmeldInstallatie::telOpen(const BmiEisenSectie &sectie) const
{
    // Open means an empty verdict or no judgement at all. In a section of 5 requirements with 3
    // verdicts filled in, the result is 2, even if the open ones already have a remark.
    return telVoldoet(sectie, QString());
}
