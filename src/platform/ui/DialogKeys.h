// The keys of a dialog: Enter runs its default button whichever button has
// the focus, Esc cancels (QDialog's own). A push button of a dialog
// otherwise becomes the default while it has the focus, so Enter would run
// "参照" or "詳細" instead of OK.
#pragma once

class QDialog;
class QPushButton;

namespace rv {

// Makes `defaultButton` the dialog's only default button (none when
// nullptr): every other push button of `dialog` runs on Space or a click
// only. Call once all buttons exist.
void keepOnlyDefaultButton(QDialog& dialog, QPushButton* defaultButton);

}  // namespace rv
