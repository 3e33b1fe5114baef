#include "models/brandmeld_installatie.h"
#include "models/checklist.h"
#include "models/digitale_schets.h"
#include "models/pdf_opmaak.h"
#include "models/switchboard.h"
#include "utils/errors.h"
#include "utils/json.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A document of the given depth: the innermost container holds a value, so every reader that
// walks it must descend all the way.
QString nested(int depth, const QString &innermost = QStringLiteral("[1]"))
{
    QString text;
    text.reserve(depth * 7 + innermost.size());
    for (int i = 1; i < depth; ++i)
        text += QStringLiteral("{\"a\":");
    text += innermost;
    for (int i = 1; i < depth; ++i)
        text += QLatin1Char('}');
    return text;
}

// Wraps a nested document into the places where the readers expect their own shape.
QString inObject(const QString &key, const QString &inner)
{
    return QStringLiteral("{\"%1\":%2}").arg(key, inner);
}

} // namespace

TEST(JsonTest, NestingUpToTheBoundIsReadAndBeyondItIsRefused)
{
    const Json deepest = jsonDecode(nested(kJsonMaxDepth));
    EXPECT_TRUE(deepest.is_object());
    EXPECT_EQ(jsonEncode(deepest), nested(kJsonMaxDepth));
    for (int depth : {kJsonMaxDepth + 1, 100000}) {
        EXPECT_THROW(jsonDecode(nested(depth)), FormatException) << depth;
        EXPECT_EQ(jsonDecodeOr(nested(depth), Json::object({{"x", 1}})), Json::object({{"x", 1}})) << depth;
    }
    // Brackets inside texts are not nesting.
    const QString manyBrackets =
        QStringLiteral("[\"") + QString(100000, QLatin1Char('[')) + QStringLiteral("\"]");
    EXPECT_EQ(jsonDecode(manyBrackets).size(), 1u);
}

// Documents nested far deeper than any reader's stack allows: each stored-JSON reader refuses
// them with a FormatException, or gives its default where its reading never fails.
TEST(JsonTest, DeeplyNestedStoredDocumentsAreRefusedWithoutCrashing)
{
    const int depth = 200000;
    const QString deep = nested(depth);
    struct Case
    {
        const char *name;
        std::function<void()> read;
    };
    const std::vector<Case> refused = {
        {"fire-alarm document",
         [&] {
             BrandmeldInstallatie::fromMap({{"inspection_id", 1}, {"data_json", inObject("velden", deep)}});
         }},
        {"switchboard text map",
         [&] {
             Switchboard::fromMap({{"inspection_id", 1}, {"visual_inspection_json", inObject("x", deep)}});
         }},
        {"switchboard main switches",
         [&] {
             Switchboard::fromMap({{"inspection_id", 1}, {"hoofdschakelaars_json", "[" + deep + "]"}});
         }},
        {"checklist items", [&] { ChecklistItemEntry::listFromJson("[" + deep + "]"); }},
        {"checklist template",
         [&] {
             ChecklistTemplate::fromMap({{"name", "t"}, {"items_json", "[" + deep + "]"}});
         }},
        {"sketch",
         [&] {
             DigitaleSchets::fromMap({{"inspection_id", 1}, {"data_json", inObject("blokken", deep)}});
         }},
    };
    for (const Case &c : refused)
        EXPECT_THROW(c.read(), FormatException) << c.name;

    EXPECT_EQ(PdfOpmaak::decode(inObject("onderdelen", deep)), PdfOpmaak());
}
