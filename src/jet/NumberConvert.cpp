// Number conversions (see NumberConvert.h).
#include "jet/NumberConvert.h"

#include "jet/TextConvert.h"

#include <cfenv>
#include <cmath>

namespace jet {

std::optional<double> toNumber(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? -1.0 : 0.0;
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Short: case QMetaType::UShort:
      return value.toDouble();
    default: break;
  }
  const QString text = trim(value.toString());
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const double d = text.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

double roundHalfEven(double value) {
  // The current rounding mode is saved and restored so callers keep theirs; under FE_TONEAREST
  // nearbyint rounds ties to the even neighbour.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  std::fesetround(saved);
  return r;
}

namespace {

std::optional<double> roundedOrError(const QVariant& value, double lo, double hi, Error& err) {
  err = Error::none();
  // Null is checked first because toNumber also returns nullopt for it, which would otherwise be
  // reported as 13 instead of 94.
  if (!value.isValid() || value.isNull()) {
    err = Error::make(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return std::nullopt;
  }
  const auto number = toNumber(value);
  if (!number) {
    err = Error::make(kTypeMismatch,
                      QStringLiteral("Type mismatch: '%1' is not a number").arg(value.toString()));
    return std::nullopt;
  }
  // The range is checked after rounding: for CInt 32767.4 gives 32767 and passes, while 32767.5
  // rounds to 32768 and overflows; -32768.5 rounds to -32768 and passes.
  const double r = roundHalfEven(*number);
  if (r < lo || r > hi) {
    err = Error::make(kOverflow, QStringLiteral("Overflow: %1").arg(*number));
    return std::nullopt;
  }
  return r;
}

}  // namespace

qint16 cint(const QVariant& value, Error& err) {
  const auto r = roundedOrError(value, -32768.0, 32767.0, err);
  // On any error the result is 0, so callers must look at err rather than the value.
  return r ? static_cast<qint16>(*r) : 0;
}

qint32 clng(const QVariant& value, Error& err) {
  const auto r = roundedOrError(value, -2147483648.0, 2147483647.0, err);
  return r ? static_cast<qint32>(*r) : 0;
}

}  // namespace jet
