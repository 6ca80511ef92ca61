/*
 * Checks the codec library byte for byte: RC4, Base64, MD5 and the GBK conversion, in that order.
 * Published vectors run as parameterised suites, and the plain tests after them pin edge cases
 * such as empty, cut-off and foreign input. Binary data passes through fromHex and hexOf, so that
 * a failure shows readable hex. The RC4 string functions are checked against GbkCodec, because
 * text and key have to be encrypted as GBK bytes. Bulk input for Base64 and MD5 comes from
 * sampleBytes, and MD5 results without a published value are compared with Qt's own hash.
 */
#include "codec/GbkCodec.h"
#include "codec/md5.h"
#include "codec/uBase64.h"
#include "codec/uRC4.h"
#include "common/AppError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so a typo in a test table shortens
// the bytes instead of raising an error.
QByteArray fromHex(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

std::string hexOf(const QByteArray &bytes)
{
    // toHex gives lower-case digits, so a literal compared directly with this result must be lower
    // case too.
    return bytes.toHex().toStdString();
}

// Parameterised cases are named after their label, both in gtest output and in CTest.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case> &info)
{
    // The label becomes part of the test's name, where GoogleTest accepts letters, digits and
    // underscores, and it must be unique within its table. Hence the label "message_digest" for
    // the MD5 text "message digest".
    return info.param.name;
}

// ---------------------------------------------------------------------------------------------
// RC4

struct Rc4Vector
{
    // Key and plaintext are C strings that end at the first zero byte, so vectors containing zeros
    // need the hex form used in BinaryKeyVectors.
    const char *name;
    const char *key;
    const char *plaintext;
    const char *cipherHex;
};

// The three vectors published with the algorithm's description on Wikipedia.
const Rc4Vector kRc4TextVectors[] = {
    {"Key", "Key", "Plaintext", "BBF316E8D940AF0AD3"},
    {"Wiki", "Wiki", "pedia", "1021BF0420"},
    {"Secret", "Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Rc4Vector. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Rc4Vector &v, std::ostream *os)
{
    *os << v.name;
}

class Rc4VectorTest : public testing::TestWithParam<Rc4Vector>
{
};

TEST_P(Rc4VectorTest, BytesMatchPublishedCiphertext)
{
    const Rc4Vector &v = GetParam();
    // The table's upper-case hex goes through fromHex and hexOf and comes out lower case, so bytes
    // are compared here and letter case is left to the next test.
    EXPECT_EQ(hexOf(RC4Bytes(QByteArray(v.plaintext), QByteArray(v.key))),
              hexOf(fromHex(v.cipherHex)));
}

TEST_P(Rc4VectorTest, EncryptToHexGivesUpperCaseCiphertext)
{
    const Rc4Vector &v = GetParam();
    // QString comparison is case-sensitive, so lower-case output would fail here.
    EXPECT_EQ(RC4EncryptToHex(QString::fromLatin1(v.plaintext), QString::fromLatin1(v.key)),
              QString::fromLatin1(v.cipherHex));
}

TEST_P(Rc4VectorTest, DecryptFromHexAcceptsBothCases)
{
    const Rc4Vector &v = GetParam();
    const QString upper = QString::fromLatin1(v.cipherHex);
    const QString key = QString::fromLatin1(v.key);
    EXPECT_EQ(RC4DecryptFromHex(upper, key), QString::fromLatin1(v.plaintext));
    EXPECT_EQ(RC4DecryptFromHex(upper.toLower(), key), QString::fromLatin1(v.plaintext));
}

// The suite has to be instantiated for its cases to run at all. They appear under names such as
// Published/Rc4VectorTest.BytesMatchPublishedCiphertext/Wiki.
INSTANTIATE_TEST_SUITE_P(Published, Rc4VectorTest, testing::ValuesIn(kRc4TextVectors),
                         caseName<Rc4Vector>);

// Binary keys with bytes above 0x7F, from the classic published RC4 test set; they catch a key
// schedule that sign-extends key bytes.
TEST(Rc4Test, BinaryKeyVectors)
{
    // RC4 XORs the data with the key stream, so the rows with an all-zero plaintext show the key
    // stream itself. The key of eight zero bytes has length 8 and is not an empty key.
    const struct
    {
        const char *key;
        const char *plain;
        const char *cipher;
    } cases[] = {
        {"0123456789abcdef", "0123456789abcdef", "75b7878099e0c596"},
        {"0123456789abcdef", "0000000000000000", "7494c2e7104b0879"},
        {"0000000000000000", "0000000000000000", "de188941a3375d3a"},
        {"ef012345", "0000000000000000", "d6a141a7ec3c38df"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(hexOf(RC4Bytes(fromHex(c.plain), fromHex(c.key))), c.cipher);
    }
}

// Key stream of the 40-bit key 0x0102030405 at several offsets (RFC 6229), which exercises the
// generator well past the first bytes.
TEST(Rc4Test, Rfc6229KeyStreamOffsets)
{
    // Encrypting zeros yields the bare key stream. 4112 is 0x1000 + 16, just enough for the 16
    // bytes checked at the last offset.
    const QByteArray keystream = RC4Bytes(QByteArray(4112, '\0'), fromHex("0102030405"));
    ASSERT_EQ(keystream.size(), 4112);
    const struct
    {
        // The rows at 0x00f0 and 0x0100 lie on both sides of byte 256, where the generator's 8-bit
        // index wraps round.
        int offset;
        const char *expected;
    } cases[] = {
        {0x0000, "b2396305f03dc027ccc3524a0a1118a8"},
        {0x0010, "6982944f18fc82d589c403a47a0d0919"},
        {0x00f0, "28cb1132c96ce286421dcaadb8b69eae"},
        {0x0100, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
        {0x0ff0, "068326a2118416d21f9d04b2cd1ca050"},
        {0x1000, "ff25b58995996707e51fbdf08b34d875"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(hexOf(keystream.mid(c.offset, 16)), c.expected);
    }
}

TEST(Rc4Test, StateIsRebuiltOnEveryCall)
{
    const QByteArray key("Key");
    const QByteArray first = RC4Bytes("Plaintext", key);
    // A generator that kept its state between calls would go on with later key stream bytes and
    // give a different ciphertext here.
    EXPECT_EQ(RC4Bytes("Plaintext", key), first);
}

TEST(Rc4Test, ChineseTextRoundTripsThroughGbk)
{
    const QString key = QStringLiteral("kom_prelvint915");
    const QString texts[] = {
        QStringLiteral("淘宝卖家后台"),
        QStringLiteral("数据库密码：Abc123，含逗号,和“引号”"),
        QStringLiteral("x"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString hex = RC4EncryptToHex(text, key);
        // For the first text, six Chinese characters make 12 GBK bytes and so 24 hex digits; as
        // UTF-8 they would be 18 bytes and 36 digits.
        const QByteArray gbk = GbkCodec::encode(text);
        // One cipher byte per GBK byte, not per UTF-8 byte.
        EXPECT_EQ(hex.size(), gbk.size() * 2);
        // Pins the string function as a composition: GBK bytes of text and key, RC4Bytes over
        // them, then upper-case hex.
        EXPECT_EQ(hex, QString::fromLatin1(RC4Bytes(gbk, GbkCodec::encode(key)).toHex().toUpper()));
        EXPECT_EQ(RC4DecryptFromHex(hex, key), text);
    }
}

TEST(Rc4Test, ChineseKeyIsUsedAsGbkBytes)
{
    // The two characters give the four key bytes d6 d0 ce c4. Taken as UTF-8 they would be six
    // other bytes, and the ciphertext would differ.
    const QString key = QStringLiteral("中文");
    const QString hex = RC4EncryptToHex(QStringLiteral("Plaintext"), key);
    EXPECT_EQ(hex, QString::fromLatin1(RC4Bytes("Plaintext", fromHex("d6d0cec4")).toHex().toUpper()));
    EXPECT_EQ(RC4DecryptFromHex(hex, key), QStringLiteral("Plaintext"));
}

TEST(Rc4Test, EmptyInputGivesEmptyOutput)
{
    // The key is non-empty on purpose: an empty one is an error of its own, see EmptyKeyThrows.
    EXPECT_TRUE(RC4EncryptToHex(QString(), QStringLiteral("Key")).isEmpty());
    EXPECT_TRUE(RC4DecryptFromHex(QString(), QStringLiteral("Key")).isEmpty());
    EXPECT_TRUE(RC4Bytes(QByteArray(), "Key").isEmpty());
}

TEST(Rc4Test, OddLengthHexIgnoresLastDigit)
{
    // These 19 digits form nine pairs, which decode to the nine letters of "Plaintext"; the final
    // 7 has no partner. The second input ends in a Z, which shows that the leftover is dropped
    // without being checked as a digit.
    EXPECT_EQ(RC4DecryptFromHex(QStringLiteral("BBF316E8D940AF0AD37"), QStringLiteral("Key")),
              QStringLiteral("Plaintext"));
    EXPECT_EQ(RC4DecryptFromHex(QStringLiteral("1021BF0420Z"), QStringLiteral("Wiki")),
              QStringLiteral("pedia"));
}

TEST(Rc4Test, NonHexPairThrowsNamingThePair)
{
    const struct
    {
        const char *hex;
        // Pairs are cut at even positions: "BBF3G1E8" is BB, F3, G1, E8, so the message must name
        // "G1" and not just the G. A blank is not skipped either; in "1021BF04 0" it forms the
        // fifth pair together with the 0.
        const char *badPair;
    } cases[] = {
        {"BBF3G1E8", "G1"},
        {"zz", "zz"},
        {"1021BF04 0", " 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        try {
            RC4DecryptFromHex(QString::fromLatin1(c.hex), QStringLiteral("Key"));
            // Reached when the call returns normally. ADD_FAILURE is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "no AppError thrown";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.badPair)))
                << e.message().toStdString();
        }
    }
}

TEST(Rc4Test, EmptyKeyThrows)
{
    EXPECT_THROW(RC4Bytes("data", QByteArray()), AppError);
    EXPECT_THROW(RC4EncryptToHex(QStringLiteral("data"), QString()), AppError);
    EXPECT_THROW(RC4DecryptFromHex(QStringLiteral("BBF3"), QString()), AppError);
}

// ---------------------------------------------------------------------------------------------
// Base64

struct Base64Vector
{
    // The fields are in the order plain, encoded. DecodesUnpaddedTails reuses the struct for
    // encodings that Base64Encode would not produce.
    const char *name;
    const char *plain;
    const char *encoded;
};

// RFC 4648, section 10.
const Base64Vector kRfc4648[] = {
    {"empty", "", ""},
    {"f", "f", "Zg=="},
    {"fo", "fo", "Zm8="},
    {"foo", "foo", "Zm9v"},
    {"foob", "foob", "Zm9vYg=="},
    {"fooba", "fooba", "Zm9vYmE="},
    {"foobar", "foobar", "Zm9vYmFy"},
};

void PrintTo(const Base64Vector &v, std::ostream *os)
{
    *os << v.name;
}

class Base64VectorTest : public testing::TestWithParam<Base64Vector>
{
};

TEST_P(Base64VectorTest, Encodes)
{
    // These vectors are far shorter than 57 bytes, so no line break appears in the output.
    EXPECT_EQ(Base64Encode(QByteArray(GetParam().plain)), QByteArray(GetParam().encoded));
}

TEST_P(Base64VectorTest, Decodes)
{
    EXPECT_EQ(Base64Decode(QByteArray(GetParam().encoded)), QByteArray(GetParam().plain));
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64VectorTest, testing::ValuesIn(kRfc4648),
                         caseName<Base64Vector>);

// Byte i is (i * 37 + 11) mod 256: 11, 48, 85 and so on, with i = 7 wrapping from 270 to 14. As 37
// is odd, 256 consecutive bytes cover every value once. A shorter sample is a prefix of a longer
// one, which the line break and split tests rely on.
QByteArray sampleBytes(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes += char((i * 37 + 11) & 0xFF);
    return bytes;
}

// Nineteen groups of three bytes are 57 bytes and give 76 characters. Qt's toBase64 inserts no
// breaks, so the expected text is joined from separately encoded pieces; that works because each
// cut falls on a multiple of three. The break depends on complete groups, not on line length: 56
// bytes also give 76 characters, but the last group is padded and no break follows. At 57 and 114
// bytes the output ends with a break.
TEST(Base64Test, LineBreakAfterEveryNineteenCompleteGroups)
{
    const QByteArray crlf("\r\n");
    const struct
    {
        int size;
        QByteArray expected;
    } cases[] = {
        {56, sampleBytes(56).toBase64()},
        {57, sampleBytes(57).toBase64() + crlf},
        {58, sampleBytes(57).toBase64() + crlf + sampleBytes(58).mid(57).toBase64()},
        {59, sampleBytes(57).toBase64() + crlf + sampleBytes(59).mid(57).toBase64()},
        {60, sampleBytes(57).toBase64() + crlf + sampleBytes(60).mid(57).toBase64()},
        {114, sampleBytes(114).left(57).toBase64() + crlf + sampleBytes(114).mid(57).toBase64() + crlf},
        {115, sampleBytes(115).left(57).toBase64() + crlf + sampleBytes(115).mid(57, 57).toBase64()
                  + crlf + sampleBytes(115).mid(114).toBase64()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(Base64Encode(sampleBytes(c.size)), c.expected);
    }
}

TEST(Base64Test, FiftySevenAndFiftyEightByteLayout)
{
    const QByteArray e57 = Base64Encode(sampleBytes(57));
    // 78 is 76 characters plus CR and LF. With one more byte comes a padded group of four, which
    // makes 82. The sizes are asserted first because the checks below depend on the positions.
    ASSERT_EQ(e57.size(), 78);
    EXPECT_TRUE(e57.endsWith("\r\n"));

    const QByteArray e58 = Base64Encode(sampleBytes(58));
    ASSERT_EQ(e58.size(), 82);
    EXPECT_EQ(e58.mid(76, 2), QByteArray("\r\n"));
    EXPECT_TRUE(e58.endsWith("=="));
}

TEST(Base64Test, DecodesUnpaddedTails)
{
    // In the last row one pad is dropped and "Zg" remains, a two-character tail that gives one
    // byte.
    const Base64Vector cases[] = {
        {"two left", "foob", "Zm9vYg"},    // 2 leftover characters -> 1 byte
        {"three left", "fooba", "Zm9vYmE"}, // 3 leftover characters -> 2 bytes
        {"one left", "foo", "Zm9vY"},       // 1 leftover character carries no whole byte
        {"one pad", "f", "Zg="},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Base64Decode(QByteArray(c.encoded)), QByteArray(c.plain));
    }
}

TEST(Base64Test, DropsAtMostTwoTrailingPads)
{
    // After two '=' are dropped, "Zg=" is a three-character tail, i.e. two bytes.
    const QByteArray decoded = Base64Decode("Zg===");
    // The size is asserted first, since at(0) needs a byte to be there. Z is 25 and g is 32, so
    // the first byte is 25 * 4 + 32 / 16 = 102, the letter f. The second byte depends on how the
    // leftover '=' is valued and is left unchecked.
    ASSERT_EQ(decoded.size(), 2);
    EXPECT_EQ(decoded.at(0), 'f');
}

TEST(Base64Test, RoundTripsShortBinary)
{
    // Stops at 56 bytes because from 57 on the encoder inserts line breaks, which the decoder does
    // not skip.
    for (int size = 0; size < 57; ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(Base64Decode(Base64Encode(sampleBytes(size))), sampleBytes(size));
    }
}

TEST(Base64Test, LineBreaksAreNotSkippedWhenDecoding)
{
    // 60 is a multiple of three, so there is no padding to confuse the picture. The broken text
    // has 76 + 2 + 4 = 82 characters: the first 76 give 57 correct bytes, then CR and LF take up
    // two places of the next group and shift everything after them.
    const QByteArray bytes = sampleBytes(60);
    const QByteArray plain = bytes.toBase64();
    const QByteArray broken = Base64Encode(bytes);
    ASSERT_NE(plain, broken);
    EXPECT_EQ(Base64Decode(plain), bytes);
    const QByteArray decoded = Base64Decode(broken);
    EXPECT_NE(decoded, bytes);
    // Everything before the line break is still decoded correctly.
    EXPECT_EQ(decoded.left(57), bytes.left(57));
}

TEST(Base64Test, ForeignCharactersNeverCrash)
{
    // Each prefix is decoded, so every tail length occurs. Foreign characters take a place like
    // any other, and the size depends on the length alone.
    const QByteArray junk("\r\n\x01\xff*!@#$%^&()_~`{}[]|\\:;\"'<>,.?\t =");
    for (qsizetype n = 0; n <= junk.size(); ++n) {
        SCOPED_TRACE(n);
        const QByteArray text = junk.left(n);
        const qsizetype length = text.endsWith("==") ? n - 2 : text.endsWith('=') ? n - 1 : n;
        const qsizetype rest = length % 4;
        // A tail of two characters gives one byte, of three gives two, of one gives none. For n =
        // 6 that is 3 + 1 = 4 bytes.
        EXPECT_EQ(Base64Decode(text).size(), length / 4 * 3 + (rest >= 2 ? rest - 1 : 0));
    }
}

// ---------------------------------------------------------------------------------------------
// MD5

struct Md5Vector
{
    const char *name;
    const char *message;
    const char *digest;
};

// RFC 1321, appendix A.5.
const Md5Vector kRfc1321[] = {
    {"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message_digest", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"alphabet", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"alphanumeric", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"digits", "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

void PrintTo(const Md5Vector &v, std::ostream *os)
{
    *os << v.name;
}

class Md5VectorTest : public testing::TestWithParam<Md5Vector>
{
};

TEST_P(Md5VectorTest, StringDigest)
{
    EXPECT_EQ(MD5Print(MD5String(QByteArray(GetParam().message))),
              QString::fromLatin1(GetParam().digest));
}

TEST_P(Md5VectorTest, ByteAtATime)
{
    const QByteArray message(GetParam().message);
    MD5Context context;
    MD5Init(context);
    // One-byte updates must collect in the context until a 64-byte block is full; the 80-digit
    // vector crosses that border. For the empty message the loop does not run, and MD5Final works
    // on a freshly initialised context.
    for (char c : message)
        MD5Update(context, &c, 1);
    MD5Digest digest{};
    MD5Final(context, digest);
    EXPECT_EQ(MD5Print(digest), QString::fromLatin1(GetParam().digest));
}

INSTANTIATE_TEST_SUITE_P(Rfc1321, Md5VectorTest, testing::ValuesIn(kRfc1321),
                         caseName<Md5Vector>);

// An independent result to compare with. The cast is needed because char may be signed while the
// digest holds unsigned bytes.
MD5Digest referenceDigest(const QByteArray &bytes)
{
    const QByteArray r = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    MD5Digest d{};
    for (int i = 0; i < 16; ++i)
        d[i] = static_cast<unsigned char>(r.at(i));
    return d;
}

TEST(Md5Test, LengthsAroundTheBlockBoundary)
{
    // Padding adds one marker byte and an 8-byte length. 55 + 9 = 64 still fits one block, while
    // 56 needs a second; 119 and 120 are the same border one block later. 64 and 128 end exactly
    // on a block.
    for (int size : {55, 56, 57, 63, 64, 65, 119, 120, 128}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = sampleBytes(size);
        EXPECT_TRUE(MD5Match(MD5String(bytes), referenceDigest(bytes)));
    }
}

TEST(Md5Test, SplitUpdatesGiveTheSameDigest)
{
    const QByteArray bytes = sampleBytes(200);
    const MD5Digest whole = MD5String(bytes);
    // Splits 0 and 200 make one of the two updates empty. With 65, one byte stays pending after
    // the first block, and the second update must top it up with 63 bytes before it can go on with
    // whole blocks.
    for (int split : {0, 1, 55, 56, 63, 64, 65, 127, 128, 199, 200}) {
        SCOPED_TRACE(split);
        MD5Context context;
        MD5Init(context);
        // The two calls also cover both overloads, pointer with length and QByteArray.
        MD5Update(context, bytes.constData(), unsigned(split));
        MD5Update(context, bytes.mid(split));
        MD5Digest digest{};
        MD5Final(context, digest);
        EXPECT_EQ(MD5Print(digest), MD5Print(whole));
    }
}

TEST(Md5Test, PrintIsLowerCaseHex)
{
    const QRegularExpression lowerHex(QStringLiteral("^[0-9a-f]{32}$"));
    // The digest of "abc" has 01 as its second byte; printed without the leading zero, it would
    // fall short of the 32 digits.
    for (const char *message : {"", "abc", "\xff\xfe\xfd", "The quick brown fox"}) {
        SCOPED_TRACE(message);
        const QString printed = MD5Print(MD5String(QByteArray(message)));
        EXPECT_TRUE(lowerHex.match(printed).hasMatch()) << printed.toStdString();
        EXPECT_EQ(printed, QString::fromLatin1(QCryptographicHash::hash(QByteArray(message),
                                                                        QCryptographicHash::Md5)
                                                   .toHex()));
    }
}

TEST(Md5Test, FinalClearsTheContext)
{
    MD5Context context;
    MD5Init(context);
    MD5Update(context, QByteArray("some earlier input"));
    EXPECT_EQ(context.byteCount, 18u);
    MD5Digest first{};
    MD5Final(context, first);
    EXPECT_EQ(context.byteCount, 0u);
    EXPECT_EQ(MD5Print(first), MD5Print(referenceDigest("some earlier input")));

    // Nothing of the earlier input may survive into the next digest.
    MD5Update(context, QByteArray("abc"));
    // MD5Init is not called in between, so MD5Final has to leave a context that is ready for a new
    // message, not merely one with a zero count.
    MD5Digest second{};
    MD5Final(context, second);
    EXPECT_EQ(MD5Print(second), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(Md5Test, InitDiscardsPendingInput)
{
    MD5Context context;
    MD5Init(context);
    MD5Update(context, QByteArray("discarded"));
    // Nine bytes are pending at this point; they and their count must both go, or the digest of
    // "abc" would come out wrong.
    MD5Init(context);
    MD5Update(context, QByteArray("abc"));
    MD5Digest digest{};
    MD5Final(context, digest);
    EXPECT_EQ(MD5Print(digest), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(Md5Test, MatchComparesAllBytes)
{
    const MD5Digest a = MD5String("abc");
    EXPECT_TRUE(MD5Match(a, MD5String("abc")));
    // Changing one bit at each position in turn catches a comparison that looks at only part of
    // the 16 bytes.
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        MD5Digest b = a;
        b[i] ^= 0x01;
        EXPECT_FALSE(MD5Match(a, b));
    }
}

TEST(Md5Test, FileDigest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const QString small = dir.filePath(QStringLiteral("message.txt"));
    {
        // The inner scope closes the file, and so flushes it, before MD5File reads it by name.
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("message digest");
    }
    EXPECT_EQ(MD5Print(MD5File(small)), QStringLiteral("f96b697d7cb7938d525a2f31aaf161d0"));

    // Larger than one read block, so the blocks must be chained.
    const QByteArray big = sampleBytes(300 * 1024 + 17);
    const QString large = dir.filePath(QStringLiteral("large.bin"));
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(big);
    }
    EXPECT_TRUE(MD5Match(MD5File(large), referenceDigest(big)));
}

TEST(Md5Test, MissingFileHashesAsNoInput)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The result is the digest of empty input and no error is raised, so a caller cannot tell a
    // missing file from an empty one by the digest.
    EXPECT_EQ(MD5Print(MD5File(dir.filePath(QStringLiteral("does-not-exist.bin")))),
              QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

// ---------------------------------------------------------------------------------------------
// GBK

TEST(GbkCodecTest, ChineseEncodesToGbkBytesAndBack)
{
    const struct
    {
        const char *utf8;
        const char *gbkHex;
    } cases[] = {
        {"中文", "d6d0cec4"},
        {"abc", "616263"},
        {"a中b", "61d6d062"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.utf8);
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(hexOf(GbkCodec::encode(text)), c.gbkHex);
        EXPECT_EQ(GbkCodec::decode(fromHex(c.gbkHex)), text);
    }
}

TEST(GbkCodecTest, EmptyStaysEmpty)
{
    EXPECT_TRUE(GbkCodec::encode(QString()).isEmpty());
    EXPECT_TRUE(GbkCodec::decode(QByteArray()).isEmpty());
}

TEST(GbkCodecTest, UnmappableCharacterBecomesQuestionMark)
{
    // U+1F600 lies outside GBK; the text around it must survive.
    const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("中b");
    // The character takes two UTF-16 units in a QString but must give a single 3f, followed by
    // d6d0 and 62.
    EXPECT_EQ(hexOf(GbkCodec::encode(text)), "613fd6d062");
}

TEST(GbkCodecTest, InvalidBytesBecomeReplacementCharacter)
{
    // ff cannot start a GBK character, and it must not swallow the 62 behind it.
    const QString decoded = GbkCodec::decode(fromHex("61ff62"));
    EXPECT_EQ(decoded, QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b"));

    // A lead byte cut off at the end of the input.
    const QString truncated = GbkCodec::decode(fromHex("61d6"));
    EXPECT_EQ(truncated, QStringLiteral("a") + QChar(0xFFFD));
}

TEST(GbkCodecTest, LongTextIsConvertedWhole)
{
    QString text;
    // Each round adds two double-byte characters and three letters, 7 bytes, so 35000 bytes in
    // all; a conversion through a fixed buffer would have to join its pieces without splitting a
    // character.
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("中文abc");
    const QByteArray gbk = GbkCodec::encode(text);
    EXPECT_EQ(gbk.size(), 5000 * 7);
    EXPECT_EQ(GbkCodec::decode(gbk), text);
}

TEST(GbkCodecTest, IsValidUtf8)
{
    // Plain ASCII and empty input count as valid although they are GBK just as well. The GBK bytes
    // of 中文 fail because d6 announces one continuation byte, and d0 is not in the range 80 to bf.
    const struct
    {
        const char *hex;
        bool valid;
    } cases[] = {
        {"", true},
        {"616263", true},
        {"e4b8ade69687", true},   // 中文 in UTF-8
        {"efbbbf616263", true},   // with a byte order mark
        {"d6d0cec4", false},      // 中文 in GBK
        {"e4b8", false},          // sequence cut off at the end
        {"c0af", false},          // overlong encoding of '/'
        {"eda080", false},        // encoded surrogate
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(GbkCodec::isValidUtf8(fromHex(c.hex)), c.valid);
    }
}

} // namespace
