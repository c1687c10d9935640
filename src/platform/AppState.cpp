#include "platform/AppState.h"

namespace rv {

AppState& appState() {
  static AppState state;
  return state;
}

}  // namespace rv
