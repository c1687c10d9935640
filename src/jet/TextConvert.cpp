// Trimming and half-width conversion (see TextConvert.h).
#include "jet/TextConvert.h"

#include <QHash>

namespace jet {

namespace {

// Only the half-width blank and the ideographic space count, so tabs and line breaks are kept by
// all three trims.
bool isBlank(QChar c) { return c == QChar(0x0020) || c == QChar(0x3000); }

// Full-width katakana and punctuation -> half-width text (one or two
// characters: base and voiced/semi-voiced mark).
const QHash<char16_t, QString>& halfWidthKana() {
  // Built once, on the first call, as a function-local static. Each key is the single UTF-16 unit
  // of a full-width character; its value holds one or two half-width characters.
  static const QHash<char16_t, QString> table = [] {
    QHash<char16_t, QString> t;
    // full-width          half-width
    const char16_t* pairs[][2] = {
        {u"。", u"｡"}, {u"「", u"｢"}, {u"」", u"｣"}, {u"、", u"､"}, {u"・", u"･"},
        {u"ヲ", u"ｦ"}, {u"ァ", u"ｧ"}, {u"ィ", u"ｨ"}, {u"ゥ", u"ｩ"}, {u"ェ", u"ｪ"},
        {u"ォ", u"ｫ"}, {u"ャ", u"ｬ"}, {u"ュ", u"ｭ"}, {u"ョ", u"ｮ"}, {u"ッ", u"ｯ"},
        {u"ー", u"ｰ"}, {u"ア", u"ｱ"}, {u"イ", u"ｲ"}, {u"ウ", u"ｳ"}, {u"エ", u"ｴ"},
        {u"オ", u"ｵ"}, {u"カ", u"ｶ"}, {u"キ", u"ｷ"}, {u"ク", u"ｸ"}, {u"ケ", u"ｹ"},
        {u"コ", u"ｺ"}, {u"サ", u"ｻ"}, {u"シ", u"ｼ"}, {u"ス", u"ｽ"}, {u"セ", u"ｾ"},
        {u"ソ", u"ｿ"}, {u"タ", u"ﾀ"}, {u"チ", u"ﾁ"}, {u"ツ", u"ﾂ"}, {u"テ", u"ﾃ"},
        {u"ト", u"ﾄ"}, {u"ナ", u"ﾅ"}, {u"ニ", u"ﾆ"}, {u"ヌ", u"ﾇ"}, {u"ネ", u"ﾈ"},
        {u"ノ", u"ﾉ"}, {u"ハ", u"ﾊ"}, {u"ヒ", u"ﾋ"}, {u"フ", u"ﾌ"}, {u"ヘ", u"ﾍ"},
        {u"ホ", u"ﾎ"}, {u"マ", u"ﾏ"}, {u"ミ", u"ﾐ"}, {u"ム", u"ﾑ"}, {u"メ", u"ﾒ"},
        {u"モ", u"ﾓ"}, {u"ヤ", u"ﾔ"}, {u"ユ", u"ﾕ"}, {u"ヨ", u"ﾖ"}, {u"ラ", u"ﾗ"},
        {u"リ", u"ﾘ"}, {u"ル", u"ﾙ"}, {u"レ", u"ﾚ"}, {u"ロ", u"ﾛ"}, {u"ワ", u"ﾜ"},
        {u"ン", u"ﾝ"}, {u"゛", u"ﾞ"}, {u"゜", u"ﾟ"},
        {u"ガ", u"ｶﾞ"}, {u"ギ", u"ｷﾞ"}, {u"グ", u"ｸﾞ"}, {u"ゲ", u"ｹﾞ"}, {u"ゴ", u"ｺﾞ"},
        {u"ザ", u"ｻﾞ"}, {u"ジ", u"ｼﾞ"}, {u"ズ", u"ｽﾞ"}, {u"ゼ", u"ｾﾞ"}, {u"ゾ", u"ｿﾞ"},
        {u"ダ", u"ﾀﾞ"}, {u"ヂ", u"ﾁﾞ"}, {u"ヅ", u"ﾂﾞ"}, {u"デ", u"ﾃﾞ"}, {u"ド", u"ﾄﾞ"},
        {u"バ", u"ﾊﾞ"}, {u"ビ", u"ﾋﾞ"}, {u"ブ", u"ﾌﾞ"}, {u"ベ", u"ﾍﾞ"}, {u"ボ", u"ﾎﾞ"},
        {u"パ", u"ﾊﾟ"}, {u"ピ", u"ﾋﾟ"}, {u"プ", u"ﾌﾟ"}, {u"ペ", u"ﾍﾟ"}, {u"ポ", u"ﾎﾟ"},
        {u"ヴ", u"ｳﾞ"}, {u"ヷ", u"ﾜﾞ"}, {u"ヺ", u"ｦﾞ"},
    };
    // p[0][0] takes the first code unit, which works because each full-width entry is exactly one
    // unit.
    for (const auto& p : pairs) t.insert(p[0][0], QString::fromUtf16(p[1]));
    return t;
  }();
  return table;
}

// Half-width text (one or two characters) -> the full-width character,
// the reverse of halfWidthKana().
const QHash<QString, QChar>& fullWidthKana() {
  static const QHash<QString, QChar> table = [] {
    QHash<QString, QChar> t;
    const auto& half = halfWidthKana();
    // The table is inverted, so the keys become the one- or two-character half-width texts.
    // QHash::insert replaces a repeated key, so a half-width text that appeared twice would keep
    // one full-width partner.
    for (auto it = half.constBegin(); it != half.constEnd(); ++it) t.insert(*it, QChar(it.key()));
    return t;
  }();
  return table;
}

}  // namespace

QString ltrim(const QString& text) {
  qsizetype start = 0;
  while (start < text.size() && isBlank(text[start])) ++start;
  return text.mid(start);
}

QString rtrim(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && isBlank(text[end - 1])) --end;
  return text.left(end);
}

// The order of the two trims does not change the result.
QString trim(const QString& text) { return ltrim(rtrim(text)); }

QString toHalfWidth(const QString& text) {
  QString out;
  out.reserve(text.size());
  const auto& kana = halfWidthKana();
  for (QChar c : text) {
    const char16_t u = c.unicode();
    // The whole U+FF01..U+FF5E range moves by one fixed offset. For example, Ａ at U+FF21 becomes
    // 0xFF21 - 0xFF01 + 0x21 = 0x41, which is 'A'.
    if (u >= 0xFF01 && u <= 0xFF5E) {
      out.append(QChar(char16_t(u - 0xFF01 + 0x21)));
    } else if (u == 0x3000) {
      out.append(QChar(0x20));
    } else if (auto it = kana.constFind(u); it != kana.constEnd()) {
      // A voiced katakana appends two characters, so the output can be longer than the input;
      // reserve() is only a size hint.
      out.append(*it);
    } else {
      out.append(c);
    }
  }
  return out;
}

QString toFullWidth(const QString& text) {
  QString out;
  out.reserve(text.size());
  const auto& kana = fullWidthKana();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (u >= 0x21 && u <= 0x7E) {
      // This is the inverse offset: 'A' at 0x41 becomes 0x41 - 0x21 + 0xFF01 = 0xFF21. ASCII is
      // handled before any kana lookup, so an ASCII character never starts a pair.
      out.append(QChar(char16_t(u - 0x21 + 0xFF01)));
      continue;
    }
    if (u == 0x20) {
      out.append(QChar(0x3000));
      continue;
    }
    // A base character with its mark first, so ｶﾞ becomes ガ, not カ゛.
    if (i + 1 < text.size()) {
      // The two-character key is tried first, and ++i then skips the consumed mark. A base
      // character with no following mark falls through to the one-character lookup.
      if (auto it = kana.constFind(text.mid(i, 2)); it != kana.constEnd()) {
        out.append(*it);
        ++i;
        continue;
      }
    }
    // A lone mark or a plain half-width kana maps through its one-character key.
    if (auto it = kana.constFind(QString(text[i])); it != kana.constEnd()) out.append(*it);
    else out.append(text[i]);
  }
  return out;
}

}  // namespace jet
