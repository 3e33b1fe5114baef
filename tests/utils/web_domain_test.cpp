/*
 * Feeds typed and pasted addresses to normaliseWebDomain and compares the host it answers. The
 * answer has three forms: a host, an empty string when nothing is left after trimming and removing
 * the scheme, and nullopt when the text is no plain host with an optional port.
 */
#include "utils/web_domain.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

TEST(WebDomainTest, TakesTheHostOutOfWhatUsersPaste)
{
    struct Case
    {
        const char *typed;
        std::optional<QString> host;
    };
    const QString example = QStringLiteral("herstel.example.nl");
    // White space goes even from the middle: "herstel.example.nl : 8443" becomes
    // "herstel.example.nl:8443". A single trailing dot is dropped, while an empty label between
    // two dots is refused.
    const Case cases[] = {
        {"herstel.example.nl", example},
        {"https://herstel.example.nl/", example},
        {"http://herstel.example.nl", example},
        {"HTTPS://Herstel.Example.NL//", example},
        {"  herstel.example.nl  ", example},
        {"\therstel. example.nl\n", example},
        {"//herstel.example.nl/", example},
        {"herstel.example.nl.", example},
        {"https://herstel.example.nl:8443/", QStringLiteral("herstel.example.nl:8443")},
        {"herstel.example.nl : 8443", QStringLiteral("herstel.example.nl:8443")},
        {"localhost:8080", QStringLiteral("localhost:8080")},
        {"127.0.0.1:9000", QStringLiteral("127.0.0.1:9000")},
        {"bücher.example", QStringLiteral("xn--bcher-kva.example")},
        {"", QString()},
        {"   ", QString()},
        {"https://", QString()},
        // No host name.
        {"herstel.example.nl/formulier", std::nullopt},
        {"https://herstel.example.nl/herstel?token=abc", std::nullopt},
        {"piet@herstel.example.nl", std::nullopt},
        {"herstel_example.nl", std::nullopt},
        {"-herstel.example.nl", std::nullopt},
        {"herstel..example.nl", std::nullopt},
        {"herstel.example.nl:", std::nullopt},
        {"herstel.example.nl:0", std::nullopt},
        {"herstel.example.nl:65536", std::nullopt},
        {"herstel.example.nl:80a", std::nullopt},
        {":8443", std::nullopt},
        {"[::1]:8443", std::nullopt},
        {"geen host naam!", std::nullopt},
    };
    for (const Case &c : cases) {
        // The typed text is read as UTF-8, which "bücher.example" needs to reach its xn-- form.
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(normaliseWebDomain(QString::fromUtf8(c.typed)), c.host);
    }
    // A DNS label holds at most 63 characters, so 64 is refused and 63 passes unchanged.
    EXPECT_EQ(normaliseWebDomain(QString(64, u'a') + QStringLiteral(".nl")), std::nullopt);
    EXPECT_EQ(normaliseWebDomain(QString(63, u'a') + QStringLiteral(".nl")), QString(63, u'a') + QStringLiteral(".nl"));
}

} // namespace
