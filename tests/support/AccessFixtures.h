// Where the shared real Access files for tests are (jet-voza, jet-types,
// jet-generic): RV_FIXTURES_DIR when set, else the "shared/fixtures"
// folder beside the checkout. Empty when they are not here (the tests that
// need them skip).
#pragma once

#include <QString>

namespace testenv {

QString accessFixturesDir();

}  // namespace testenv
