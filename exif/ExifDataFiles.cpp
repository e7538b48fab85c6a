/*
 * Holds the process-wide EXIF data-file pair, EXT01 for item titles per maker group and EXK01 for
 * value labels, plus the loaders that read it. Built-in default texts are generated from the table
 * below; an installed or followed pair replaces them. A followed pair is re-read at the next
 * CurrentExifDataFiles call once either file's stamp changes. One mutex guards the installed pair,
 * the followed stamps and the per-pair indexes. Indexes are cached only for the pair in use and
 * dropped when it is replaced.
 */
#include "exif/ExifDataFiles.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <array>
#include <type_traits>

namespace moku {

namespace {

// Title sections in column order of the grid below.
const char *const kTitleSections[] = {"TITLE",     "TITLE_NOEXIF", "TITLE_NIC",
                                      "TITLE_CAN", "TITLE_PEN",    "TITLE_SON",
                                      "TITLE_PAN", "TITLE_OLY",    "TITLE_FUJ"};
// Must equal the number of kTitleSections entries and the text columns of every row;
// DefaultExt01Text indexes both with the same column.
constexpr int kSectionCount = 9;

// One row per key; "=" repeats the generic title, nullptr leaves the key out.
struct TitleRow {
    const char *key;
    const char *text[kSectionCount];
};

#define E "="
#define N nullptr
// Row order becomes key order inside each generated section; e.g. FL_SIZE has its own text in
// column 6 (TITLE_PAN) and the generic text in every other section.
const TitleRow kTitleRows[] = {
    {"FILENM", {"ファイル名", E, E, E, E, E, E, E, E}},
    {"DATE", {"撮影日", N, E, E, E, E, E, E, E}},
    {"TIME", {"撮影時間", N, E, E, E, E, E, E, E}},
    {"FL_SIZE", {"ファイルサイズ", E, E, E, E, E, "サイズ", E, E}},
    {"IMG_SZ", {"画像サイズ", E, E, E, "記録サイズ", E, "画像のサイズ", "アスペクト比", E}},
    {"COMMENT", {"コメント", E, E, E, E, E, E, E, E}},
    {"M_MAKE", {"メーカー名", N, E, E, E, E, E, E, E}},
    {"M_MODEL", {"カメラ名", N, E, "カメラ", E, E, "機種名", E, E}},
    {"LZ_NM", {"レンズ名", N, E, "レンズ", E, E, "レンズ", E, E}},
    {"LZ_STN", {"焦点距離", N, E, E, E, "レンズ焦点距離", "レンズ焦点距離", E, E}},
    {"LZ_FNO", {"開放Ｆ値", N, E, E, N, "レンズ開放Ｆ値", E, "レンズ最小Ｆ値", "レンズ最小Ｆ値"}},
    {"SBR", {"絞り値", N, E, "AV(絞り数値)", "絞り", E, E, E, E}},
    {"SYTR", {"ｼｬｯﾀｰｽﾋﾟｰﾄﾞ", N, E, "TV(ｼｬｯﾀｰ速度)", E, E, E, E, E}},
    {"RT_MD", {"露出モード", N, E, "撮影モード", "撮影モード", "露出ﾌﾟﾛｸﾞﾗﾑ", "撮影モード",
               "撮影モード", "撮影モード"}},
    {"RT_HSI", {"露出補正", N, E, E, E, "露出補正値", "露出補正値", E, E}},
    {"SK_MD", {"測光モード", N, E, "測光方式", E, E, E, E, E}},
    {"ISO", {"ＩＳＯ感度", N, E, E, "感度", E, E, E, E}},
    {"FLASH_1", {"フラッシュ", N, "フラッシュモード", "ストロボ", "ｽﾄﾛﾎﾞﾓｰﾄﾞ", "フラッシュモード",
                 E, E, E}},
    {"WHITE_BLC", {"ホワイトバランス", N, E, E, E, E, E, E, E}},
    {"C_SPC", {"色空間", N, E, E, E, E, E, "色空間情報", "色空間情報"}},
    {"GPS_NS", {"緯度", N, E, E, E, E, E, E, E}},
    {"GPS_EW", {"経度", N, E, E, E, E, E, E, E}},
    {"GPS_ALT", {"高度", N, E, E, E, E, E, E, E}},
    {"GPS_TIME", {"GPS時間(UTC)", N, E, E, E, E, E, E, E}},
    {"TITLE", {"タイトル", E, E, E, E, E, E, E, E}},
    {"PLACE", {"撮影場所", E, E, E, E, E, E, E, E}},
    {"QUALITY", {N, N, "画質モード", "画質(圧縮率)", "画質", "画質", "クオリティ", N, "画質モード"}},
    {"AF_MD", {N, N, "フォーカスモード", "ＡＦモード", "ＡＦモード", N, "フォーカスモード",
               "フォーカスモード", "ＡＦモード"}},
    {"AF_AREA_MD", {N, N, "ＡＦエリアモード", "側距エリア選択モード", "ＡＦエリアモード", N,
                    "ＡＦエリア", N, "エリア選択"}},
    {"VR", {N, N, "手ぶれ補正", N, "SR", "手ぶれ補正", "手ブレ補正", "手ブレ補正", N}},
    {"RT_MD_0", {N, N, "撮影モード", N, N, N, N, N, N}},
    {"RT_MD_S", {N, N, "シーンモード", N, N, N, N, N, N}},
    {"FLASH_2", {N, N, "発光モード", "ストロボの種類", N, N, "ﾌﾗｯｼｭｼﾝｸﾛ", N, "ﾌﾗｯｼｭ調光補正"}},
    {"FLASH_3", {N, N, "調光補正", "調光補正", "調光補正", "調光補正値", "ﾌﾗｯｼｭ発光量調整", N,
                 "ｸﾞﾚｲﾝｴﾌｪｸﾄ"}},
    {"HEIGH_NR", {N, N, "高感度ﾉｲｽﾞ低減", "高感度ﾉｲｽﾞ低減", "高感度NR", "高感度ﾉｲｽﾞﾘﾀﾞｸｼｮﾝ", N,
                  "高感度ﾉｲｽﾞ低減", "高感度ﾉｲｽﾞﾘﾀﾞｸｼｮﾝ"}},
    {"FPNR", {N, N, "長秒時ﾉｲｽﾞ低減", "長秒時ﾉｲｽﾞ低減", "長秒時NR", "長秒時ﾉｲｽﾞﾘﾀﾞｸｼｮﾝ",
              "長秒ﾉｲｽﾞ除去", "長秒時ﾉｲｽﾞ低減", N}},
    {"ACTIV_D", {N, N, "ｱｸﾃｨﾌﾞD-ﾗｲﾃｨﾝｸﾞ", "ｵｰﾄﾗｲﾃｨﾝｸﾞｵﾌﾟﾃｨﾏｲｻﾞ", "ﾀﾞｲﾅﾐｯｸﾚﾝｼﾞ拡大",
                 "D-ﾚﾝｼﾞｵﾌﾟﾁﾏｲｻﾞｰ", "暗部補正", N, "ｶﾗｰｸﾛｰﾑｴﾌｪｸﾄ"}},
    {"PICTSTYLE_1", {N, N, "仕上がり設定", "ピクチャースタイル", "画像仕上", "ｸﾘｴｲﾃｨﾌﾞｽﾀｲﾙ",
                     "カスタム 光の色", N, "ﾌｲﾙﾑｼｭﾐﾚｰｼｮﾝﾓｰﾄﾞ"}},
    {"PICTSTYLE_2", {N, N, "カラー設定", "シャープネス", "色相", "彩度", "カスタム 明るさ", "仕上がり",
                     "多重露出"}},
    {"PICTSTYLE_3", {N, N, "階調補正", "コントラスト", "調色", "コントラスト", "カスタム 鮮やかさ",
                     "eポートレート", "Ｄレンジ"}},
    {"PICTSTYLE_4", {N, N, "色合い調整", N, "フィルタ効果", "シャープネス", "超解像", "コントラスト",
                     "カラー"}},
    {"PICTSTYLE_5", {N, N, "彩度設定", N, "彩度", "オートＨＤＲ", "フイルムモード", "彩度",
                     "シャープネス"}},
    {"PICTSTYLE_6", {N, N, "輪郭強調", N, "ｼｬｰﾌﾟﾈｽ", "ﾋﾟｸﾁｬｰｴﾌｪｸﾄ", "ｺﾝﾄﾗｽﾄ / 彩度",
                     "シャープネス", "ハイライトトーン"}},
    {"PIC_CONTROL", {N, N, "ﾋﾟｸﾁｬｰｺﾝﾄﾛｰﾙ", N, N, N, N, N, N}},
    {"PIC_QUIC", {N, N, "クイック調整", N, N, N, N, N, N}},
    {"PIC_RINKAKU", {N, N, "輪郭強調", N, N, N, N, N, N}},
    {"PIC_CONTRAST", {N, N, "コントラスト", N, N, N, N, N, N}},
    {"PIC_AKARUSA", {N, N, "明るさ", N, N, N, N, N, N}},
    {"PIC_SAIDO", {N, N, "色の濃さ(彩度)", N, N, N, N, N, N}},
    {"PIC_IROAI", {N, N, "色合い(色相)", N, N, N, N, N, N}},
    {"PIC_FILTER", {N, N, "フィルター効果", N, N, N, N, N, N}},
    {"PIC_CYOUSYOKU", {N, N, "調色", N, N, N, N, N, N}},
    {"FLASH_4", {N, N, N, "シンクロタイミング", N, N, N, N, N}},
    {"PICTSTYLE_4_0", {N, N, N, "色の濃さ", N, N, N, N, N}},
    {"PICTSTYLE_5_0", {N, N, N, "色あい", N, N, N, N, N}},
    {"PICTSTYLE_4_86", {N, N, N, "フィルター効果", N, N, N, N, N}},
    {"PICTSTYLE_5_86", {N, N, N, "調色", N, N, N, N, N}},
    {"DRIVE_MD", {N, N, N, "ドライブモード", "ドライブモード", N, N, "ドライブ", N}},
    {"BODY_NO", {N, N, N, "カメラBody No.", N, N, N, N, N}},
    {"PICTSTYLE_7", {N, N, N, N, "ﾌｧｲﾝｼｬｰﾌﾟﾈｽ", "ｼｰﾝｾﾚｸｼｮﾝ", "ｼｬｰﾌﾟﾈｽ / ﾉｲｽﾞ", "階調",
                     "シャドウトーン"}},
    {"PICTSTYLE_8", {N, N, N, N, "コントラスト", N, "ハイライトシャドウ", "フィルター",
                     "点像復元処理"}},
    {"BLAKET", {N, N, N, N, "ﾌﾞﾗｹｯﾄ", N, N, N, N}},
    {"ACTIV_D_iD", {N, N, N, N, N, N, "iDﾚﾝｼﾞｺﾝﾄﾛｰﾙ", N, N}},
    {"PICTSTYLE_5_P", {N, N, N, N, N, N, "フォトスタイル", N, N}},
    {"ETC_1", {N, N, N, N, N, N, "粒状", "調色", "マクロ"}},
    {"PICTSTYLE_ART", {N, N, N, N, N, N, N, "アートフィルター", N}},
    {"PICTSTYLE_SCN", {N, N, N, N, N, N, N, "撮影シーンタイプ", N}},
    {"PICTSTYLE_1_ADB", {N, N, N, N, N, N, N, N, "ｱﾄﾞﾊﾞﾝｽﾄﾌｨﾙﾀｰ"}},
    {"ETC_2", {N, N, N, N, N, N, N, N, "顔キレイナビ"}},
};
#undef E
#undef N

// What a followed working copy looked like when it was read.
struct FileStamp {
    QString path;
    QDateTime modified;
    qint64 size = -1;
    bool operator==(const FileStamp &) const = default;
};

FileStamp StampOf(const QString &path)
{
    QFileInfo info(path);
    // Caching is off so every stamp reads the file system afresh instead of reusing values an
    // earlier call saw.
    info.setCaching(false);
    // A missing file gets size -1, so a file that disappears or reappears differs from its last
    // stamp.
    return {path, info.lastModified(), info.exists() ? info.size() : -1};
}

// One instance for the process; every member is read and written only while mutex is held.
struct Installed {
    QMutex mutex;
    std::shared_ptr<const ExifDataFiles> files;
    std::array<FileStamp, 2> followed; // EXT01, EXK01; empty paths: none
    // Indexes per data-file pair, dropped when the pair is replaced.
    QHash<const ExifDataFiles *, std::shared_ptr<const ExifKeyIndex>> titles, labels;
};

Installed &State()
{
    // A function-local static, so the state is built on first use and its construction is
    // thread-safe.
    static Installed s;
    return s;
}

std::shared_ptr<const ExifDataFiles> Defaults()
{
    // Parsed once on first need; the shared pointer keeps the pair alive for callers and its
    // address stable, which the index cache uses as key.
    static const std::shared_ptr<const ExifDataFiles> d = [] {
        auto f = std::make_shared<ExifDataFiles>();
        f->Ext01 = IniFile::FromText(DefaultExt01Text());
        f->Exk01 = IniFile::FromText(DefaultExk01Text());
        return std::shared_ptr<const ExifDataFiles>(std::move(f));
    }();
    return d;
}

} // namespace

QString DefaultExt01Text()
{
    QString t = QStringLiteral("[Data]\r\nVer=340\r\n");
    for (int c = 0; c < kSectionCount; ++c) {
        t += QStringLiteral("\r\n[%1]\r\n").arg(QLatin1String(kTitleSections[c]));
        for (const TitleRow &r : kTitleRows) {
            const char *v = r.text[c];
            if (!v)
                continue;
            // Only a lone equals sign means the generic column; a text merely beginning with one
            // is kept as written.
            if (v[0] == '=' && v[1] == 0)
                v = r.text[0];
            t += QLatin1String(r.key) + u'=' + QString::fromUtf8(v) + QStringLiteral("\r\n");
        }
    }
    return t;
}

namespace {

// Caller holds the mutex. The old pair's indexes are dropped first because the cache is keyed by
// address, and a new pair could later be allocated where the old one was. A nullptr leaves no pair
// installed, so CurrentExifDataFiles falls back to the defaults.
void InstallLocked(std::shared_ptr<const ExifDataFiles> files)
{
    if (State().files) {
        State().titles.remove(State().files.get());
        State().labels.remove(State().files.get());
    }
    State().files = std::move(files);
}

std::shared_ptr<const ExifDataFiles> ReadPair(const QString &ext01Path, const QString &exk01Path)
{
    auto files = std::make_shared<ExifDataFiles>();
    // Both files must load; a partly read pair is discarded and nullptr returned.
    if (!files->Ext01.load(ext01Path) || !files->Exk01.load(exk01Path))
        return nullptr;
    return files;
}

// A stat of each followed file per look-up; the pair is read again only
// when one of them changed.  A copy that cannot be read keeps the old pair.
void ReloadChangedLocked()
{
    // Caller holds the mutex. Nothing is followed while the first path is empty, which
    // InstallExifDataFiles arranges.
    auto &followed = State().followed;
    if (followed[0].path.isEmpty())
        return;
    const std::array<FileStamp, 2> now = {StampOf(followed[0].path), StampOf(followed[1].path)};
    if (now == followed)
        return;
    // The new stamps are kept even when the read fails, so a broken copy is tried again only after
    // it changes once more; meanwhile the previous pair stays in use.
    followed = now;
    if (auto files = ReadPair(now[0].path, now[1].path))
        InstallLocked(std::move(files));
}

} // namespace

void InstallExifDataFiles(std::shared_ptr<const ExifDataFiles> files)
{
    QMutexLocker lock(&State().mutex);
    // Installing explicitly ends following, so a later change on disk cannot replace this pair.
    State().followed = {};
    InstallLocked(std::move(files));
}

bool FollowExifDataFiles(const QString &ext01Path, const QString &exk01Path)
{
    // Stamps are taken before reading, so a file changed during the read no longer matches and is
    // read again at the next lookup.
    const std::array<FileStamp, 2> stamps = {StampOf(ext01Path), StampOf(exk01Path)};
    // Reading happens outside the lock; only the exchange of pair and stamps is guarded.
    auto files = ReadPair(ext01Path, exk01Path);
    if (!files)
        return false;
    QMutexLocker lock(&State().mutex);
    InstallLocked(std::move(files));
    State().followed = stamps;
    return true;
}

// Names and keys are upper-cased through Key. When two section names, or two keys in one section,
// differ only in case, the first read keeps its values; e.g. sections Title then TITLE keep only
// Title's keys.
ExifKeyIndex::ExifKeyIndex(const IniFile &ini)
{
    for (const QString &name : ini.sections()) {
        const QString s = Key(name);
        if (map_.contains(s))
            continue; // the first section of a name wins
        Section &keys = map_[s];
        for (const QString &key : ini.keys(name)) {
            const QString k = Key(key);
            if (!keys.contains(k))
                keys.insert(k, ini.readString(name, key));
        }
    }
}

const ExifKeyIndex::Section *ExifKeyIndex::section(const QString &name) const
{
    const auto s = map_.constFind(Key(name));
    // The pointer refers into map_ and stays valid only while this index lives.
    return s == map_.constEnd() ? nullptr : &*s;
}

QString ExifKeyIndex::value(const QString &name, const QString &key) const
{
    const Section *s = section(name);
    // A missing section or key gives an empty string.
    return s ? s->value(Key(key)) : QString();
}

namespace {
// Only the pair currently in use is cached, keyed by its address; any other pair gets a fresh
// index on every call that nothing stores. CurrentExifDataFiles may first re-read a followed pair,
// after which the pair passed in is no longer current.
std::shared_ptr<const ExifKeyIndex> IndexOf(const ExifDataFiles &files, bool titles)
{
    const auto current = CurrentExifDataFiles();
    if (current.get() != &files)
        return std::make_shared<const ExifKeyIndex>(titles ? files.Ext01 : files.Exk01);
    // The lock is taken only after CurrentExifDataFiles returned, since that call takes the same
    // mutex.
    QMutexLocker lock(&State().mutex);
    auto &cache = titles ? State().titles : State().labels;
    auto it = cache.find(&files);
    // The index is built under the lock, so concurrent first lookups of the same pair build just
    // one.
    if (it == cache.end())
        it = cache.insert(&files, std::make_shared<const ExifKeyIndex>(titles ? files.Ext01 : files.Exk01));
    return *it;
}
} // namespace

std::shared_ptr<const ExifKeyIndex> TitleIndexOf(const ExifDataFiles &files) { return IndexOf(files, true); }
std::shared_ptr<const ExifKeyIndex> LabelIndexOf(const ExifDataFiles &files) { return IndexOf(files, false); }

std::shared_ptr<const ExifDataFiles> CurrentExifDataFiles()
{
    {
        QMutexLocker lock(&State().mutex);
        // A followed pair is checked against the disk on every call, before the installed pair is
        // handed out.
        ReloadChangedLocked();
        if (State().files)
            return State().files;
    }
    // Nothing installed, or nullptr installed: the built-in pair.
    return Defaults();
}

QString TitleSectionOfGroup(const QString &group)
{
    if (group == ExifGroup::NIKON) return QStringLiteral("TITLE_NIC");
    if (group == ExifGroup::CANON) return QStringLiteral("TITLE_CAN");
    if (group == ExifGroup::PENTAX) return QStringLiteral("TITLE_PEN");
    if (group == ExifGroup::PANASONIC) return QStringLiteral("TITLE_PAN");
    if (group == ExifGroup::SONY) return QStringLiteral("TITLE_SON");
    if (group == ExifGroup::OLYMPUS) return QStringLiteral("TITLE_OLY");
    if (group == ExifGroup::FUJIFILM) return QStringLiteral("TITLE_FUJ");
    if (group == ExifGroup::NON_EXIF) return QStringLiteral("TITLE_NOEXIF");
    // Any other group, an empty one included, uses the generic section.
    return QStringLiteral("TITLE");
}

namespace {

// The title loaders over either the INI text or its index.
template <class Source>
void LoadTitlesFrom(const Source &ext01, const QString &group, TExifTitle &titles)
{
    // The section is resolved once. With an index it is looked up a single time and each key
    // upper-cased through Key; with an IniFile every read goes through readString.
    const QString section = TitleSectionOfGroup(group);
    const ExifKeyIndex::Section *keys = nullptr;
    if constexpr (!std::is_same_v<Source, IniFile>)
        keys = ext01.section(section);
    const auto read = [&](const QString &key) {
        if constexpr (std::is_same_v<Source, IniFile>)
            return ext01.readString(section, key);
        else
            return keys ? keys->value(ExifKeyIndex::Key(key)) : QString();
    };
    titles.clear();
    // Every slot reads the key TitleSlotCode gives for it from the group's section.
    for (int i = 0; i < kTitleSlotCount; ++i) {
        const auto slot = static_cast<TitleSlot>(i);
        titles[slot] = read(TitleSlotCode(slot));
    }
    if (group == ExifGroup::NIKON) {
        // Picture-control cameras are the default; older finish-setting
        // cameras are switched by the maker-note decoder.
        static const char *const keys[] = {"PIC_CONTROL", "PIC_QUIC", "PIC_CONTRAST",
                                           "PIC_IROAI", "PIC_SAIDO", "PIC_RINKAKU",
                                           "PIC_AKARUSA", "PIC_FILTER"};
        // The eight PIC_ keys fill eight consecutive slots from PICTSTYLE_1 on, relying on those
        // slots being adjacent in TitleSlot; e.g. i = 2 puts PIC_CONTRAST into PICTSTYLE_1 + 2.
        for (int i = 0; i < 8; ++i)
            titles[static_cast<TitleSlot>(static_cast<int>(TitleSlot::PICTSTYLE_1) + i)] =
                read(QLatin1String(keys[i]));
        titles[TitleSlot::ETC_1] = read(QStringLiteral("PIC_CYOUSYOKU"));
    } else if (group == ExifGroup::CANON) {
        // Each of these overrides replaces one slot with another key of the same section.
        titles[TitleSlot::ETC_1] = read(ExifCode::BODY_NO);
    } else if (group == ExifGroup::PENTAX) {
        titles[TitleSlot::ETC_1] = read(ExifCode::BLAKET);
    } else if (group == ExifGroup::OLYMPUS) {
        titles[TitleSlot::PICTSTYLE_1] = read(QStringLiteral("PICTSTYLE_ART"));
    }
}

template <class Source>
void LoadNikonFinishFrom(const Source &ext01, TExifTitle &titles)
{
    const QString section = TitleSectionOfGroup(ExifGroup::NIKON);
    // Key PICTSTYLE_i lands in slot PICTSTYLE_1 + i - 1; e.g. i = 3 fills PICTSTYLE_1 + 2 from key
    // PICTSTYLE_3.
    for (int i = 1; i <= 6; ++i) {
        const QString key = QStringLiteral("PICTSTYLE_%1").arg(i);
        QString v;
        if constexpr (std::is_same_v<Source, IniFile>)
            v = ext01.readString(section, key);
        else
            v = ext01.value(section, key);
        titles[static_cast<TitleSlot>(static_cast<int>(TitleSlot::PICTSTYLE_1) + i - 1)] = v;
    }
    // Only these nine slots change; the others keep what an earlier LoadTitles put there.
    titles[TitleSlot::PICTSTYLE_7].clear();
    titles[TitleSlot::PICTSTYLE_8].clear();
    titles[TitleSlot::ETC_1].clear();
}

} // namespace

void LoadTitles(const IniFile &ext01, const QString &group, TExifTitle &titles)
{
    LoadTitlesFrom(ext01, group, titles);
}

void LoadTitles(const ExifKeyIndex &ext01, const QString &group, TExifTitle &titles)
{
    LoadTitlesFrom(ext01, group, titles);
}

void LoadTitles(const QString &group, TExifTitle &titles)
{
    // Reads the current pair's EXT01 text directly, not its cached index.
    LoadTitles(CurrentExifDataFiles()->Ext01, group, titles);
}

void SetTitleSlot(const IniFile &ext01, const QString &group, TitleSlot slot, const QString &key,
                  TExifTitle &titles)
{
    // Only the one slot changes; an unknown group reads from the generic section.
    titles[slot] = ext01.readString(TitleSectionOfGroup(group), key);
}

void LoadNikonFinishTitles(const IniFile &ext01, TExifTitle &titles)
{
    LoadNikonFinishFrom(ext01, titles);
}

void LoadNikonFinishTitles(const ExifKeyIndex &ext01, TExifTitle &titles)
{
    LoadNikonFinishFrom(ext01, titles);
}

void SetTitleSlot(const ExifKeyIndex &ext01, const QString &group, TitleSlot slot, const QString &key,
                  TExifTitle &titles)
{
    titles[slot] = ext01.value(TitleSectionOfGroup(group), key);
}

QString LookupLabel(const IniFile &exk01, const QString &table, const QString &key)
{
    // An empty key returns at once without consulting the file.
    if (key.isEmpty())
        return {};
    return exk01.readString(table, key);
}

QString LookupLabel(const QString &table, const QString &key)
{
    return LookupLabel(CurrentExifDataFiles()->Exk01, table, key);
}

QString DateTimeFormatText(const IniFile &exk01, const QString &key)
{
    // Always the DateTimeFormat section of the given EXK01.
    return exk01.readString(QStringLiteral("DateTimeFormat"), key);
}

QString DateTimeFormatText(const QString &key)
{
    return DateTimeFormatText(CurrentExifDataFiles()->Exk01, key);
}

} // namespace moku
