#include "platform/Cp932.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace moku {
namespace {

// One conversion descriptor per call: iconv_t keeps shift state and is not
// thread-safe, and the folder-tree threads may read catalogue files.
class Iconv {
public:
    Iconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

} // namespace

QByteArray ToCp932(const QString &text)
{
    Iconv cv("CP932", "UTF-8");
    if (!cv.ok())
        return text.toLatin1();
    QByteArray u8 = text.toUtf8();
    QByteArray out;
    out.reserve(u8.size());
    char *in = u8.data();
    size_t inLeft = static_cast<size_t>(u8.size());
    char buf[4096];
    while (inLeft > 0) {
        char *o = buf;
        size_t outLeft = sizeof buf;
        const size_t r = iconv(cv.get(), &in, &inLeft, &o, &outLeft);
        out.append(buf, static_cast<qsizetype>(o - buf));
        if (r != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // A character cp932 cannot hold becomes '?', as the platform's
        // converter does; skip its UTF-8 bytes and go on.
        out.append('?');
        size_t skip = 1;
        while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80)
            ++skip;
        in += skip;
        inLeft -= skip;
        iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

QByteArray ToCp932Prefix(const QString &text, int maxBytes)
{
    QByteArray out = ToCp932(text);
    if (out.size() <= maxBytes)
        return out;
    // Walk whole characters: a lead byte 0x81-0x9F or 0xE0-0xFC takes two.
    int n = 0;
    while (n < out.size()) {
        const auto b = static_cast<unsigned char>(out[n]);
        const int len = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
        if (n + len > maxBytes)
            break;
        n += len;
    }
    out.truncate(n);
    return out;
}

QString FromCp932(const QByteArray &bytes)
{
    Iconv cv("UTF-8", "CP932");
    if (!cv.ok())
        return QString::fromLatin1(bytes);
    std::string out;
    out.reserve(static_cast<size_t>(bytes.size()) * 3 / 2 + 4);
    QByteArray copy = bytes;
    char *in = copy.data();
    size_t inLeft = static_cast<size_t>(copy.size());
    char buf[4096];
    while (inLeft > 0) {
        char *o = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(cv.get(), &in, &inLeft, &o, &outLeft);
        out.append(buf, static_cast<size_t>(o - buf));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or a truncated lead byte at the end: skip one byte.
            out.append("\xEF\xBF\xBD");
            ++in;
            --inLeft;
            iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace moku
