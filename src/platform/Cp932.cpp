// CP932 codec on top of iconv. One converter per direction is opened per
// call; the texts involved are short (INI values, pipe commands).
#include "platform/Cp932.h"

#include <QList>

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace rv {

namespace {

// Runs `cd` over `in`; on a sequence that cannot be converted, appends
// `replacement` and skips `skipIn` input bytes (the bad unit).
QByteArray convert(iconv_t cd, const QByteArray& in, const QByteArray& replacement, size_t skipIn) {
  QByteArray out;
  std::vector<char> buf(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.constData());
  size_t srcLeft = static_cast<size_t>(in.size());
  while (srcLeft > 0) {
    char* dst = buf.data();
    size_t dstLeft = buf.size();
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf.data(), static_cast<qsizetype>(buf.size() - dstLeft));
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (truncated sequence at the end): replace and skip.
    out.append(replacement);
    const size_t skip = std::min(skipIn, srcLeft);
    src += skip;
    srcLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = buf.data();
  size_t dstLeft = buf.size();
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);  // flush any shift state
  out.append(buf.data(), static_cast<qsizetype>(buf.size() - dstLeft));
  return out;
}

}  // namespace

QByteArray toCp932(const QString& text) {
  if (text.isEmpty()) return {};
  iconv_t cd = iconv_open("CP932", "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return text.toLatin1();
  // UTF-32 input makes the bad unit exactly four bytes, whatever the plane.
  const QList<uint> ucs4 = text.toUcs4();
  const QByteArray in(reinterpret_cast<const char*>(ucs4.constData()),
                      static_cast<qsizetype>(ucs4.size() * sizeof(uint)));
  QByteArray out = convert(cd, in, QByteArrayLiteral("?"), 4);
  iconv_close(cd);
  return out;
}

QString fromCp932(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return QString::fromLatin1(bytes);
  const QByteArray out = convert(cd, bytes, QByteArrayLiteral("\xEF\xBF\xBD"), 1);
  iconv_close(cd);
  return QString::fromUtf8(out);
}

bool isCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

QByteArray cutCp932(const QByteArray& bytes, int maxBytes) {
  if (bytes.size() <= maxBytes) return bytes;
  int end = 0;
  while (end < maxBytes) {
    const int width = isCp932LeadByte(static_cast<unsigned char>(bytes.at(end))) ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return bytes.left(end);
}

}  // namespace rv
