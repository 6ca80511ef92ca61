/*
 * Checks how an authorisation reply is taken apart: the session is cut from between its markers,
 * the parameters are decoded, and the visitor nick inside them is compared with a shop nick. Two
 * tables drive parameterised tests, and two plain tests run whole replies built by AuthTexts
 * through the same calls. Text goes through stripBlanks before session reads it, except in the
 * last test, which hands the page text over as built.
 */
#include "AuthTexts.h"
#include "tests/service/ServiceTestSupport.h"

#include "service/AuthReply.h"

namespace {

struct SessionCase
{
    const char *name;
    QString source;
    QString session;
};

class AuthReplySession : public testing::TestWithParam<SessionCase>
{
};

TEST_P(AuthReplySession, TakesTheValueBetweenTheMarkers)
{
    const SessionCase &c = GetParam();
    EXPECT_EQ(AuthReply::session(AuthReply::stripBlanks(c.source)), c.session);
}

// A value counts only with an ampersand before its name and another behind it; a name at the very
// start, or a value running to the end of the text, gives an empty string. AddressEncoded expects
// one round of decoding: %25 becomes a percent sign, so 61%2501 gives 61%01, and a second round
// would turn %01 into a control character.
const SessionCase sessionCases[] = {
    {"PageText", QStringLiteral("ok&top_session=6101a2b3c4&top_sign=x"), QStringLiteral("6101a2b3c4")},
    {"FirstOfTwo", QStringLiteral("&top_session=AAA&top_session=BBB&"), QStringLiteral("AAA")},
    {"BlanksAndLineBreaksRemoved", QStringLiteral("&top_session= 61 01\r\n ab &x"),
     QStringLiteral("6101ab")},
    {"AddressEncoded", QStringLiteral("http://h/cb?a=1&top_session=61%2501&top_sign=x"),
     QStringLiteral("61%01")},
    {"NoClosingAmpersand", QStringLiteral("x&top_session=6101"), QString()},
    {"NoLeadingAmpersand", QStringLiteral("top_session=6101&x"), QString()},
    {"Missing", QStringLiteral("&top_parameters=abc&"), QString()},
    {"EmptyValue", QStringLiteral("&top_session=&x"), QString()},
};

// The row's name becomes part of the test name, so it must be unique in its table and made of
// ASCII letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AuthReplySession, testing::ValuesIn(sessionCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct NickCase
{
    const char *name;
    QByteArray parameters; // decoded
    QString shopNick;
    bool granted;
};

class AuthReplyNick : public testing::TestWithParam<NickCase>
{
};

TEST_P(AuthReplyNick, OnlyTheExactVisitorNickGrants)
{
    const NickCase &c = GetParam();
    EXPECT_EQ(AuthReply::grantedBy(c.parameters, c.shopNick), c.granted)
        << "visitor_nick=" << AuthReply::visitorNick(c.parameters).toStdString();
}

// The nick must match as a whole and in case: abc matches neither abcd nor ABC. An empty shop nick
// is refused even when visitor_nick is empty too. The same three characters must match from nine
// UTF-8 bytes and from six GBK bytes.
const NickCase nickCases[] = {
    {"Exact", "expires_in=1&visitor_id=9&visitor_nick=abc&ts=1", QStringLiteral("abc"), true},
    {"LastPair", "visitor_id=9&visitor_nick=abc", QStringLiteral("abc"), true},
    {"AccountExtendsShopNick", "visitor_nick=abcd&ts=1", QStringLiteral("abc"), false},
    {"ShopNickExtendsAccount", "visitor_nick=abc&ts=1", QStringLiteral("abcd"), false},
    {"CaseDiffers", "visitor_nick=ABC", QStringLiteral("abc"), false},
    {"NickOnlyInAnotherValue", "sub_visitor_nick=abc%3Asub&visitor_nick=other", QStringLiteral("abc"),
     false},
    {"NickOnlyInAName", "abc=1&visitor_nick=other", QStringLiteral("abc"), false},
    {"EmptyShopNick", "visitor_nick=&ts=1", QString(), false},
    {"EmptyShopNickAnyAccount", "visitor_nick=abc", QString(), false},
    {"NoParameters", "", QStringLiteral("abc"), false},
    {"Utf8Encoded", "visitor_nick=%E6%B5%8B%E8%AF%95%E5%BA%97&ts=1", QStringLiteral("测试店"), true},
    {"GbkEncoded", "visitor_nick=%B2%E2%CA%D4%B5%EA&ts=1", QStringLiteral("测试店"), true},
    {"PlusIsBlank", "visitor_nick=my+shop", QStringLiteral("my shop"), true},
};

INSTANTIATE_TEST_SUITE_P(Cases, AuthReplyNick, testing::ValuesIn(nickCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AuthReply, ParametersDecodeFromPageTextAndFromAnEncodedAddress)
{
    const QByteArray parameters = AuthTexts::parametersFor(QStringLiteral("测试店1"));
    // Padding makes the address form differ from the page form.
    ASSERT_TRUE(parameters.endsWith('=')) << parameters.constData();
    const QString page = AuthReply::stripBlanks(AuthTexts::pageText(QStringLiteral("S1"), parameters));
    // The added ampersand closes the last pair of the address, since a value with nothing behind
    // it is not found.
    const QString url = AuthReply::stripBlanks(
        AuthTexts::callbackUrl(QStringLiteral("http://h"), QStringLiteral("S1"), parameters) + u'&');
    for (const QString &source : {page, url}) {
        SCOPED_TRACE(source.toStdString());
        EXPECT_EQ(AuthReply::session(source), QStringLiteral("S1"));
        EXPECT_EQ(AuthReply::visitorNick(AuthReply::parameters(source)), QStringLiteral("测试店1"));
    }
}

TEST(AuthReply, PageWithoutParametersDecodesToNothing)
{
    const QString source = AuthTexts::pageText(QStringLiteral("S1"), {});
    EXPECT_EQ(AuthReply::session(source), QStringLiteral("S1"));
    EXPECT_TRUE(AuthReply::parameters(source).isEmpty());
    EXPECT_FALSE(AuthReply::grantedBy(AuthReply::parameters(source), QStringLiteral("abc")));
}

} // namespace
