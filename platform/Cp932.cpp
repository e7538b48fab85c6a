#include "platform/Cp932.h"

#include <cerrno>
#include <iconv.h>
#include <optional>
#include <string_view>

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

// One direction of conversion and what it makes of input it cannot convert.
struct Conversion {
    const char *to;
    const char *from;
    std::string_view replacement;
    bool skipsUtf8Character; // else one byte
};

// A character cp932 cannot hold becomes '?', as the platform's converter
// does; its UTF-8 bytes are skipped.
constexpr Conversion kToCp932{"CP932", "UTF-8", "?", true};
// Undecodable bytes (or a lead byte cut off at the end) become U+FFFD, one
// byte at a time.
constexpr Conversion kFromCp932{"UTF-8", "CP932", "\xEF\xBF\xBD", false};

// nullopt when the system has no such converter.
std::optional<QByteArray> Convert(QByteArray bytes, const Conversion &c)
{
    Iconv cv(c.to, c.from);
    if (!cv.ok())
        return std::nullopt;
    QByteArray out;
    out.reserve(bytes.size() * 3 / 2 + 4);
    char *in = bytes.data();
    size_t inLeft = static_cast<size_t>(bytes.size());
    char buf[4096];
    while (inLeft > 0) {
        char *o = buf;
        size_t outLeft = sizeof buf;
        const size_t r = iconv(cv.get(), &in, &inLeft, &o, &outLeft);
        out.append(buf, static_cast<qsizetype>(o - buf));
        if (r != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        out.append(c.replacement.data(), static_cast<qsizetype>(c.replacement.size()));
        size_t skip = 1;
        while (c.skipsUtf8Character && skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80)
            ++skip;
        in += skip;
        inLeft -= skip;
        iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

} // namespace

QByteArray ToCp932(const QString &text)
{
    auto out = Convert(text.toUtf8(), kToCp932);
    return out ? *out : text.toLatin1();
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
    const auto out = Convert(bytes, kFromCp932);
    return out ? QString::fromUtf8(*out) : QString::fromLatin1(bytes);
}

} // namespace moku
