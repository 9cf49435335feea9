/*
 * Instantiates parseBounded for both document types that the header declares extern; without these
 * lines its callers would not link.
 */
#include "engine/core/bounded_json.h"

namespace engine::json {

template nlohmann::json parseBounded<nlohmann::json>(std::string_view, std::string&, Limits);
template nlohmann::ordered_json parseBounded<nlohmann::ordered_json>(std::string_view, std::string&,
                                                                     Limits);

}  // namespace engine::json
