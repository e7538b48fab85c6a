#pragma once
// Reference colours computed outside our code: Little CMS's own command-line
// calculator transicc (liblcms2-utils), run on RGB triples in 0..255.  Its
// answers are floating point, from the unoptimised pipeline; ours come from
// 8-bit transforms, so the two agree within about two levels.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace moku::test {

// The profiles Debian ships: icc-profiles-free and ghostscript's ICC folder
// (libgs-common).
inline const QString kAdobeRgbIcc = QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
inline const QString kPressCmykIcc = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");
inline const QString kGrayIcc = QStringLiteral("/usr/share/color/icc/Gray.icc");
inline const QString kLabIcc = QStringLiteral("/usr/share/color/icc/ghostscript/lab.icc");
inline const QString kAbstractIcc = QStringLiteral("/usr/share/color/icc/CineLogCurve.icc");

using Rgb = std::array<int, 3>;

inline bool HaveTransicc() { return !QStandardPaths::findExecutable(QStringLiteral("transicc")).isEmpty(); }

// transicc with `flags` (e.g. -t1 -o FILE, or -p FILE -m1 for a proof) on each
// triple; one answer per triple, empty when transicc failed.
inline std::vector<std::array<double, 3>> Transicc(const QStringList &flags, const std::vector<Rgb> &in)
{
    QProcess p;
    p.start(QStringLiteral("transicc"), flags + QStringList{QStringLiteral("-n")});
    if (!p.waitForStarted())
        return {};
    QByteArray input;
    for (const Rgb &c : in)
        input += QByteArray::number(c[0]) + ' ' + QByteArray::number(c[1]) + ' ' + QByteArray::number(c[2]) + '\n';
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    std::vector<std::array<double, 3>> out;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() != 3)
            continue;
        out.push_back({f[0].toDouble(), f[1].toDouble(), f[2].toDouble()});
    }
    return out.size() == in.size() ? out : std::vector<std::array<double, 3>>{};
}

} // namespace moku::test
