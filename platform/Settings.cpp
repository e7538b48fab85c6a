/*
 * Implements the typed settings and the helpers built on them by turning each Read or Write into
 * one read or write of a value name in a section, through a new SettingsStore per call, so each
 * read parses the file again. Numbers go through ToInt and fall back to the declared default, then
 * through the setting's clamp. Text settings return the default when the value is absent or, where
 * emptyIsMissing is set, empty. Folder readers write their fallback back so later reads keep it,
 * and DefaultFontName depends on the remembered font name, the only state held in this file.
 */
#include "platform/Settings.h"

#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/Units.h"

#include <QDir>
#include <cmath>

namespace moku {
namespace {

SettingsStore::ReadResult Get(const char *section, const QString &name)
{
    return SettingsStore().read(QLatin1String(section), name);
}

std::optional<QString> Value(const char *section, const char *name)
{
    // The ioError flag is dropped here, so an unreadable store looks the same as a missing value
    // and callers get the default.
    return Get(section, QLatin1String(name)).value;
}

bool Put(const char *section, const QString &name, const QString &v)
{
    return SettingsStore().write(QLatin1String(section), name, v);
}

bool Put(const char *section, const char *name, const QString &v)
{
    return Put(section, QLatin1String(name), v);
}

// A decimal integer (blanks around it allowed); anything else is nullopt.
std::optional<int> ToInt(const std::optional<QString> &v)
{
    if (!v)
        return std::nullopt;
    bool ok = false;
    // Surrounding blanks are trimmed and only base 10 is accepted: " 7 " gives 7, while "12a", ""
    // or a number too large for int fail and give nullopt.
    const int n = v->trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

int ReadInt(const char *section, const char *name, int def)
{
    return ToInt(Value(section, name)).value_or(def);
}

bool WriteInt(const char *section, const char *name, int v)
{
    return Put(section, name, QString::number(v));
}

// Whole millimetres between 3 and 100; below 3 means the default of 10.
double ClampHeightMm(double mm) { return mm < 3 ? 10 : (mm > 100 ? 100 : mm); }

// Empty means nothing has been remembered, and DefaultFontName then asks the message catalogue.
QString gRememberedFontName;

const TextSetting &PlacementSetting(PlacementKind kind)
{
    return kind == PlacementKind::Main ? Settings::Windows::Mokuranta : Settings::Windows::PreView;
}

// The stored folder, or (missing or empty) the fallback's, created when
// missing and written back.
QString StoredFolder(const TextSetting &setting, QString (*fallback)())
{
    // An empty stored folder never counts as a choice: with emptyIsMissing set, or with the empty
    // default of ImageReadPath and LayoutDir, Read returns empty and the fallback is used.
    const QString stored = setting.Read();
    if (!stored.isEmpty())
        return stored;
    const QString folder = fallback();
    EnsureFolder(folder);
    // Writing the fallback back means later reads return it without calling fallback again, so the
    // choice stays even if the folders on disk change.
    setting.Write(folder);
    return folder;
}

// Zero-padded to three digits: row 7 gives "L007". The row is not compared with kLensRows.
QString LensName(int row) { return QStringLiteral("L%1").arg(row, 3, 10, QLatin1Char('0')); }

} // namespace

// ---- Typed settings --------------------------------------------------------
bool BoolSetting::Read() const { return ReadInt(section, name, def ? 1 : 0) != 0; }
// Read treats any non-zero integer as true and a non-numeric text as the default.
bool BoolSetting::Write(bool v) const { return Put(section, name, v ? QStringLiteral("1") : QStringLiteral("0")); }

// The clamp also applies to the default. For KomaH, a stored 0 is below lo 1 and reads as belowLo
// 2, while Write(0) stores belowLoWritten 1.
int IntSetting::Read() const { return clamp.OnRead(ReadInt(section, name, def)); }
bool IntSetting::Write(int v) const { return WriteInt(section, name, clamp.OnWrite(v)); }

// Colours have no clamp: any integer text reads back unchanged.
ColorRef ColorSetting::Read() const { return ReadInt(section, name, def); }
bool ColorSetting::Write(ColorRef v) const { return WriteInt(section, name, v); }

QString TextSetting::Read(bool *ioError) const
{
    const auto r = Get(section, QLatin1String(name));
    if (ioError)
        *ioError = r.ioError;
    // For Windows::Mokuranta, a stored "" has emptyIsMissing set and reads as the default
    // placement text. Without that flag, "" is returned as stored.
    return r.value && !(emptyIsMissing && r.value->isEmpty()) ? *r.value : QString::fromUtf8(def);
}
bool TextSetting::Write(const QString &v) const { return Put(section, name, v); }

// A stored empty name is returned as empty, because only a missing value falls back to the default
// name.
QString FontNameSetting::Read() const { return Value(section, name).value_or(DefaultFontName()); }
bool FontNameSetting::Write(const QString &v) const { return Put(section, name, v); }

QString HeightSetting::Read() const
{
    // The value is stored in hundredths: 1250 reads as 12.5 before rounding. A stored 150 rounds
    // to 1 or 2, below 3 in either case, and reads as "10". A stored 20000 reads as "100".
    const int mm = Nearest(ReadInt(section, name, 1000) / 100.0);
    return QString::number(static_cast<int>(ClampHeightMm(mm)));
}
bool HeightSetting::Write(double mm) const
{
    // NaN or infinity counts as 10 mm. Write(2) stores 1000, and Write(12.34) stores 1234.
    return WriteInt(section, name, Nearest(ClampHeightMm(std::isfinite(mm) ? mm : 10) * 100));
}

// ---- Default font name -------------------------------------------------
QString DefaultFontName()
{
    // Remembering an empty string brings back the catalogue text of CONSTANT/E050.
    return gRememberedFontName.isEmpty() ? Message(QStringLiteral("CONSTANT"), QStringLiteral("E050"))
                                         : gRememberedFontName;
}

void RememberDefaultFontName(const QString &name) { gRememberedFontName = name; }

// ---- Window placement ------------------------------------------------------
std::optional<WindowPlacement> ParseWindowPlacement(const QString &text)
{
    // A trailing comma makes eleven parts and an empty field fails toInt, so both give nullopt.
    const QStringList parts = text.split(u',');
    if (parts.size() != 10)
        return std::nullopt;
    int f[10];
    for (int i = 0; i < 10; ++i) {
        bool ok = false;
        f[i] = parts[i].trimmed().toInt(&ok, 10);
        if (!ok)
            return std::nullopt;
    }
    // The field order matches FormatWindowPlacement, so formatting a parsed value gives the same
    // ten numbers.
    return WindowPlacement{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]};
}

QString FormatWindowPlacement(const WindowPlacement &p)
{
    const int f[10] = {p.flags, p.showCmd, p.minX, p.minY, p.maxX, p.maxY, p.left, p.top, p.right, p.bottom};
    QStringList parts;
    for (int v : f)
        parts << QString::number(v);
    return parts.join(u',');
}

std::optional<WindowPlacement> ReadWindowPlacement(PlacementKind kind)
{
    // A missing or empty value reads as the default text. Stored text that is not ten integers
    // gives nullopt, not the default.
    return ParseWindowPlacement(PlacementSetting(kind).Read());
}

bool WriteWindowPlacement(PlacementKind kind, const WindowPlacement &p)
{
    return PlacementSetting(kind).Write(FormatWindowPlacement(p));
}

// ---- Folders ---------------------------------------------------------------
QString ReadSnapShotDir() { return StoredFolder(Settings::Env::SnapShotDir, SnapShotFolder); }
bool WriteSnapShotDir(const QString &folder) { return Settings::Env::SnapShotDir.Write(folder); }

QString ReadImageFilePath()
{
    // A lambda without captures converts to the plain function pointer StoredFolder takes.
    return StoredFolder(Settings::Env::ImageReadPath, [] {
        const QString sample = SampleImageFolder();
        // The sample folder is chosen only if it exists at this call; the result is then created
        // if missing and stored.
        return QDir(sample).exists() ? sample : ImageFolder();
    });
}
bool WrightImageFilePath(const QString &folder) { return Settings::Env::ImageReadPath.Write(folder); }

QString ReadLayoutPath() { return StoredFolder(Settings::Env::LayoutDir, LayoutFolder); }
bool WriteLayoutPath(const QString &folder) { return Settings::Env::LayoutDir.Write(folder); }

void FirstTimeCheck()
{
    // Inst2Cnt reads "0" when missing or empty, so every start runs this until "1" is stored.
    if (Settings::Env::Inst2Cnt.Read() != u"1") {
        // Storing empty makes the next ReadImageFilePath apply its fallback again.
        Settings::Env::ImageReadPath.Write(QString());
        Inst2CntInc();
    }
}

bool Inst2CntInc() { return Settings::Env::Inst2Cnt.Write(QStringLiteral("1")); }

// ---- EXIF maker groups -------------------------------------------------------
int ReadExifMakerGroup(const QString &maker, bool *ioError)
{
    const auto r = Get("Exif", maker);
    if (ioError)
        *ioError = r.ioError;
    // A missing value, an unreadable store or non-numeric text gives group 0.
    return ToInt(r.value).value_or(0);
}

bool WriteExifMakerGroup(const QString &maker, int group) { return Put("Exif", maker, QString::number(group)); }

// ---- Lens list -------------------------------------------------------------
std::optional<QString> ReadLensRow(int row)
{
    const auto r = Get("Lens", LensName(row));
    if (r.ioError)
        return std::nullopt;
    // An absent row gives an empty name, which tells it apart from a store that cannot be read.
    return r.value.value_or(QString());
}

bool WriteLensRow(int row, const QString &name) { return Put("Lens", LensName(row), name); }

// ---- Colour dialog custom colours ------------------------------------------
std::array<QString, kCustomColors> ReadCustomColors()
{
    std::array<QString, kCustomColors> out;
    for (int i = 0; i < kCustomColors; ++i)
        out[i] = Settings::Color::Custom[i].Read();
    return out;
}

bool WriteCustomColors(const std::array<QString, kCustomColors> &hex)
{
    bool ok = true;
    for (int i = 0; i < kCustomColors; ++i) {
        // Only the first six characters count: "A0F3F3FF" is written as "A0F3F3".
        const QString v = hex[i].left(6);
        if (v.compare(QStringLiteral("FFFFFF"), Qt::CaseInsensitive) == 0)
            continue; // white means "unused": the stored colour stays
        // Write runs before the && test, so every entry is tried even after a failure, and the
        // result is false if any write fails.
        ok = Settings::Color::Custom[i].Write(v) && ok;
    }
    return ok;
}

std::optional<ColorRef> ColorFromHex(const QString &hex)
{
    const QString t = hex.trimmed();
    // One to six digits, so the value fits in 0..0xFFFFFF. "A0F3F3" gives 0xA0F3F3.
    if (t.isEmpty() || t.size() > 6)
        return std::nullopt;
    bool ok = false;
    const uint v = t.toUInt(&ok, 16);
    return ok ? std::optional<ColorRef>(static_cast<ColorRef>(v)) : std::nullopt;
}

QString HexFromColor(ColorRef c)
{
    // Only the low 24 bits are kept, padded to six upper-case digits: 255 gives "0000FF" and -1
    // gives "FFFFFF".
    return QStringLiteral("%1").arg(static_cast<uint>(c) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace moku
