/*
 * Makes Enter trigger only the chosen button by clearing autoDefault on every push button found
 * under the dialog, nested ones included.
 */
#include "platform/ui/DialogKeys.h"

#include <QDialog>
#include <QPushButton>

namespace rv {

void keepOnlyDefaultButton(QDialog& dialog, QPushButton* defaultButton) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(button == defaultButton);
  }
}

}  // namespace rv
