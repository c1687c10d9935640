// The scrambling tables and the two transformations.
#include "settings/Scramble.h"

namespace rv {

namespace {

// Position i of kAlphabet has the two-digit code kCodeFirst[i] kCodeSecond[i];
// the 62 codes are all different.
const QString kAlphabet =
    QStringLiteral("HQYqDbrdh8LfJ3TX6xAZ2PMyn4NoVimuwzg0S5etcFUsBOjCIvWEpGk9RK1l7a");
const QString kCodeFirst =
    QStringLiteral("54293339597140472329112630664043004458067077189876839949269315");
const QString kCodeSecond =
    QStringLiteral("67268495181435669339965527024221480825047945371198672410717073");

const QChar kMarker = QLatin1Char('#');
constexpr int kRotation = 3;

// Swaps each neighbouring pair ("1234" becomes "2143") and leaves a last odd character in place;
// applying it twice gives the input back, so Unscramble undoes the swap with this same function.
QString swapPairs(QString s) {
  for (qsizetype i = 0; i + 1 < s.size(); i += 2) std::swap(s[i], s[i + 1]);
  return s;
}

}  // namespace

std::optional<QString> Scramble(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    // The lookup is case-sensitive, and a character outside the alphabet adds no digits.
    const qsizetype pos = kAlphabet.indexOf(c, 0, Qt::CaseSensitive);
    if (pos < 0) continue;
    digits += kCodeFirst.at(pos);
    digits += kCodeSecond.at(pos);
  }
  // One usable character gives only two digits, fewer than kRotation, so at least two are needed.
  if (digits.size() < kRotation) return std::nullopt;
  // Moves the first three digits to the end: "123456" becomes "456123", and after the swap
  // "541632".
  const QString rotated = digits.mid(kRotation) + digits.left(kRotation);
  return QString(kMarker) + swapPairs(rotated);
}

std::optional<QString> Unscramble(const QString& stored) {
  if (!stored.startsWith(kMarker)) return stored;
  const QString swapped = swapPairs(stored.mid(1));
  if (swapped.size() < kRotation) return std::nullopt;
  // Undoes the rotation by putting the last three digits back in front.
  const QString digits = swapped.right(kRotation) + swapped.left(swapped.size() - kRotation);
  QString plain;
  // Reads the digits two at a time and looks for the alphabet position whose two codes match that
  // pair.
  for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
    for (qsizetype pos = 0; pos < kAlphabet.size(); ++pos) {
      if (kCodeFirst.at(pos) == digits.at(i) && kCodeSecond.at(pos) == digits.at(i + 1)) {
        plain += kAlphabet.at(pos);
        break;
      }
    }
  }
  return plain;
}

}  // namespace rv
