#include "codec/GbkCodec.h"

#include "common/AppError.h"

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

// Owns one conversion descriptor for the duration of a call; descriptors carry shift state and
// must not be shared between threads.
class IconvHandle
{
public:
    IconvHandle(const char *to, const char *from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw AppError(QStringLiteral("The system cannot convert between %1 and %2 "
                                          "(iconv_open failed).")
                               .arg(QLatin1String(from), QLatin1String(to)));
    }
    ~IconvHandle() { iconv_close(m_cd); }
    IconvHandle(const IconvHandle &) = delete;
    IconvHandle &operator=(const IconvHandle &) = delete;

    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Length of the UTF-8 sequence starting with lead, so an unconvertible character is skipped
// whole instead of byte by byte (which would emit several '?' for one character).
qsizetype utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// Runs the whole input through iconv. onBadInput is told how many bytes remain at the point
// iconv stopped, appends a replacement to out and returns how many input bytes to skip.
template <typename BadInput>
QByteArray convert(const char *to, const char *from, const QByteArray &input, BadInput onBadInput)
{
    IconvHandle cd(to, from);

    QByteArray out;
    out.reserve(input.size() * 2 + 16);
    char buffer[4096];

    char *in = const_cast<char *>(input.constData());
    size_t inLeft = size_t(input.size());
    while (inLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd.get(), &in, &inLeft, &dst, &dstLeft);
        const int err = errno;
        out.append(buffer, qsizetype(dst - buffer));
        if (rc != size_t(-1))
            break;
        if (err == E2BIG)
            continue;
        // EILSEQ, or EINVAL for a sequence cut off at the end of the input.
        const size_t skip = std::min(size_t(onBadInput(out, in, inLeft)), inLeft);
        in += skip;
        inLeft -= skip;
    }

    // Flush any pending shift state; neither GBK nor UTF-8 use one, but it costs nothing.
    char *dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd.get(), nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, qsizetype(dst - buffer));
    return out;
}

} // namespace

QByteArray GbkCodec::encode(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    return convert("GBK", "UTF-8", text.toUtf8(),
                   [](QByteArray &out, const char *at, size_t left) -> qsizetype {
                       out += '?';
                       const qsizetype len = utf8SequenceLength(static_cast<unsigned char>(*at));
                       return std::min<qsizetype>(len, qsizetype(left));
                   });
}

QString GbkCodec::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    const QByteArray utf8 = convert("UTF-8", "GBK", bytes,
                                    [](QByteArray &out, const char *, size_t) -> qsizetype {
                                        out += "\xEF\xBF\xBD"; // U+FFFD
                                        // Skip only the lead byte: the byte after it may be
                                        // plain ASCII that deserves to survive.
                                        return 1;
                                    });
    return QString::fromUtf8(utf8);
}

bool GbkCodec::isValidUtf8(const QByteArray &bytes)
{
    // Stateless, so a sequence cut off at the end counts as an error instead of being held
    // back for a next chunk that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    Q_UNUSED(ignored);
    return !decoder.hasError();
}
