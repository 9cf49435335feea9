#include "app/prefs_command.h"

#include <charconv>
#include <cstdint>

#include "engine/core/log.h"

namespace app {

namespace {
bool parseInt32(const std::string& text, std::int32_t& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last && first != last;
}

// A key or value as it may appear in a message: one line, not too long.
std::string shown(const std::string& text) {
    return engine::clipped(text, 80);
}

// Exit 3 with one line when the store refused the change just made.
int committed(const engine::PreferenceStore& store, std::string_view what, std::ostream& err) {
    const std::string why = store.lastWriteError();
    if (why.empty()) return 0;
    err << "superhero: " << what << " was not saved: " << engine::clipped(why) << "\n";
    return 3;
}
}  // namespace

int runPrefsCommand(const Options& o, engine::PreferenceStore& store, std::ostream& out,
                    std::ostream& err) {
    switch (o.prefsAction) {
        case PrefsAction::List:
            // Keys may hold any byte; the terminal gets them escaped, one entry a line.
            for (const auto& [key, value] : store.entries())
                out << engine::clipped(key, key.size() * 4) << " = " << value << "\n";
            return 0;
        case PrefsAction::Get:
            if (!store.hasKey(o.prefsKey)) {
                err << "superhero: no key '" << shown(o.prefsKey) << "' in the store\n";
                return 1;
            }
            out << store.getInt(o.prefsKey) << "\n";
            return 0;
        case PrefsAction::Set: {
            std::int32_t value = 0;
            if (!parseInt32(o.prefsValue, value)) {
                err << "superhero: '" << shown(o.prefsValue)
                    << "' is not a 32-bit integer; the store is unchanged\n";
                return 2;
            }
            store.setInt(o.prefsKey, value);
            return committed(store, "'" + shown(o.prefsKey) + "'", err);
        }
        case PrefsAction::Delete:
            store.deleteKey(o.prefsKey);
            return committed(store, "the deletion of '" + shown(o.prefsKey) + "'", err);
        case PrefsAction::Reset:
            store.deleteAll();
            return committed(store, "the reset", err);
        case PrefsAction::None:
            break;
    }
    return 0;
}

}  // namespace app
