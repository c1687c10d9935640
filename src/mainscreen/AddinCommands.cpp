// Rows of the add-in toolbar's fixed buttons.
#include "mainscreen/AddinCommands.h"

#include "suite/SuitePrograms.h"

namespace rv {

void registerAddinCommands(CommandTable& table) {
  const CommandTable* rows = &table;
  const std::pair<const char*, const char*> sameAsMenu[] = {
      {"tlbDEruz", "mnuDEruz"}, {"tlbFavorites", "mnuFavorites"}, {"tlbRVA", "mnuRVA"}};
  for (const auto& [button, command] : sameAsMenu) {
    const QString name = QString::fromLatin1(command);
    // Looks the menu row up at each click, not at registration, so the menu's row may be added to
    // the table later; a name without a row does nothing and reports Done, and otherwise the menu
    // handler's outcome is passed on.
    table.add(QString::fromLatin1(button), CommandHandler([rows, name] { return rows->run(name); }));
  }
  table.add(QStringLiteral("tlbKakei"), [] {
    startSuiteProgram(suiteProgramOf(QStringLiteral("mnuKakeibo")), QStringLiteral("tlbSub_ButtonClick"));
  });
}

}  // namespace rv
