// The tags at the front of a race memo: "%", a two-letter name, "{", the
// value, "}" (no escaping). They carry the check mark's colours (FC, BC) and
// the first and last save dates (AD, ED); the user's free text follows them.
// Both functions are pure and case-sensitive.
#pragma once

#include <QString>

namespace rv {

// The value of the first tag called `name` (the two letters only), or ""
// when it is absent or has no closing "}".
QString GetMemoTag(const QString& memo, const QString& name);

// `memo` with its tags removed. A removed span runs from the first "%" to
// the first "}" after the first "{" that follows it; stripping stops at a
// "%" with no "{" (or no "}") after it, which stays in the text.
QString StripMemoTags(const QString& memo);

}  // namespace rv
