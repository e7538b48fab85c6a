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
    QByteArray out;
    out.reserve(text.size() * 2);
    Iconv cv("CP932", "UTF-8");
    if (!cv.ok())
        return text.toLatin1();
    // Convert one code point at a time so an unmappable character can be
    // replaced without losing the rest.
    char buf[8];
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        QString one(*it);
        if (it->isHighSurrogate() && (it + 1) != text.cend()) {
            ++it;
            one.append(*it);
        }
        QByteArray u8 = one.toUtf8();
        char *in = u8.data();
        size_t inLeft = static_cast<size_t>(u8.size());
        char *o = buf;
        size_t outLeft = sizeof buf;
        if (iconv(cv.get(), &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) {
            iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
            out.append('?');
            continue;
        }
        out.append(buf, static_cast<int>(o - buf));
    }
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
