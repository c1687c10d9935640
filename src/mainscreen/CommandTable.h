// The one dispatch table of the main window's commands: every menu entry,
// toolbar button and context-menu entry reaches its handler through this
// table, by the control's name ("mnuHensa", "tlbCheckRace", "bmnuRaceName").
//
// The code that owns a command fills in its row: the main window what only
// it can do (the clipboard copy, the check view), MenuCommands its own, and
// each feature with its own registration file (AcquisitionCommands,
// AutoAcquisitionCommands, OptionCommand ...) its own. A name has exactly one handler: a second registration is
// a programming error that is logged and refused, the first handler stays.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <type_traits>

namespace rv {

enum class CommandOutcome {
  Done,        // ran, declined or did nothing
  EndProgram,  // end the program at once, without the window's unload
};

using CommandHandler = std::function<CommandOutcome()>;

class CommandTable {
 public:
  // Registers `handler` for the control `name`. Returns false, writes a log
  // entry under "CommandTable_add" and changes nothing when the name is
  // empty, the handler is empty or the name already has a handler.
  bool add(const QString& name, CommandHandler handler);
  // As above, for a handler that returns nothing (it never ends the
  // program: it reports Done).
  template <typename F>
    requires std::is_void_v<std::invoke_result_t<F&>>
  bool add(const QString& name, F handler) {
    // Only what can really be empty (a function pointer, a std::function) is
    // tested; a lambda converts to bool through its function pointer, which
    // is never null.
    if constexpr (std::is_pointer_v<F> || std::is_same_v<F, std::function<void()>>) {
      if (!handler) return add(name, CommandHandler());
    }
    return add(name, CommandHandler([h = std::move(handler)]() mutable {
                 h();
                 return CommandOutcome::Done;
               }));
  }

  // Runs the handler of `name` and returns what it reports. A name without
  // handler (a menu title, the drop-down button without a key, "") does
  // nothing and returns Done.
  CommandOutcome run(const QString& name) const;

  bool has(const QString& name) const;
  // Every registered name, sorted.
  QStringList names() const;

 private:
  std::map<QString, CommandHandler> m_handlers;
};

}  // namespace rv
