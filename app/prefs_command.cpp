#include "app/prefs_command.h"

#include <charconv>
#include <cstdint>

namespace app {

namespace {
bool parseInt32(const std::string& text, std::int32_t& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last && first != last;
}
}  // namespace

int runPrefsCommand(const Options& o, engine::PreferenceStore& store, std::ostream& out,
                    std::ostream& err) {
    switch (o.prefsAction) {
        case PrefsAction::List:
            for (const auto& [key, value] : store.entries())
                out << key << " = " << value << "\n";
            return 0;
        case PrefsAction::Get:
            if (!store.hasKey(o.prefsKey)) {
                err << "superhero: no key '" << o.prefsKey << "' in the store\n";
                return 1;
            }
            out << store.getInt(o.prefsKey) << "\n";
            return 0;
        case PrefsAction::Set: {
            std::int32_t value = 0;
            if (!parseInt32(o.prefsValue, value)) {
                err << "superhero: '" << o.prefsValue
                    << "' is not a 32-bit integer; the store is unchanged\n";
                return 2;
            }
            store.setInt(o.prefsKey, value);
            return 0;
        }
        case PrefsAction::Delete:
            store.deleteKey(o.prefsKey);
            return 0;
        case PrefsAction::Reset:
            store.deleteAll();
            return 0;
        case PrefsAction::None:
            break;
    }
    return 0;
}

}  // namespace app
