#pragma once
// `superhero prefs ...`: read and change the preference store from the shell.

#include <ostream>

#include "app/options.h"
#include "engine/core/preference_store.h"

namespace app {

// Returns the exit code: 0 done, 1 key absent (get), 2 bad value, 3 the store refused the
// change (nothing was saved). Every failure is one line on err.
int runPrefsCommand(const Options& options, engine::PreferenceStore& store, std::ostream& out,
                    std::ostream& err);

}  // namespace app
