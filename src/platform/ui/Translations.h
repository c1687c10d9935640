// Qt's own Japanese texts (standard buttons and dialogs read はい, いいえ,
// OK, キャンセル), loaded whatever the user's locale.
#pragma once

class QCoreApplication;

namespace rv {

// Installs Qt's Japanese translations from the system's Qt translation
// folder. A missing file leaves Qt's built-in texts; nothing is reported.
void installJapaneseTranslations(QCoreApplication& app);

}  // namespace rv
