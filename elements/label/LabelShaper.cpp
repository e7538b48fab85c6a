#include "elements/label/LabelShaper.h"

#include "platform/Cp932.h"
#include "platform/Fonts.h"
#include "platform/Units.h"

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

namespace moku {

namespace {

// A shaping face made from the tables of an installed font.  Faces live for
// the whole run (fonts do not change while the program runs), so they are
// kept in a table that is deliberately never torn down: nothing has to be
// released after the font system itself is gone.
struct CachedFace {
    QRawFont source; // tables are read from it on demand
    QMutex tableMutex;
    hb_face_t *face = nullptr;
    hb_font_t *font = nullptr; // scale = units per em: results are in font units
    int upem = 1000;
};

hb_blob_t *ReferenceTable(hb_face_t *, hb_tag_t tag, void *user)
{
    if (tag == 0)
        return nullptr; // no whole-file blob: tables only
    auto *cached = static_cast<CachedFace *>(user);
    char name[5] = {};
    hb_tag_to_string(tag, name);
    QByteArray data;
    {
        QMutexLocker lock(&cached->tableMutex);
        data = cached->source.fontTable(name);
    }
    if (data.isEmpty())
        return nullptr;
    auto *held = new QByteArray(std::move(data));
    return hb_blob_create(held->constData(), static_cast<unsigned>(held->size()), HB_MEMORY_MODE_READONLY, held,
                          [](void *p) { delete static_cast<QByteArray *>(p); });
}

CachedFace *FaceFor(const QRawFont &raw)
{
    static QMutex mutex;
    static auto *table = new QHash<QString, CachedFace *>; // lives for the whole run
    const QString key = raw.familyName() + QLatin1Char('\n') + raw.styleName();
    QMutexLocker lock(&mutex);
    if (CachedFace *found = table->value(key))
        return found;
    auto *cached = new CachedFace;
    cached->source = raw;
    cached->face = hb_face_create_for_tables(ReferenceTable, cached, nullptr);
    cached->upem = std::max(1, raw.unitsPerEm() > 0 ? int(raw.unitsPerEm()) : int(hb_face_get_upem(cached->face)));
    hb_face_set_upem(cached->face, unsigned(cached->upem));
    hb_face_make_immutable(cached->face);
    cached->font = hb_font_create(cached->face);
    hb_font_set_scale(cached->font, cached->upem, cached->upem);
    hb_font_make_immutable(cached->font);
    table->insert(key, cached);
    return cached;
}

bool IsAttachedMark(uint ucs4)
{
    if ((ucs4 >= 0xFE00 && ucs4 <= 0xFE0F) || (ucs4 >= 0xE0100 && ucs4 <= 0xE01EF))
        return true; // variation selectors
    if (ucs4 == 0x3099 || ucs4 == 0x309A)
        return true; // combining (semi-)voiced sound marks
    const auto cat = QChar::category(char32_t(ucs4));
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing;
}

uint FirstCodePoint(const QString &ch)
{
    if (ch.isEmpty())
        return 0;
    if (ch.size() >= 2 && ch.at(0).isHighSurrogate() && ch.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(ch.at(0), ch.at(1));
    return ch.at(0).unicode();
}

} // namespace

struct LabelShaper::Face {
    QRawFont raw;           // at the label's pixel size, for drawing and coverage
    CachedFace *shaping = nullptr;
    double perUnit = 0;     // em fraction of one font unit
    bool syntheticBold = false;
};

bool TurnedInVerticalText(uint ucs4)
{
    if (ucs4 < 0x80)
        return true;
    if (ucs4 >= 0xFF61 && ucs4 <= 0xFF9F)
        return true; // half-width kana
    if (ucs4 >= 0xFFE8 && ucs4 <= 0xFFEE)
        return true; // half-width forms
    if (ucs4 <= 0xFFFF) {
        // The Japanese code page says what is full-width for these fonts.
        const QByteArray bytes = ToCp932(QString(QChar(char16_t(ucs4))));
        if (bytes.size() == 2)
            return false;
        if (bytes.size() == 1 && bytes.at(0) != '?')
            return true;
    }
    // Outside the code page: everything before the CJK blocks is half-width.
    return ucs4 < 0x1100;
}

QStringList LabelCharacters(const QString &text)
{
    QStringList out;
    const int n = int(text.size());
    for (int i = 0; i < n;) {
        int len = 1;
        uint cp = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            len = 2;
        }
        if (!out.isEmpty() && IsAttachedMark(cp))
            out.last() += text.mid(i, len);
        else
            out << text.mid(i, len);
        i += len;
    }
    return out;
}

LabelShaper::LabelShaper(const LabelFontSpec &wanted, bool vertical)
    : vertical_(vertical), em_(std::max(1, wanted.emPixels))
{
    auto addFace = [&](const QString &faceName) {
        QFont font = FontAtPixels(faceName, em_);
        font.setWeight(wanted.bold ? QFont::Bold : QFont::Normal);
        font.setItalic(wanted.italic);
        font.setKerning(false);
        const QRawFont raw = QRawFont::fromFont(font);
        if (!raw.isValid())
            return;
        for (const auto &f : faces_)
            if (f->raw.familyName() == raw.familyName() && f->raw.styleName() == raw.styleName())
                return;
        auto face = std::make_shared<Face>();
        face->raw = raw;
        face->shaping = FaceFor(raw);
        face->perUnit = 1.0 / face->shaping->upem;
        // A bold label in a face without a bold style gets its outlines
        // thickened, as the platform does for such fonts.
        static const QStringList boldStyles = {QStringLiteral("bold"), QStringLiteral("black"),
                                               QStringLiteral("heavy"), QStringLiteral("demi"),
                                               QStringLiteral("semi")};
        const QString style = raw.styleName().toLower();
        face->syntheticBold = wanted.bold && std::none_of(boldStyles.begin(), boldStyles.end(),
                                                        [&](const QString &b) { return style.contains(b); });
        faces_.push_back(std::move(face));
    };
    addFace(wanted.faceName);
    addFace(JapaneseFaceFor(wanted.faceName)); // Japanese text always finds glyphs

    // Metrics of the face that draws "阿".
    const QString a = QStringLiteral("阿");
    if (faces_.empty())
        return;
    const Face &f = *faces_[size_t(FaceIndexFor(a.at(0).unicode()))];
    hb_font_extents_t ext{};
    hb_font_get_h_extents(f.shaping->font, &ext);
    double asc = ext.ascender * f.perUnit * em_;
    double desc = -ext.descender * f.perUnit * em_;
    if (asc + desc <= 0) {
        asc = f.raw.ascent();
        desc = f.raw.descent();
    }
    ascent_ = asc;
    hb_position_t pos = 0, size = 0;
    strikeOffset_ = hb_ot_metrics_get_position(f.shaping->font, HB_OT_METRICS_TAG_STRIKEOUT_OFFSET, &pos)
                        ? pos * f.perUnit * em_
                        : asc * 0.3;
    lineThickness_ = hb_ot_metrics_get_position(f.shaping->font, HB_OT_METRICS_TAG_STRIKEOUT_SIZE, &size) && size > 0
                         ? size * f.perUnit * em_
                         : em_ / 20.0;
    pitch_ = vertical_ ? Nearest(Length(a)) : Nearest(asc + desc);
}

LabelShaper::~LabelShaper() = default;

int LabelShaper::FaceIndexFor(uint ucs4) const
{
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i]->raw.supportsCharacter(ucs4))
            return int(i);
    return 0;
}

LabelShapedText LabelShaper::Shape(const QString &text) const
{
    LabelShapedText out;
    if (faces_.empty() || text.isEmpty())
        return out;
    // Lengths are summed as em fractions (independent of the pixel size) and
    // scaled once, so the same text measures proportionally at every size.
    double ems = 0;
    int segFace = -1;
    bool segUpright = false;
    QString seg;
    auto flush = [&]() {
        if (seg.isEmpty())
            return;
        const Face &face = *faces_[size_t(segFace)];
        hb_buffer_t *buf = hb_buffer_create();
        hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t *>(seg.utf16()), int(seg.size()), 0,
                            int(seg.size()));
        hb_buffer_guess_segment_properties(buf);
        hb_buffer_set_language(buf, hb_language_from_string("ja", -1));
        if (segUpright)
            hb_buffer_set_direction(buf, HB_DIRECTION_TTB);
        else if (!HB_DIRECTION_IS_HORIZONTAL(hb_buffer_get_direction(buf)))
            hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        // Like the platform's plain text output: no kerning, no ligatures.
        static const hb_feature_t horizontalFeatures[] = {
            {HB_TAG('k', 'e', 'r', 'n'), 0, 0, ~0u},
            {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u},
            {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u},
        };
        static const hb_feature_t verticalFeatures[] = {
            {HB_TAG('v', 'e', 'r', 't'), 1, 0, ~0u},
            {HB_TAG('v', 'k', 'r', 'n'), 0, 0, ~0u},
            {HB_TAG('k', 'e', 'r', 'n'), 0, 0, ~0u},
        };
        if (segUpright)
            hb_shape(face.shaping->font, buf, verticalFeatures, 3);
        else
            hb_shape(face.shaping->font, buf, horizontalFeatures, 3);

        unsigned count = 0;
        const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t *gp = hb_buffer_get_glyph_positions(buf, &count);
        LabelGlyphRun run;
        run.font = face.raw;
        run.turned = vertical_ && !segUpright;
        run.start = ems * em_;
        run.emboldenWidth = face.syntheticBold ? em_ / 24.0 : 0.0;
        run.glyphs.reserve(int(count));
        run.positions.reserve(int(count));
        const double k = face.perUnit; // font units -> em
        double pen = 0;                 // units along the run
        double baseline = 0;
        if (run.turned) {
            // Centre the em box across the column.
            hb_font_extents_t ext{};
            hb_font_get_h_extents(face.shaping->font, &ext);
            baseline = (ext.ascender + ext.descender) / 2.0 * k * em_;
        }
        for (unsigned i = 0; i < count; ++i) {
            run.glyphs << info[i].codepoint;
            if (segUpright) {
                run.positions << QPointF(gp[i].x_offset * k * em_, -(-pen + gp[i].y_offset) * k * em_);
                pen += -gp[i].y_advance;
            } else if (run.turned) {
                run.positions << QPointF((pen + gp[i].x_offset) * k * em_, baseline - gp[i].y_offset * k * em_);
                pen += gp[i].x_advance;
            } else {
                run.positions << QPointF(run.start + (pen + gp[i].x_offset) * k * em_, -gp[i].y_offset * k * em_);
                pen += gp[i].x_advance;
            }
        }
        if (segUpright)
            for (auto &p : run.positions)
                p.ry() += run.start;
        hb_buffer_destroy(buf);
        ems += pen * k;
        out.runs.push_back(std::move(run));
        seg.clear();
    };

    for (const QString &ch : LabelCharacters(text)) {
        const uint cp = FirstCodePoint(ch);
        const int face = FaceIndexFor(cp);
        const bool upright = vertical_ && !TurnedInVerticalText(cp);
        if (face != segFace || upright != segUpright) {
            flush();
            segFace = face;
            segUpright = upright;
        }
        seg += ch;
    }
    flush();
    out.length = ems * em_;
    return out;
}

double LabelShaper::Length(const QString &text) const { return Shape(text).length; }

} // namespace moku
