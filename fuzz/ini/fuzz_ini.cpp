// Feeds arbitrary bytes to the INI reader the catalogue, the EXIF title
// files and layout bodies go through: parse, look up, write back, re-read.

#include "platform/IniFile.h"
#include "platform/Scramble.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const QByteArray &input : {bytes, moku::Unscramble(bytes)}) {
        moku::IniFile ini = moku::IniFile::FromBytes(input);
        const QStringList sections = ini.sections();
        for (const QString &s : sections.mid(0, 16))
            for (const QString &k : ini.keys(s).mid(0, 16)) {
                ini.readString(s, k);
                ini.readInteger(s, k, 0);
                ini.readFloat(s, k, 0);
            }
        ini.writeString(QStringLiteral("Head"), QStringLiteral("ThumbCnt"), QStringLiteral("1"));
        const moku::IniFile again = moku::IniFile::FromBytes(ini.toBytes());
        if (again.readString(QStringLiteral("Head"), QStringLiteral("ThumbCnt")) != QLatin1String("1") &&
            !sections.contains(QStringLiteral("Head"), Qt::CaseInsensitive))
            __builtin_trap(); // a value we wrote must read back
    }
    return 0;
}
